// City.h: the scrolling city of the current season behind every menu of the game screen (CCity, g_city).
//
// A 3072-pixel-wide picture set in city coordinates, drawn from (-scrollX, 0); the player scrolls it with
// the mouse near the screen's sides, the game scrolls it itself to a bought building's site, and the
// scenario player pans across it. A season change loads the next season's set on top of the old one,
// fades the new items in and removes the old ones half a second later. The city also plays its ambient
// sounds and animates the balloon, the ship, the plane and the calendar gear. Its weather, summer flyers,
// coin ghosts and flying coins are in CityWeather.cpp and CityCoins.cpp.
//
// Rendering re-entry: while the city works it sets g_skipRender, and it stops early while g_inRender says
// a render is in progress, so a paint in the middle of a frame never sees half-changed sets.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "city/CityWeather.h"
#include "gui/PicturesSet.h"

class CBeamInfo;
class CParticleSystemInfo;
class CPicture;
class CSoundSample;
class CScene2D;
class CCity;

extern CCity* g_city;

// 2 t^2 below a half, 1 - 2 (1 - t)^2 above.
double EaseInOutQuad(double t);

class CCity : public CMessage {
public:
    static constexpr double CityWidth = 3072;
    static constexpr double MaxScroll = 2048;
    static constexpr int OldItemMark = 100000;
    static constexpr int GhostItemBase = 33333;

    CCity();
    ~CCity() override;
    CCity(const CCity&) = delete;
    CCity& operator=(const CCity&) = delete;

    int OnMessage(int, CPicturesSet*) override { return 0; }

    void LoadResources();
    // A negative season means the one after the profile's (after 4 comes 0).
    void Init(int season);
    // -2 the current season again, -1 (or below) the next with 1 after 4, 0 the next with 0 after 4,
    // a positive code that season.
    void SetSeason(int code);
    void ScrollTo(double x, int targetId);
    void SetScrollVelocity(double v);
    void ResetTimer() { scrollBoost = 0.5; }
    bool CanScroll(bool left) const { return left ? scrollX > 0 : scrollX < MaxScroll; }
    void ShowBuildingPictures(double seconds);
    void Update(double dt);
    void AnimateBuildings(double dt);
    // The season's next one for SetSeason's codes (pure, for the rule alone).
    static int NextSeason(int current, int code);

    // -----------------------------------------------------------------------------------------------------
    // Weather (CityWeather.cpp): each setter acts on the items only, the caller keeps the flag
    // -----------------------------------------------------------------------------------------------------
    void SetClouds(bool drift);
    void SetRain(bool on);
    void SetSnow(bool on);
    void SetLeaves(bool on);
    void SetFog(bool on);
    void SetRainbow(bool on, bool strong);
    void UpdateRainbow(double dt);
    void FireBoilerEffect();
    // New weather after a level or a building with no scenario, by the season and the weather buildings.
    void RandomizeWeather();
    // The profile's weather shown after a season has loaded, and the summer flyers placed.
    void ShowWeather(int season);
    void RandomFlyerEnds(double& x, double& y);
    void UpdateSeasonFlyers(double dt);

    // -----------------------------------------------------------------------------------------------------
    // Coin ghosts and flying coins (CityCoins.cpp)
    // -----------------------------------------------------------------------------------------------------
    static constexpr int CoinGhostItemBase = 600;
    static constexpr int GhostBurstItem = 890;
    static constexpr int CoinItemBase = 900;
    void UpdateCoinGhosts();
    // Screen coordinates; the first lit ghost within 50 pixels is taken and lets three coins go.
    void OnClickCoinGhost(double x, double y);
    void UpdateCoins(CCityCoin& coin, double dt);
    // Every coin's step, the first finished coin deleted, spent ghost bursts removed.
    void UpdateFlyingCoins(double dt);

    double scrollX = 0;
    CPicturesSet* citySet = nullptr;
    CPicturesSet* sunlightSet = nullptr;
    double scrollVelocity = 0;
    double totalTime = 0;
    CBeamInfo* appearBeamInfo = nullptr;
    double autoFrom = 0, autoTo = 0;
    int autoState = 0;
    double autoTime = 0;
    int autoTargetId = 0;
    double autoDuration = 0;
    bool buildingAppearing = false;
    double scrollBoost = 0;
    int transitionState = 0;
    int targetSeason = 0;
    double transitionTime = 0;
    bool shipMovingRight = true;
    CPicture* shipTexture = nullptr;
    CPicture* shipLeftTexture = nullptr;
    int planeState = 0;
    double planeTimer = 0;
    bool planeSoundPlayed = false;
    int winterState = 0;
    double winterTime = 0;
    double cloudTimer = 0;
    int coinCounter = 0;
    int panState = 0;
    double panPhase = 0, panSpeed = 0, panTimer = 0;
    CSoundSample* buildingAppearsSample = nullptr;
    CSoundSample* clickSample = nullptr;
    CSoundSample* ambientSamples[2] = {};
    CSoundSample* coinSample = nullptr;
    CSoundSample* rainSample = nullptr;
    CSoundSample* rainFadeInSample = nullptr;
    CSoundSample* cloudGenSample = nullptr;
    CSoundSample* ghostWindSample = nullptr;
    CSoundSample* planeSample = nullptr;
    double ambientTimer = 7;
    int lastAmbient = -1;
    double gearTimer = 0;
    int gearFrame = 0;
    CPicture* gearFrames[14] = {};
    double balloonClock = 0, shipClock = 0;
    CCityFlyer flyers[4];
    std::list<CCityCoin> coins;
    CPicture* coinFrames[12] = {};
    CParticleSystemInfo* coinParticles = nullptr;

private:
    // A texture slot of a scene item changed to a picture the city holds; the scene's own picture comes
    // back before the city lets go of the replacement.
    struct CSceneSwap {
        CScene2D* scene;
        int slot;
        CPicture* original;
    };
    void SetSceneTexture(int itemId, int slot, CPicture* picture);
    void RestoreSceneTextures();
    // The season's textures held by the city, handed back when the season changes.
    CPicture* HoldTexture(const char* name);
    void ReleaseSeasonTextures();
    void RemoveOldItems();
    void BuildingReady(int lastBuilding);
    void UpdateScroll(double dt);
    void UpdateTransition(double dt);
    void UpdatePan(double dt);
    void UpdateAmbient(double dt);
    void SetOriginFromScroll();
    void AnimateBalloon(double dt);
    void AnimateShip(double dt);
    void AnimatePlane(double dt);
    void SwapShipPicture(CPicture* picture);
    void LoadCoinResources();
    // Coins still in the air when the city goes are the player's all the same; then the coin resources go.
    void ReleaseCoins();
    // One coin to the player the coins were let go for, whoever is active by then.
    void PayCoin();

    std::vector<CSceneSwap> sceneSwaps_;
    std::vector<CPicture*> seasonTextures_;
    CPicture* shipOriginal_ = nullptr;  // the ship item's own picture while it shows a turned one
    CParticleSystemInfo* ghostBurstInfo_ = nullptr;
    std::string coinOwner_;  // the player active when the last ghost was taken
};
