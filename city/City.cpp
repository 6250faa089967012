// City.cpp: loading a season, the scroll, the season change, the pan, the ambient sounds and the
// building animations of the city.
#include "city/City.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "city/Buildings.h"
#include "city/MainMenu.h"
#include "city/ScenarioHost.h"
#include "city/SmallGhosts.h"
#include "engine/hge.h"
#include "gui/PictureSetEffects.h"
#include "media/BeamSystem.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "media/ScenePlayer.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

CCity* g_city = nullptr;

namespace {

CSoundSample* Sample(const char* name) { return g_soundSystem ? g_soundSystem->GetSample(name) : nullptr; }

// False without a main menu as well, which keeps the sounds that depend on it silent.
bool NoDialogOpen() { return g_mainMenu && g_mainMenu->NoDialogOpen(); }

bool Built(int building) { return g_profiles && g_profiles->GetBuilding(building) != 0; }

CScenarioHost* ScenarioHost() { return g_mainMenu ? g_mainMenu->scenarioHost : nullptr; }

CScene2D* SceneOf(CPictureItem* item) {
    CScenePlayer* player = item ? item->Scene() : nullptr;
    return player ? player->scene : nullptr;
}

// An item without a scene counts as finished, so the plane's states move on instead of waiting
// forever. With 40 frames the result turns true at frame 39.
bool SceneAtLastFrame(CPictureItem* item) {
    CScenePlayer* player = item ? item->Scene() : nullptr;
    if (!player || !player->scene) return true;
    return player->frame >= player->scene->frameCount - 1;
}

// The accumulator is cleared with the frame; otherwise leftover time would count towards the first
// step of the replay.
void SceneToFrame0(CPictureItem* item) {
    if (CScenePlayer* player = item ? item->Scene() : nullptr) {
        player->frame = 0;
        player->accumulator = 0;
    }
}

// The item's animation writes its value into the alpha every frame, so both change together.
void SetAlpha(CPictureItem& item, double alpha) {
    item.alpha = alpha;
    item.anim.value = alpha;
}

}  // namespace

// Expects t from 0 to 1; slow at both ends and fastest in the middle: 0.25 gives 0.125, 0.5 gives
// 0.5 and 0.75 gives 0.875.
double EaseInOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

CCity::CCity() = default;

// The scenes and the ship get their own pictures back before the sets are deleted, and the
// borrowed textures are released only after that, when no item can still show them.
CCity::~CCity() {
    RestoreSceneTextures();
    if (shipOriginal_ && citySet) citySet->SetItemPicture(140, shipOriginal_);
    delete citySet;
    delete sunlightSet;
    citySet = sunlightSet = nullptr;
    ReleaseCoins();
    ReleaseSeasonTextures();
    for (CPicture*& p : gearFrames) {
        if (p && g_resources) g_resources->ReleaseTexture(p);
        p = nullptr;
    }
    if (g_resources) {
        if (shipTexture) g_resources->ReleaseTexture(shipTexture);
        if (shipLeftTexture) g_resources->ReleaseTexture(shipLeftTexture);
        if (appearBeamInfo) g_resources->ReleaseBeamInfo(appearBeamInfo);
    }
    if (g_city == this) g_city = nullptr;
}

void CCity::LoadResources() {
    buildingAppearsSample = Sample("city_building_appears.ogg");
    clickSample = Sample("mouse_click.ogg");
    ambientSamples[0] = Sample("city_ambient_2.ogg");
    ambientSamples[1] = Sample("city_ambient_3.ogg");
    coinSample = Sample("coin_taken.ogg");
    rainSample = Sample("rain.ogg");
    rainFadeInSample = Sample("rain_fadein.ogg");
    cloudGenSample = Sample("CloudGen.ogg");
    ghostWindSample = Sample("GhostWind.ogg");
    planeSample = Sample("plane.ogg");

    citySet = new CPicturesSet(this, 5);
    sunlightSet = new CPicturesSet(this, 6);
    sunlightSet->Load("graph\\city\\sunlight.xml");
    sunlightSet->Show();
    if (g_resources) appearBeamInfo = g_resources->GetBeamInfo("graph\\city\\building_appears.psb");

    Init(g_profiles ? g_profiles->GetSeason() : 0);
    // The stored position is the player's file: anything outside the city's width is brought back in.
    scrollX = std::clamp(static_cast<double>(g_profiles ? g_profiles->GetCityPosition() : 0), 0.0, MaxScroll);
    SetOriginFromScroll();
    // Zero seconds puts the buildings' pictures straight into their present look instead of
    // leaving them to the half-second fades Init has just started.
    ShowBuildingPictures(0);
    transitionState = 0;
    winterState = 0;
    panState = 0;
    shipMovingRight = true;
    if (g_resources) {
        shipTexture = g_resources->GetTexture("graph\\city\\Ship.png");
        shipLeftTexture = g_resources->GetTexture("graph\\city\\ShipLeft.png");
    }
    ambientTimer = 7;
    lastAmbient = -1;
    scrollBoost = 0;
    LoadCoinResources();
}

