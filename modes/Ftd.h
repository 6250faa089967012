// Ftd.h: the find-the-difference level (CFtd, g_ftd).
//
// Two pictures side by side, the right one 512 pixels right of the left one, differ in a few places.
// The background is the right picture as the player finds it; each difference is a patch over it: an
// ordinary difference shows its patch in the left picture only, a coin spot (optional) in both. A click
// on a patch in either picture makes the two pictures equal there, and a coin flies from the spot to
// the coin counter. The hint, recharging over 30 seconds, sends a trail of particles to one ordinary
// difference still hidden. The level is complete when every ordinary difference is found; the player
// may leave at any time. When the HUD has faded out the owner hears 1112 and deletes the level.
//
// Everything is drawn through the HUD picture set "dialogs\ftd.xml" (z 125); the level adds the
// pictures, beams and coins of the layout to it by id. The layouts come from "ftd\layouts.xml".
//
// Failures: a missing HUD, layout file or layout of the level ends the level at once (said on standard
// error and, for missing files, in a message box); such a level is not counted as completed. Layout
// entries whose picture is missing, or whose names leave the level's folder, are skipped; at most
// MaxDifferences differences are read, so the id ranges of the items below never meet.
#pragma once

#include <string>

#include "gui/PicturesSet.h"
#include "gui/PuzzleLevel.h"

class CBeamInfo;
class CBeamSystem;
class CFlyingObject;
class CHint;
class CParticleSystemInfo;
class CPicture;
class CSoundSample;
class CTrailEffect;
class CFtd;

extern CFtd* g_ftd;

// The HUD's post-render callback: the hint trail over the HUD's items.
void FtdPostRenderCallback();

struct CFtdDifference {
    bool coin = false;                 // a coin spot: optional, shows openPicture when found
    CPicture* hiddenPicture = nullptr;  // the differing patch
    CPicture* openPicture = nullptr;    // coin spots only
    int x = 0, y = 0;                  // top-left of openPicture in the left picture
    int xh = 0, yh = 0;                // top-left of hiddenPicture in the left picture
    int width = 0, height = 0;         // size of hiddenPicture, truncated
};

struct CFtdDifferenceState {
    // 0 no difference, 1 hidden, 2 found, 3 showing, 4 coin appearing, 5 coin flying or done
    int state = 0;
    double timer = 0;
    bool foundLeft = false;
    CFlyingObject* flight = nullptr;
    int coinFrame = 0;
    double frameTime = 0;
    double flightTime = 0;
};

enum CFtdSample {
    FTS_OPEN, FTS_FALSE, FTS_TRAIL, FTS_TRAIL_FINISH, FTS_FANFARES, FTS_CAN_USE_HINT, FTS_COIN_TAKEN, FTS_COUNT
};
extern const char* const g_ftdSampleNames[FTS_COUNT];

class CFtd : public CMessage, public CPuzzleLevel {
public:
    enum {
        MSG_ENDED = 1112,
        MaxDifferences = 20,   // 130 + i .. 150 + i .. 190 + i .. 210 + i: 20 apart
        LayoutRecords = 30,
        CoinFrames = 12,
        MinLevel = 1,
        MaxLevel = 11,
        // HUD items
        ID_LEAVE = 3, ID_HINT = 4, ID_GAUGE = 5, ID_READY_FX = 6, ID_READY_FX2 = 7, ID_CHARGE_FX = 8,
        ID_COMPLETE_FX = 17, ID_COINS = 38, ID_REMAINING = 39, ID_COUNTER = 40, ID_LEFT_BACK = 100,
        ID_RIGHT_BACK = 101, ID_PATCH_LEFT = 130, ID_PATCH_RIGHT = 150, ID_BEAM_LEFT = 190,
        ID_BEAM_RIGHT = 210, ID_COIN = 270, ID_OPEN = 290, ID_COMPLETE_SCENE = 435, ID_HINT_BEAM = 931,
        ID_HALO = 10008,
    };
    static constexpr double HalfOffset = 512;       // the right picture's shift
    static constexpr double ChargeSeconds = 30;
    static constexpr double HintStartX = 955, HintStartY = 720;
    static constexpr double CounterX = 911, CounterY = 3;
    static constexpr double SlideOutAfter = 4.6;

    CFtd() = default;
    ~CFtd() override;
    CFtd(const CFtd&) = delete;
    CFtd& operator=(const CFtd&) = delete;

    // Builds the HUD, clamps the level to 1..11 and loads its layout; a level that cannot be played
    // starts its end at once (loadFailed).
    void Init(CMessage* owner, int level);
    // False when the file cannot be read or parsed, or holds no layout of this level.
    bool LoadLayout(int level);
    void OnClick(double x, double y);
    int OnMessage(int id, CPicturesSet* source) override;

    // ---- CPuzzleLevel ----
    void Update(double dt) override;
    void Render() override {}  // drawn through the HUD
    void OnMouseDown(double x, double y) override { OnClick(x, y); }
    void OnMouseUp(double, double) override {}
    void OnMouseMove(double, double) override {}
    int EndMessage() const override { return MSG_ENDED; }

    // Ordinary differences not yet found.
    int Remaining() const;
    // "ftd\<level>\<name>" for a name of the layout file; false for an empty name, one with a ".."
    // component or an absolute one, or one too long.
    static bool PicturePath(int level, const char* name, std::string& out);

    CPicturesSet* hud = nullptr;
    CMessage* owner = nullptr;
    CHint* hint = nullptr;
    int level = 1;
    double endTime = 0;
    bool ended = false;     // the HUD's slide-out was started (completion, leave or a failed load)
    CPicture* background = nullptr;
    CFtdDifference differences[LayoutRecords];
    int differenceCount = 0;
    CPicture* coinPictures[CoinFrames] = {};
    CFtdDifferenceState states[LayoutRecords];
    CBeamInfo* openBeamInfo = nullptr;
    CBeamInfo* hintBeamInfo = nullptr;
    CBeamSystem* hintBeam = nullptr;  // owned by the HUD
    CTrailEffect* trail = nullptr;
    CParticleSystemInfo* trailParticleInfo = nullptr;
    double hintCharge = 1;
    double idleTime = 0;   // -1: off
    CSoundSample* samples[FTS_COUNT] = {};
    double introTime = 0;  // -1 once the intro is over
    bool leaving = false;  // completed or left: the HUD buttons are ignored
    bool completed = false;   // the completion's first frame has run
    bool slideOutStarted = false;
    bool loadFailed = false;
    bool hudHidden = false;

private:
    void Play(CFtdSample sample);
    void OpenHint(const char* file);
    void StartHint();
    void Leave();
    // The level cannot be played: it slides out at once and reports its end like a leave.
    void EndAtOnce(const char* why);
    void UpdateCharge(double dt, bool& hintUsable);
    void UpdateTrail(double dt);
    // One difference's step; clears allDone while the level must wait for it.
    void UpdateDifference(int i, double dt, bool& allDone, int& remaining);
    void UpdateCompletion(double dt);
    void ReleaseLayout();
};