// Code -2 keeps the season, any other negative code steps on and wraps from 4 to 1, 0 steps on and
// wraps to 0, and a positive code names the season, capped at 4. From season 4, code -1 gives 1,
// code 0 gives 0 and code 7 gives 4.
int CCity::NextSeason(int current, int code) {
    if (code == -2) return current;
    if (code < 0) return current >= 4 ? 1 : current + 1;
    if (code == 0) return current >= 4 ? 0 : current + 1;
    return std::min(code, 4);
}

// Only records the target: the next UpdateTransition finds state 100 and does the loading. A
// transition already under way is replaced.
void CCity::SetSeason(int code) {
    const int current = g_profiles ? std::clamp(g_profiles->GetSeason(), 0, 4) : 0;
    targetSeason = NextSeason(current, code);
    transitionTime = 0;
    transitionState = 100;
}

// Every texture taken here is noted once per call, so ReleaseSeasonTextures gives back exactly as
// many as were taken, even when a name was asked for twice.
CPicture* CCity::HoldTexture(const char* name) {
    CPicture* p = g_resources ? g_resources->GetTexture(name) : nullptr;
    if (p) seasonTextures_.push_back(p);
    return p;
}

void CCity::ReleaseSeasonTextures() {
    for (CPicture* p : seasonTextures_) {
        if (g_resources) g_resources->ReleaseTexture(p);
    }
    seasonTextures_.clear();
}

// Lends a picture to one material of an item's scene without taking ownership. The first swap of a
// scene and slot records the scene's own picture; later ones skip the record, or the gear, which
// changes every 0.05 seconds, would make the list grow without end. The records point into live
// scenes, so RestoreSceneTextures must run before those scenes are deleted.
void CCity::SetSceneTexture(int itemId, int slot, CPicture* picture) {
    CScene2D* scene = citySet ? SceneOf(citySet->FindItem(itemId)) : nullptr;
    if (!scene || !picture || slot < 0 || slot >= static_cast<int>(scene->materials.size())) return;
    CPicture*& current = scene->materials[slot]->picture;
    const bool known = std::any_of(sceneSwaps_.begin(), sceneSwaps_.end(),
                                   [&](const CSceneSwap& s) { return s.scene == scene && s.slot == slot; });
    if (!known) sceneSwaps_.push_back({scene, slot, current});
    current = picture;
}

void CCity::RestoreSceneTextures() {
    // Newest first, so a slot swapped twice ends on the scene's own picture.
    for (auto it = sceneSwaps_.rbegin(); it != sceneSwaps_.rend(); ++it) it->scene->materials[it->slot]->picture = it->original;
    sceneSwaps_.clear();
}

// Loads a season over the one on show. The old items are renumbered and stay in the set while the
// new ones fade in, and RemoveOldItems takes them out later, so callers must follow a season
// change with that step, as UpdateTransition does.
void CCity::Init(int season) {
    cloudTimer = 0;
    // The scenes and the ship may still show the old season's pictures: each gets its own back before the
    // old textures are let go.
    RestoreSceneTextures();
    if (shipOriginal_ && citySet) citySet->SetItemPicture(140, shipOriginal_);
    shipOriginal_ = nullptr;
    ReleaseSeasonTextures();
    for (CPicture*& p : gearFrames) {
        if (p && g_resources) g_resources->ReleaseTexture(p);
        p = nullptr;
    }

    bool marked = false;
    if (citySet) {
        for (size_t i = 0; i < citySet->ItemCount(); ++i) {
            CPictureItem& item = citySet->ItemAt(i);
            // Frees the plain ids, so FindItem(140) or FindItem(10) finds the new season's item.
            // An item already marked by an unfinished change is not shifted a second time.
            if (item.id < OldItemMark) item.id += OldItemMark;
            marked = true;
        }
    }

    // A negative season means the next one, with 4 wrapping to 0. The clamp after it keeps a bad
    // stored value from naming a file outside 0 to 4 or indexing past the five-entry tables below.
    if (season < 0) {
        const int current = g_profiles ? g_profiles->GetSeason() : 0;
        season = current >= 4 ? 0 : current + 1;
    }
    season = std::clamp(season, 0, 4);
    if (g_profiles) g_profiles->SetSeason(season);

    if (!citySet) return;
    char name[64];
    std::snprintf(name, sizeof name, "graph\\city\\%d.xml", season);
    citySet->Load(name);
    citySet->Show();

    // Gives each building that has a site its own effect at that spot, under id 1999 + b: 2000 for
    // building 1, 2029 for building 30. Record cannot return null here because b stays within 1 to
    // 30.
    for (int b = 1; b <= BUILDING_COUNT && g_buildings && appearBeamInfo; ++b) {
        const CBuildingRecord* r = g_buildings->Record(b);
        if (r->x == 0) continue;
        CBeamSystem* beam = new CBeamSystem;
        beam->SetInfo(appearBeamInfo);
        // The set takes the beam over only when the call succeeds; on failure it is still ours to
        // delete.
        if (!citySet->AddBeamSystem(beam, 1999 + b, r->x, r->y, 0)) delete beam;
    }

    // Ghosts are added here only when the set already held items, that is on a season change and
    // not on the first load.
    if (marked && g_smallGhosts) g_smallGhosts->AddToCity(citySet);

    // Clears weather that does not fit the new season: season 4 loses rain and rainbow, the others
    // lose snow, leaves survive only in 3 and fog only in 2 and 3. This has to come before
    // ShowWeather at the end.
    if (g_profiles) {
        if (season == 4) {
            g_profiles->SetRain(0);
            g_profiles->SetRainbow(0);
        } else {
            g_profiles->SetSnow(0);
        }
        if (season != 3) g_profiles->SetLeaves(0);
        if (season != 2 && season != 3) g_profiles->SetFog(0);
    }
    UpdateCoinGhosts();

    // Indexed by season; a null entry leaves the scene's own picture in place.
    static const char* const flowers[5] = {nullptr, "graph\\city\\anim\\city_flowers_spring.png", nullptr,
                                           "graph\\city\\anim\\city_flowers_autumn.png",
                                           "graph\\city\\anim\\city_flowers_winter.png"};
    if (flowers[season]) SetSceneTexture(170, 0, HoldTexture(flowers[season]));
    if (citySet->FindItem(10)) {
        static const char* const calendars[5] = {
            "graph\\city\\anim\\city_calendar_spring.png", "graph\\city\\anim\\city_calendar_spring.png", nullptr,
            "graph\\city\\anim\\city_calendar_autumn.png", "graph\\city\\anim\\city_calendar_winter.png"};
        if (calendars[season]) SetSceneTexture(10, 1, HoldTexture(calendars[season]));
        if (season == 4) SetSceneTexture(10, 0, HoldTexture("graph\\city\\anim\\calendar_gear_winter_001.png"));
        const char* pattern = season == 4 ? "graph\\city\\anim\\calendar_gear_winter_%03d.png"
                                          : "graph\\city\\anim\\calendar_gear_summer_%03d.png";
        // Files are numbered from 1 and frames from 0, so gearFrames[0] comes from 001 and
        // gearFrames[13] from 014.
        for (int i = 0; i < 14; ++i) {
            std::snprintf(name, sizeof name, pattern, i + 1);
            gearFrames[i] = g_resources ? g_resources->GetTexture(name) : nullptr;
        }
    }
    gearTimer = 0;
    gearFrame = 0;

    shipMovingRight = true;
    planeState = 0;
    planeTimer = 0;
    planeSoundPlayed = false;

    for (size_t i = 0; i < citySet->ItemCount(); ++i) {
        const int id = citySet->ItemAt(i).id;
        if (id >= GhostItemBase) continue;
        CPictureItem& item = citySet->ItemAt(i);
        item.alpha = 0;
        item.anim.value = 0;
        switch (id) {
        case 140: case 150: case 240: case 241: case 242: case 401: case 402: case 403: case 750:
            // This continues the for loop, so these items stay at alpha 0 and get no fade here.
            // The balloon, the ship and the plane raise their own alpha in their Animate methods
            // once their buildings stand.
            continue;
        default:
            break;
        }
        // A building's pictures come in only for the look it has now: the house once it is built, the
        // plot (type 1) until then, so a season change never puts a finished house back in its scaffold.
        int type = 0;
        // An item that belongs to no building gives 0 and is shown in every case.
        const int building = g_buildings ? g_buildings->BuildingOfItem(id, &type) : 0;
        const bool shown = building == 0 || (type == 1 ? !Built(building) : Built(building));
        if (shown) item.anim.FadeIn(0.5);
    }

    ShowWeather(season);
}

void CCity::ShowBuildingPictures(double seconds) {
    if (g_buildings) g_buildings->ShowBuildingPictures(citySet, seconds);
}

// Starts a glide that UpdateScroll carries out. The time grows with the distance: 500 units take 1
// second, 2000 take 2.5. A distance of 0 still takes half a second, so the steps that follow the
// arrival always run.
void CCity::ScrollTo(double x, int targetId) {
    autoState = 1;
    autoTime = 0;
    autoTo = std::clamp(x, 0.0, MaxScroll);
    autoFrom = scrollX;
    autoTargetId = targetId;
    autoDuration = std::fabs(autoTo - autoFrom) / 1000 + 0.5;
    scrollVelocity = 0;
}

void CCity::SetScrollVelocity(double v) {
    // Ignored while an automatic scroll or the pause after it is running, so input cannot pull the
    // city away from its target.
    if (autoState == 0) scrollVelocity = 3 * v;
}

void CCity::SetOriginFromScroll() {
    // The set moves opposite to the view: scrollX 300 draws the city 300 to the left.
    if (citySet) citySet->SetOrigin(-scrollX, 0);
}

void CCity::RemoveOldItems() {
    if (!citySet) return;
    // Walks from the end because RemoveItem shortens the list under the index.
    for (size_t i = citySet->ItemCount(); i-- > 0;) {
        if (citySet->ItemAt(i).id >= OldItemMark) citySet->RemoveItem(citySet->ItemAt(i).id);
    }
}

// Follows up a new building in one of three ways: building 1 brings an achievement, one in the
// table starts its scenario, and the rest (11, 12, 14, 15, 16, 23, 28, or 0 for none) go on to the
// count and the weather.
void CCity::BuildingReady(int lastBuilding) {
    static const struct {
        int building;
        const char* file;
        int type;
    } scenes[] = {{2, "scenary\\living_house_ready.xml", 0},     {3, "scenary\\nubium_building_ready.xml", 0},
                  {4, "scenary\\aqueduct_ready.xml", 0},         {5, "scenary\\nubium_ready.xml", 0},
                  {6, "scenary\\imberium_ready.xml", 0},         {7, "scenary\\umbrella_ready.xml", 0},
                  {8, "scenary\\academy_ready.xml", 0},          {9, "scenary\\iridium_ready.xml", 0},
                  {10, "scenary\\ventum_ready.xml", 0},          {13, "scenary\\living_house2_ready.xml", 6},
                  {17, "scenary\\florium_ready.xml", 0},         {18, "scenary\\fructorium_ready.xml", 0},
                  {19, "scenary\\nebulum_ready.xml", 0},         {20, "scenary\\weather_station_ready.xml", 0},
                  {21, "scenary\\airport_ready.xml", 0},         {22, "scenary\\control_tower_ready.xml", 0},
                  {24, "scenary\\plane_ready.xml", 0},           {25, "scenary\\square_ready.xml", 0},
                  {26, "scenary\\melinium_ready.xml", 0},        {27, "scenary\\frigium_ready.xml", 0},
                  {29, "scenary\\boiler_house_ready.xml", 0},    {30, "scenary\\nixium_ready.xml", 4}};
    if (lastBuilding == 1) {
        if (g_mainMenu) g_mainMenu->AwardAchievement(1);
        return;
    }
    for (const auto& s : scenes) {
        if (s.building == lastBuilding) {
            if (CScenarioHost* host = ScenarioHost()) host->Show(s.file, s.type);
            // Returns even without a scenario host, so a building in the table never reaches the
            // achievement check or the weather change below.
            return;
        }
    }
    int built = 0;
    for (int b = 1; b <= BUILDING_COUNT; ++b) built += Built(b) ? 1 : 0;
    // Asks for 15 or more rather than exactly 15, because the fifteenth building may be one whose
    // scenario returned above; the award then comes with a later building.
    if (g_profiles && !g_profiles->GetAchievement(3) && built >= 15 && g_mainMenu) g_mainMenu->AwardAchievement(3);
    RandomizeWeather();
}

void CCity::UpdateScroll(double dt) {
    if (autoState == 0) {
        double v = scrollVelocity;
        // The boost fades as Update counts it down: 0.5 left makes the scroll 7 times as fast, 0
        // leaves it unchanged.
        if (scrollBoost > 0) v *= 12 * scrollBoost + 1;
        // Brakes over the last stretch before an edge: moving left at scrollX 40 the speed is
        // halved. The added 10 leaves a tenth of the speed at 0, so the city reaches the edge
        // instead of creeping towards it.
        if (scrollVelocity < 0 && scrollX < 90) v *= (scrollX + 10) / 100;
        if (scrollVelocity > 0 && scrollX > 1958) v *= (2058 - scrollX) / 100;
        scrollX += v * dt;
        if (scrollX <= 0 || scrollX >= MaxScroll) scrollVelocity = 0;
        scrollX = std::clamp(scrollX, 0.0, MaxScroll);
        // At rest the city sits on a whole unit, so 100.6 becomes 101.
        if (scrollVelocity == 0) scrollX = std::floor(scrollX + 0.5);
    } else if (autoState == 1) {
        autoTime += dt;
        const double u = autoDuration > 0 ? autoTime / autoDuration : 1;
        if (u < 1) {
            scrollX = autoFrom + (autoTo - autoFrom) * EaseInOutQuad(u);
        } else {
            scrollX = autoTo;
            autoState = 2;
            autoTime = 0;
        }
    } else if (autoState == 2) {
        autoTime += dt;
        // The city stands still for half a second after arriving before the new building is
        // revealed and manual scrolling is allowed again.
        if (autoTime > 0.5) {
            autoState = 0;
            if (buildingAppearing) {
                // Cleared before the call, so each purchase is followed up once, and a plain
                // ScrollTo later does not repeat it.
                buildingAppearing = false;
                BuildingReady(g_profiles ? g_profiles->GetLastBuilding() : 0);
            }
            ShowBuildingPictures(0.5);
            if (citySet) citySet->FireItemEffect(autoTargetId);
            // Target 0 is a scroll with nothing to reveal, so it makes no sound.
            if (autoTargetId != 0) PlaySample(buildingAppearsSample);
            scrollVelocity = 0;
        }
    }
}

// Runs two separate chains. SetSeason's goes 100, 103, 0; the other starts at 1, may pass through
// the rain in 2, and goes 3, 4, 10. Both call Init and then wait half a second, the length of the
// fade-in, before removing the old items; removing them sooner would leave gaps in the city.
void CCity::UpdateTransition(double dt) {
    auto stopBeam = [this] {
        if (sunlightSet) sunlightSet->StopItemEffect(740);
    };
    switch (transitionState) {
    case 1:
        // Season 1 is led in by rain: it falls for 6 seconds, the season loads after 7, and only
        // then does the chain join the others at state 3.
        if (targetSeason == 1) {
            if (g_profiles) g_profiles->SetRain(1);
            SetRain(true);
            transitionTime = 0;
            transitionState = 2;
        } else if (targetSeason >= 2 && targetSeason <= 4) {
            if (targetSeason == 2 && g_profiles) g_profiles->SetRain(0);
            if (targetSeason == 3 && g_profiles) g_profiles->SetLeaves(1);
            transitionTime = 0;
            transitionState = 3;
            stopBeam();
            Init(targetSeason);
        }
        break;
    case 2:
        transitionTime += dt;
        // Testing the profile's rain flag makes the stop happen once and not on every update
        // between 6 and 7 seconds.
        if (transitionTime > 6 && g_profiles && g_profiles->GetRain()) {
            g_profiles->SetRain(0);
            SetRain(false);
        }
        if (transitionTime > 7) {
            transitionTime = 0;
            transitionState = 3;
            stopBeam();
            Init(targetSeason);
        }
        break;
    case 3:
        transitionTime += dt;
        if (transitionTime > 0.5) {
            transitionState = 4;
            RemoveOldItems();
        }
        break;
    case 4:
        // State 4 lasts a single update; 10 has no case here, so the chain rests there,
        // distinguishable from the 0 of the other one.
        transitionState = 10;
        break;
    case 100:
        transitionState = 103;
        transitionTime = 0;
        stopBeam();
        Init(targetSeason);
        break;
    case 103:
        transitionTime += dt;
        if (transitionTime > 0.5) {
            transitionState = 0;
            RemoveOldItems();
        }
        break;
    default:
        break;
    }
}

void CCity::UpdatePan(double dt) {
    // The pan belongs to a scenario; without its set it still moves the city but fades nothing.
    CScenarioHost* host = ScenarioHost();
    CPicturesSet* script = host ? host->Set() : nullptr;
    switch (panState) {
    case 1:
        panState = 2;
        panPhase = 0;
        if (script) script->FadeInItem(700, 1);
        break;
    case 2:
        panPhase += dt;
        if (panPhase > 2) {
            panState = 3;
            if (script) {
                script->FadeOutItem(700, 1);
                script->FadeInItem(701, 2);
                script->FadeInItem(702, 2);
            }
            scrollX = 1024;
            SetOriginFromScroll();
            // Half of pi makes the sine 1, so the sweep in state 3 starts from scrollX 0. With the
            // phase growing by 1 every 12 seconds, the far end at 2048 is reached after about 38
            // seconds.
            panPhase = 1.5707963705062866;
            if (host) host->CityMessage(764);
            panSpeed = 1;
            panTimer = 0;
        }
        break;
    case 3:
        panPhase += dt / 12;
        scrollX = 1024 - 1024 * std::sin(panPhase);
        SetOriginFromScroll();
        panTimer += dt;
        // The host hears 1000 every 7 seconds for as long as the sweep lasts. Nothing here ends
        // state 3; panState has to be set to 4 for that.
        if (panTimer > 7) {
            panTimer = 0;
            if (host) host->CityMessage(1000);
        }
        break;
    case 4:
        // Slows the sweep to a stop: panSpeed starts at 1 and loses 0.5 a second, so the city
        // comes to rest after about 2 seconds.
        panPhase += panSpeed * dt / 12;
        scrollX = 1024 - 1024 * std::sin(panPhase);
        SetOriginFromScroll();
        panSpeed -= 0.5 * dt;
        if (panSpeed < 0) {
            if (host) host->CityMessage(765);
            // Set after the host has been told, so a panState assigned during that message would
            // be overwritten.
            panState = 0;
        }
        break;
    default:
        break;
    }
}

void CCity::UpdateAmbient(double dt) {
    // An open dialog stops the countdown as well as the sound, so the wait resumes where it was.
    if (!NoDialogOpen()) return;
    ambientTimer -= dt;
    if (ambientTimer > 0) return;
    ambientTimer = g_hge ? g_hge->Random_Float(5, 20) : 5;
    int choice = 1;
    // Two samples, never the same twice: a bounded draw, then the other one.
    for (int tries = 0; tries < 16; ++tries) {
        choice = g_hge ? g_hge->Random_Int(1, 2) : 1;
        if (choice != lastAmbient) break;
    }
    // Sixteen draws can all repeat the last choice, and without g_hge the draw is always 1; 3 -
    // choice then turns 1 into 2 and 2 into 1. At the start lastAmbient is -1, so either sample
    // may come first.
    if (choice == lastAmbient) choice = 3 - choice;
    PlaySample(ambientSamples[choice - 1]);
    lastAmbient = choice;
}

void CCity::Update(double dt) {
    UpdateSeasonFlyers(dt);
    UpdateRainbow(dt);
    AnimateBuildings(dt);
    scrollBoost = std::max(0.0, scrollBoost - dt);
    totalTime += dt;

    g_skipRender = true;
    // The flyers, the rainbow and the building animations above run on every call; scrolling,
    // season changes, the pan and the coins wait for a call made outside rendering.
    if (g_inRender) return;

    UpdateScroll(dt);
    SetOriginFromScroll();
    // The position is not stored while the logo menu exists. The cast drops the fraction: 812.7 is
    // kept as 812.
    if (g_mainMenu && !g_mainMenu->logoMenu && g_profiles) g_profiles->SetCityPosition(static_cast<int>(scrollX));
    UpdateTransition(dt);

    if (citySet && citySet->FindItem(10)) {
        gearTimer += dt;
        // A loop rather than a single step, so a long frame does not slow the gear: 0.12 seconds
        // advances two frames and keeps 0.02. Frame 13 is followed by 0.
        while (gearTimer > 0.05) {
            gearTimer -= 0.05;
            gearFrame = gearFrame >= 13 ? 0 : gearFrame + 1;
        }
        if (gearFrames[gearFrame]) SetSceneTexture(10, 0, gearFrames[gearFrame]);
    }

    UpdatePan(dt);
    UpdateAmbient(dt);
    UpdateFlyingCoins(dt);

    g_skipRender = false;
    // Keeps the rain sounding by starting the sample again whenever it has ended, but not over the
    // fade-in sample, which must finish first.
    if (g_profiles && g_profiles->GetRain() && !(rainSample && rainSample->IsPlaying()) &&
        !(rainFadeInSample && rainFadeInSample->IsPlaying()))
        PlaySample(rainSample);
}

// ---------------------------------------------------------------------------------------------------------
// Building animations
// ---------------------------------------------------------------------------------------------------------

void CCity::AnimateBuildings(double dt) {
    if (g_profiles && g_profiles->GetClouds()) {
        cloudTimer += dt;
        if (cloudTimer > 1) {
            cloudTimer = 0;
            if (citySet) citySet->FireItemEffect(700);
            // The effect fires every second, but its sound is kept for when the view is near the
            // left end of the city.
            if (scrollX < 500 && NoDialogOpen()) PlaySample(cloudGenSample);
        }
    }
    AnimateBalloon(dt);
    AnimateShip(dt);
    AnimatePlane(dt);
}

void CCity::AnimateBalloon(double dt) {
    if (!Built(15) || !citySet) return;
    CPictureItem* balloon = citySet->FindItem(150);
    if (!balloon) return;
    // A balloon not yet fully in waits until the city has stopped scrolling; one already at its
    // full alpha of 0.5 keeps flying during a scroll.
    if (autoState != 0 && balloon->alpha < 0.5) return;
    SetAlpha(*balloon, std::min(0.5, balloon->alpha + 0.5 * dt));
    balloonClock += dt;
    if (Built(10)) {
        // Speed follows alpha, so the balloon eases into motion and then drifts at 50 units a
        // second. Until building 10 stands it only sways in place.
        balloon->x += 100 * balloon->alpha * dt;
        if (balloon->x > CityWidth) balloon->x = -114;
    }
    balloon->angle = 0.1 * std::sin(balloonClock);
}

void CCity::AnimateShip(double dt) {
    if (!Built(14) || !citySet) return;
    CPictureItem* ship = citySet->FindItem(140);
    if (!ship) return;
    // As with the balloon, the first appearance waits for the scroll to end, here up to an alpha
    // of 1.
    if (autoState != 0 && ship->alpha < 1) return;
    SetAlpha(*ship, std::min(1.0, ship->alpha + dt));
    shipClock += dt;
    if (!shipMovingRight) {
        ship->x -= 30 * ship->alpha * dt;
        // The ship turns at 400 on the left and beyond the city's width on the right, at up to 30
        // units a second, changing its picture to face the new way.
        if (ship->x < 400) {
            shipMovingRight = true;
            SwapShipPicture(shipTexture);
        }
    } else {
        ship->x += 30 * ship->alpha * dt;
        if (ship->x > CityWidth) {
            shipMovingRight = false;
            SwapShipPicture(shipLeftTexture);
        }
    }
    if (CPictureItem* again = citySet->FindItem(140)) again->angle = 0.02 * std::sin(shipClock);
}

void CCity::SwapShipPicture(CPicture* picture) {
    if (!picture || !citySet) return;
    CPictureItem* ship = citySet->FindItem(140);
    if (!ship) return;
    // The item's own picture is what the set hands back when the item goes; it is put back first.
    if (!shipOriginal_) shipOriginal_ = ship->Picture();
    ship->object = picture;
}

// Cycles the plane through take-off (1), a pause (2), a flight across the city (3), a pause (4),
// landing (5) and a pause (6), then back to 1. State 0, the first wait, is entered only through
// Init. Items 240, 241 and 242 must all be there, or nothing moves.
void CCity::AnimatePlane(double dt) {
    if (!Built(24) || !citySet) return;
    CPictureItem* takeOff = citySet->FindItem(240);
    if (!takeOff || !citySet->FindItem(241) || !citySet->FindItem(242)) return;
    if (autoState != 0 && takeOff->alpha < 1) return;
    if (takeOff->alpha < 1) {
        takeOff->active = 1;
        SetAlpha(*takeOff, std::min(1.0, takeOff->alpha + dt));
        // Held on the first frame while it fades in over a second, so the take-off does not play
        // half visible.
        SceneToFrame0(takeOff);
        return;
    }
    auto playPlane = [this] {
        if (NoDialogOpen()) PlaySample(planeSample);
    };
    CPictureItem* landing = citySet->FindItem(241);
    CPictureItem* flight = citySet->FindItem(242);
    switch (planeState) {
    case 0:
        SceneToFrame0(takeOff);
        // A running scenario keeps resetting the timer, so the first take-off comes 4 seconds
        // after it ends.
        if (ScenarioHost() && ScenarioHost()->Running()) planeTimer = 0;
        planeTimer += dt;
        if (planeTimer > 4) {
            planeState = 1;
            planeTimer = 0;
            playPlane();
        }
        break;
    case 1:
        takeOff->active = 1;
        if (SceneAtLastFrame(takeOff)) {
            planeState = 2;
            takeOff->active = 0;
        }
        break;
    case 2:
        planeTimer += dt;
        if (planeTimer > 5) {
            planeState = 3;
            planeTimer = 0;
            SetAlpha(*flight, 1);
            flight->x = -250;
            flight->y = 400;
            planeSoundPlayed = false;
        }
        break;
    case 3:
        flight->x += 200 * dt;
        flight->y -= 20 * dt;
        // The sound starts 250 units before the plane reaches the left edge of the view. With
        // scrollX 600 that is at x 350, 3 seconds into a flight that began at -250.
        if (!planeSoundPlayed && flight->x + 250 > scrollX) {
            planeSoundPlayed = true;
            playPlane();
        }
        if (flight->x > CityWidth) {
            SetAlpha(*flight, 0);
            planeState = 4;
        }
        break;
    case 4:
        planeTimer += dt;
        if (planeTimer > 3) {
            landing->active = 1;
            SetAlpha(*landing, 1);
            SceneToFrame0(landing);
            planeState = 5;
            playPlane();
        }
        break;
    case 5:
        if (SceneAtLastFrame(landing)) {
            planeState = 6;
            planeTimer = 0;
        }
        break;
    case 6:
        planeTimer += dt;
        if (planeTimer > 3) {
            // The landing item gives way to the take-off item at its first frame in the same step,
            // so the plane on the ground does not vanish between the two.
            landing->active = 0;
            SetAlpha(*landing, 0);
            takeOff->active = 1;
            SceneToFrame0(takeOff);
            planeState = 1;
            planeTimer = 0;
            playPlane();
        }
        break;
    default:
        break;
    }
}
