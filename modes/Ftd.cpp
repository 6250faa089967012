// Ftd.cpp: the find-the-difference level: layout, clicks, hints and their trail, coins, completion.
#include "modes/Ftd.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/Hint.h"
#include "media/BeamSystem.h"
#include "media/FlyingObject.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "media/ScenePlayer.h"
#include "media/Scene2D.h"
#include "media/TrailEffect.h"
#include "platform/MessageBox.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"
#include "runtime/Xml.h"

// The level that is in play. Init sets it and the destructor clears it if it still points to that
// level. FtdPostRenderCallback receives no argument, so this is its way to the trail.
CFtd* g_ftd = nullptr;

// Init loads these by index and Play picks them by CFtdSample, so the order here has to follow
// that enum.
const char* const g_ftdSampleNames[FTS_COUNT] = {
    "hog_open.ogg", "hog_false.ogg", "hog_trail.ogg", "hog_trail_finish.ogg", "LevelCompleteFanfares.ogg",
    "can_use_hint.ogg", "blocks_coin_taked.ogg",
};

namespace {

constexpr const char* LayoutsFile = "ftd\\layouts.xml";
constexpr const char* HudFile = "dialogs\\ftd.xml";
// Red, green and blue only; the ribbon's alpha is worked out for each point when it is drawn.
constexpr uint32_t TrailColour = 0x98E742;
constexpr float Pi = 3.1415927410125732f;

// A name built from a pattern and one number, refused (empty) when it does not fit.
std::string Formatted(const char* pattern, int n) {
    char buf[128];
    const int len = std::snprintf(buf, sizeof buf, pattern, n);
    return len > 0 && size_t(len) < sizeof buf ? std::string(buf) : std::string();
}

// Gives null for an empty name, so a name refused by Formatted or PicturePath counts as a missing
// picture.
CPicture* GetTexture(const std::string& name) {
    return g_resources && !name.empty() ? g_resources->GetTexture(name.c_str()) : nullptr;
}

// Takes the pointer by reference and clears it, so a second release of the same field does
// nothing.
void ReleaseTexture(CPicture*& picture) {
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
    picture = nullptr;
}

// The missing file is said on standard error and in the engine's message box.
void ReportMissingFile(const char* name) {
    std::fprintf(stderr, "Quillmoor3: cannot find %s: the find-the-difference level ends.\n", name);
    const std::string text = std::string("Cannot find ") + name;
    plat::ShowMessageBox(text.c_str(), "Quillmoor3", plat::MB_ICONERROR);
}

// Strictly inside: the border itself does not count.
bool InsideOpen(double x, double y, double left, double top, double w, double h) {
    return x > left && x < left + w && y > top && y < top + h;
}

}  // namespace

void FtdPostRenderCallback() {
    if (g_ftd && g_ftd->trail) g_ftd->trail->Render();
}

// ---------------------------------------------------------------- set-up

bool CFtd::PicturePath(int levelNumber, const char* name, std::string& out) {
    out.clear();
    if (!name || !*name || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':')) return false;
    // A component ".." would reach out of the level's folder.
    for (const char* p = name; *p;) {
        const char* end = p;
        while (*end && *end != '\\' && *end != '/') ++end;
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *end ? end + 1 : end;
    }
    char buf[260];
    const int len = std::snprintf(buf, sizeof buf, "ftd\\%d\\%s", levelNumber, name);
    if (len <= 0 || size_t(len) >= sizeof buf) return false;
    out = buf;
    return true;
}

// Loads the HUD before the layout, because LoadLayout hangs its pictures and beams on it. A
// failure does not stop the set-up halfway: all steps run, and only then does EndAtOnce slide the
// level out through the usual path.
void CFtd::Init(CMessage* listener, int levelNumber) {
    g_ftd = this;
    owner = listener;
    hud = new CPicturesSet(this, 125);
    const bool hudLoaded = hud->Load(HudFile);
    hud->Show(-1);
    hud->SetShiftState(false, 1.0);
    // Fetched before LoadLayout, which gives this info to the two beams of each difference.
    if (g_resources) openBeamInfo = g_resources->GetBeamInfo("hog\\open.psb");
    for (int i = 0; i < CoinFrames; ++i) coinPictures[i] = GetTexture(Formatted("graph\\m3\\Coin\\%02d.png", i));
    // Clamped first, so a number out of range plays the nearest level rather than failing to find
    // a layout.
    level = std::clamp(levelNumber, int(MinLevel), int(MaxLevel));
    const bool layoutLoaded = LoadLayout(level);
    for (int i = 0; i < FTS_COUNT; ++i) samples[i] = g_soundSystem ? g_soundSystem->GetSample(g_ftdSampleNames[i]) : nullptr;
    if (g_soundSystem) g_soundSystem->SetMusic(3, 1500);
    if (!hudLoaded) {
        ReportMissingFile(HudFile);
        EndAtOnce("no HUD");
    } else if (!layoutLoaded) {
        EndAtOnce("no layout");
    } else if (Remaining() == 0) {
        // Nothing to find: the level would complete at once without being played.
        std::fprintf(stderr, "Quillmoor3: layout %d of %s has no difference to find: the level ends.\n", level,
                     LayoutsFile);
        EndAtOnce("no difference");
    }
}

// Resets the clocks, finds the layout with the given number and builds its differences and HUD
// items. Returns false if the file is missing, damaged or has no such layout; a missing picture is
// only reported.
bool CFtd::LoadLayout(int levelNumber) {
    introTime = 0;
    idleTime = 0;
    leaving = false;
    endTime = 0;
    completed = false;
    level = levelNumber;
    char* text = CResourceCache::LoadTextFile(LayoutsFile);
    if (!text) {
        ReportMissingFile(LayoutsFile);
        return false;
    }
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    // The text comes from LoadTextFile as a malloc block owned here, so it is freed right after
    // parsing, on success and failure alike.
    std::free(text);
    if (!parsed) {
        std::fprintf(stderr, "Quillmoor3: %s is damaged: the find-the-difference level ends.\n", LayoutsFile);
        return false;
    }
    const TiXmlElement* layout = doc.FirstChildElement();
    for (; layout; layout = layout->NextSiblingElement()) {
        int number = 0;
        if (std::strcmp(layout->Value(), "layout") == 0 && XmlQueryInt(layout, "level", &number) && number == level)
            break;
    }
    if (!layout) {
        std::fprintf(stderr, "Quillmoor3: %s has no layout %d: the find-the-difference level ends.\n", LayoutsFile,
                     level);
        return false;
    }

    // The old layout goes only once the new one has been found, and before the counter is reset,
    // since ReleaseLayout walks the old differenceCount.
    ReleaseLayout();
    std::string path;
    if (PicturePath(level, layout->Attribute("back"), path)) background = GetTexture(path);
    if (!background) std::fprintf(stderr, "Quillmoor3: layout %d of %s has no background picture.\n", level, LayoutsFile);
    if (hud) {
        hud->SetItemPicture(ID_LEFT_BACK, background);
        hud->SetItemPicture(ID_RIGHT_BACK, background);
    }
    differenceCount = 0;
    for (CFtdDifference& d : differences) d = CFtdDifference{};
    bool tooMany = false;
    for (const TiXmlElement* e = layout->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "picture") != 0) continue;
        if (differenceCount >= MaxDifferences) {
            tooMany = true;
            break;
        }
        CFtdDifference d;
        int coin = 0;
        XmlQueryInt(e, "coin", &coin);
        d.coin = coin != 0;
        if (PicturePath(level, e->Attribute("hidden"), path)) d.hiddenPicture = GetTexture(path);
        // Without its patch a difference could be neither seen nor found.
        if (!d.hiddenPicture) {
            std::fprintf(stderr, "Quillmoor3: layout %d of %s: a difference without its picture is left out.\n",
                         level, LayoutsFile);
            continue;
        }
        // The open picture is fetched only after the hidden one is there, so an entry left out
        // above has no texture to give back.
        if (d.coin && PicturePath(level, e->Attribute("open"), path)) d.openPicture = GetTexture(path);
        XmlQueryInt(e, "x", &d.x);
        XmlQueryInt(e, "y", &d.y);
        XmlQueryInt(e, "xh", &d.xh);
        XmlQueryInt(e, "yh", &d.yh);
        double w = 0, h = 0;
        d.hiddenPicture->GetSize(w, h);
        // The size is kept as whole pixels for the click test and the hint's target; the beams
        // below are centred with the unrounded values.
        d.width = int(w);
        d.height = int(h);
        const int i = differenceCount;
        differences[i] = d;
        if (hud) {
            // The same patch goes on both halves, the right one shifted by HalfOffset. An ordinary
            // difference hides the right copy, so only the left picture shows it; a coin spot
            // shows it on both sides and is no visible difference.
            hud->AddPicture(d.hiddenPicture, ID_PATCH_LEFT + i, d.xh, d.yh, 50);
            hud->AddPicture(d.hiddenPicture, ID_PATCH_RIGHT + i, d.xh + HalfOffset, d.yh, 50);
            if (!d.coin) hud->SetItemAlpha(ID_PATCH_RIGHT + i, 0);
            for (int side = 0; side < 2; ++side) {
                auto* beam = new CBeamSystem;
                beam->SetInfo(openBeamInfo);
                hud->AddBeamSystem(beam, (side ? ID_BEAM_RIGHT : ID_BEAM_LEFT) + i,
                                   d.xh + w / 2 + (side ? HalfOffset : 0), d.yh + h / 2, 70);
            }
        }
        ++differenceCount;
    }
    if (tooMany)
        std::fprintf(stderr, "Quillmoor3: layout %d of %s: only the first %d differences are played.\n", level,
                     LayoutsFile, int(MaxDifferences));

    for (CFtdDifferenceState& s : states) s = CFtdDifferenceState{};
    // Records beyond differenceCount keep state 0, which OnClick, Remaining and UpdateDifference
    // all pass over.
    for (int i = 0; i < differenceCount; ++i) states[i].state = 1;

    // Fetched once and kept over later layouts; the destructor releases it.
    if (g_resources && !hintBeamInfo) hintBeamInfo = g_resources->GetBeamInfo("graph\\hog\\hint_finish.psb");
    delete trail;
    trail = nullptr;
    // The hint starts fully charged, so it can be used at once.
    hintCharge = 1;
    if (hud) {
        hintBeam = new CBeamSystem;
        hintBeam->SetInfo(hintBeamInfo);
        hud->AddBeamSystem(hintBeam, ID_HINT_BEAM, 0, 0, 80);
        hud->FireItemEffect(ID_READY_FX2);
        // The same clip that UpdateCharge sets at full charge, where (0 * 77 + 10) / 102 is left.
        hud->SetItemClipRect(ID_GAUGE, 0, 1, 10.0 / 102, 1);
        hud->SetPostRenderCallback(FtdPostRenderCallback);
    }
    if (g_resources && !trailParticleInfo) trailParticleInfo = g_resources->GetParticleInfo("particles\\to_sunduk_green.psi");
    if (hud) hud->SortByZ();
    return true;
}

// Undoes what LoadLayout built: the items leave the HUD first, then the textures they show are
// released. Ends with differenceCount at 0, so calling it again finds no differences to release.
void CFtd::ReleaseLayout() {
    for (int i = 0; i < differenceCount; ++i) {
        if (hud) {
            for (int base : {ID_PATCH_LEFT, ID_PATCH_RIGHT, ID_BEAM_LEFT, ID_BEAM_RIGHT, ID_COIN, ID_OPEN})
                hud->RemoveItem(base + i);
        }
        delete states[i].flight;
        states[i].flight = nullptr;
        ReleaseTexture(differences[i].hiddenPicture);
        ReleaseTexture(differences[i].openPicture);
    }
    differenceCount = 0;
    if (hud) {
        hud->SetItemPicture(ID_LEFT_BACK, nullptr);
        hud->SetItemPicture(ID_RIGHT_BACK, nullptr);
        if (hintBeam) hud->RemoveItem(ID_HINT_BEAM);
    }
    hintBeam = nullptr;
    ReleaseTexture(background);
}

// Order matters: the HUD goes before the pictures, and the trail before the particle info its
// particle system was set up with. Coins still flying are paid here, because UpdateDifference pays
// them only on landing.
CFtd::~CFtd() {
    // The HUD first: its items show the pictures released below.
    delete hud;
    hud = nullptr;
    hintBeam = nullptr;
    ReleaseTexture(background);
    delete trail;
    trail = nullptr;
    // A coin in the air is the player's: it is paid although it never reaches the counter.
    for (int i = 0; i < differenceCount; ++i) {
        if (states[i].flight) {
            if (g_profiles) g_profiles->AddCoins(1);
            delete states[i].flight;
            states[i].flight = nullptr;
        }
        ReleaseTexture(differences[i].hiddenPicture);
        ReleaseTexture(differences[i].openPicture);
    }
    delete hint;
    hint = nullptr;
    for (CPicture*& coin : coinPictures) ReleaseTexture(coin);
    if (g_resources) {
        if (openBeamInfo) g_resources->ReleaseBeamInfo(openBeamInfo);
        if (hintBeamInfo) g_resources->ReleaseBeamInfo(hintBeamInfo);
        if (trailParticleInfo) g_resources->ReleaseParticleInfo(trailParticleInfo);
    }
    // Another level may have taken the global over in its Init; it is then left alone.
    if (g_ftd == this) g_ftd = nullptr;
}

// ---------------------------------------------------------------- the player

void CFtd::Play(CFtdSample sample) { PlaySample(samples[sample], 0, 1.0); }

// Overwrites the hint pointer, so callers check that none is open first.
void CFtd::OpenHint(const char* file) {
    hint = new CHint;
    hint->Create(this, file, 0);
}

// Counts ordinary differences up to state 4, so one that was found but has not yet sent off its
// coin still counts. The number on the HUD is stricter and takes state 1 only.
int CFtd::Remaining() const {
    int n = 0;
    for (int i = 0; i < differenceCount; ++i)
        if (!differences[i].coin && states[i].state >= 1 && states[i].state <= 4) ++n;
    return n;
}

// Takes the first hidden difference whose patch lies under the click on either half and starts its
// sequence; UpdateDifference does the rest. Where patches overlap, one click finds only the one
// that comes first in the layout.
void CFtd::OnClick(double x, double y) {
    // After a leave or the end's slide-out the level takes no more finds; between completion and the
    // slide-out a coin spot still can be found.
    if (hint || ended || loadFailed) return;
    bool anyHidden = false;
    for (int i = 0; i < differenceCount; ++i) {
        if (states[i].state != 1) continue;
        anyHidden = true;
        const CFtdDifference& d = differences[i];
        const double w = d.width, h = d.height;
        if (!InsideOpen(x, y, d.xh, d.yh, w, h) && !InsideOpen(x, y, d.xh + HalfOffset, d.yh, w, h)) continue;
        // A negative value means the stuck hint has already been shown, and has to stay negative
        // so that it does not come again. Misses do not restart the clock.
        if (idleTime >= 0) idleTime = 0;
        states[i].state = 2;
        Play(FTS_OPEN);
        // Decides which half fades, where the coin rises and which beam fires.
        states[i].foundLeft = x < HalfOffset;
        if (hud) hud->FireItemEffect((states[i].foundLeft ? ID_BEAM_LEFT : ID_BEAM_RIGHT) + i);
        return;
    }
    // A miss is sounded only on the pictures themselves, not on the HUD's buttons around them.
    bool onPicture = false;
    if (hud && background) {
        double w = 0, h = 0;
        background->GetSize(w, h);
        for (int id : {ID_LEFT_BACK, ID_RIGHT_BACK}) {
            if (const CPictureItem* item = hud->FindItem(id))
                onPicture = onPicture || (x >= item->x && x < item->x + w && y >= item->y && y < item->y + h);
        }
    }
    // No miss sound once everything is found, nor while the hint's trail sound is still playing.
    if (anyHidden && onPicture && !IsSamplePlaying(samples[FTS_TRAIL])) Play(FTS_FALSE);
}

// Starts the slide-out. Update hides the HUD once the shift has ended, and the HUD's FadedOutId
// message then tells the owner. Setting ended stops clicks and the intro; leaving stops the
// buttons and the idle hint.
void CFtd::Leave() {
    ended = true;
    if (hud) hud->StartShiftOut();
    if (g_soundSystem) g_soundSystem->SetMusic(-1, 1500);
    leaving = true;
}

// loadFailed keeps Update from completing the level: with no differences allDone would be true at
// once, and the fanfare and the completed count would follow.
void CFtd::EndAtOnce(const char* why) {
    if (g_hge) g_hge->System_Log("ftd level %d ends at once: %s", level, why);
    loadFailed = true;
    Leave();
}

// Picks a random ordinary difference that is still hidden and sends a trail to the centre of its
// left patch. Coin spots are never pointed out. The charge is spent only when a trail really
// starts.
void CFtd::StartHint() {
    // One trail at a time, and only on a full charge.
    if (hintCharge < 1 || trail) return;
    int candidates[LayoutRecords];
    int n = 0;
    for (int i = 0; i < differenceCount; ++i)
        if (states[i].state == 1 && !differences[i].coin) candidates[n++] = i;
    if (n == 0) return;
    // Clamped because the result indexes candidates; without an engine the first candidate is
    // taken.
    const int r = g_hge ? std::clamp(g_hge->Random_Int(0, n - 1), 0, n - 1) : 0;
    const CFtdDifference& d = differences[candidates[r]];
    const int cx = int(d.xh + d.width / 2.0), cy = int(d.yh + d.height / 2.0);
    if (cx == 0 && cy == 0) return;
    trail = new CTrailEffect;
    auto* particles = new CParticleSystem;
    // If the particle system cannot be set up, the trail flies with its ribbon alone. It is
    // assigned before SetRandomPath, which fires it at the start.
    if (particles->Init(trailParticleInfo)) {
        trail->particles = particles;
    } else {
        delete particles;
    }
    trail->SetRandomPath(HintStartX, HintStartY, cx, cy, TrailColour);
    if (g_hge) g_hge->System_Log("target: %d,%d", cx, cy);
    if (hud) {
        // The finishing beam is moved to the target now but fired only when UpdateTrail sees the
        // arrival.
        hud->SetItemPosition(ID_HINT_BEAM, cx, cy, -2, -2);
        hud->StopItemEffect(ID_READY_FX2);
        hud->FireItemEffect(ID_CHARGE_FX);
    }
    hintCharge = 0;
    Play(FTS_TRAIL);
}

// Handles messages from two senders: the HUD passes itself as the source, while the hint's closing
// message comes with none.
int CFtd::OnMessage(int id, CPicturesSet* source) {
    if (source && source == hud) {
        switch (id) {
        case ID_COUNTER:
            if (leaving) break;
            Play(FTS_COIN_TAKEN);
            if (!hint) OpenHint("Hints\\hog_thats_your_counter.xml");
            break;
        case ID_LEAVE:
            if (!leaving) Leave();
            break;
        case ID_HINT:
            if (!leaving) StartHint();
            break;
        case CPicturesSet::FadedOutId:
            // The owner deletes the level from here: nothing of it is touched after this call.
            if (owner) owner->OnMessage(MSG_ENDED, nullptr);
            break;
        default:
            break;
        }
    } else if (!source && id == CHint::ClosingMessage(0)) {
        CHint* gone = hint;
        hint = nullptr;
        // The pointer is cleared first, so the level counts as having no hint at once, while the
        // object goes to the deferred deletion instead of being destroyed inside this call.
        CDeferredDelete::Delete(gone);
    }
    return 0;
}

// ---------------------------------------------------------------- the frame

void CFtd::UpdateCharge(double dt, bool& hintUsable) {
    hintUsable = hintCharge >= 1;
    if (hintCharge >= 1) return;
    hintCharge += dt / ChargeSeconds;
    const double c = std::min(hintCharge, 1.0);
    if (hud) {
        if (CPictureItem* item = hud->FindItem(ID_CHARGE_FX)) {
            // The gauge is round: the surface is as wide as the flask at its height.
            if (CParticleSystem* ps = item->Particles(); ps && ps->Info()) {
                // Height above the flask's centre for a radius of 44, running from -44 to 44; 1936
                // is 44 squared. At c = 0.5 the half width is 44, at c = 0.25 about 38, and at
                // both ends 0.
                const double across = 88 * (c - 0.5);
                ps->Info()->OriginXAmplitude = float(std::sqrt(std::max(0.0, 1936 - across * across)));
            }
        }
        // The surface effect climbs from y = 752 when empty to 665 when full.
        hud->SetItemPosition(ID_CHARGE_FX, 952, 665 + 87 * (1 - c), -2, -2);
    }
    if (hintCharge >= 1) {
        hintCharge = 1;
        if (hud) {
            hud->FireItemEffect(ID_READY_FX);
            hud->FireItemEffect(ID_READY_FX2);
            hud->StopItemEffect(ID_CHARGE_FX);
        }
        Play(FTS_CAN_USE_HINT);
    }
    // The clip's top edge falls from 87/102 to 10/102 as c goes from 0 to 1; at half charge it is
    // 48.5/102.
    if (hud) hud->SetItemClipRect(ID_GAUGE, 0, 1, ((1 - c) * 77 + 10) / 102, 1);
}

void CFtd::UpdateTrail(double dt) {
    if (!trail) return;
    trail->Update(dt);
    // sinceArrival is 0 only in the frame of arrival, so the sound and the beam come once for
    // frames of positive length.
    if (trail->arrived && trail->sinceArrival == 0) {
        Play(FTS_TRAIL_FINISH);
        if (hud) hud->FireItemEffect(ID_HINT_BEAM);
    }
    if (!trail->IsEffectAlive()) {
        delete trail;
        trail = nullptr;
    }
}

// Runs one difference through its states: 1 hidden, 2 found with the beam playing, 3 the patch
// changing, 4 the coin shown, 5 the coin in flight. States 2 and 3 last just over a second each
// and state 4 a single update. Clears allDone while the difference holds up completion, and counts
// it in remaining while hidden.
void CFtd::UpdateDifference(int i, double dt, bool& allDone, int& remaining) {
    CFtdDifferenceState& s = states[i];
    const CFtdDifference& d = differences[i];
    const double side = s.foundLeft ? 0 : HalfOffset;
    switch (s.state) {
    case 1:
        s.timer = 0;
        if (!d.coin) ++remaining;
        break;
    case 2:
        s.timer += dt;
        if (s.timer <= 1) break;
        s.state = 3;
        s.timer = 0;
        if (!hud) break;
        // A coin spot uncovers its open picture, with the clicked half's patch fading more slowly
        // than the other. An ordinary difference is evened out on the clicked side: the left patch
        // fades out or the right one fades in.
        if (d.coin) {
            hud->AddPicture(d.openPicture, ID_OPEN + i, d.x + side, d.y, 100);
            hud->SortByZ();
            hud->SetItemAlpha(ID_OPEN + i, 0);
            hud->FadeInItem(ID_OPEN + i, 1.0);
            hud->FadeOutItem((s.foundLeft ? ID_PATCH_LEFT : ID_PATCH_RIGHT) + i, 2.0);
            hud->FadeOutItem((s.foundLeft ? ID_PATCH_RIGHT : ID_PATCH_LEFT) + i, 1.0);
        } else if (s.foundLeft) {
            hud->FadeOutItem(ID_PATCH_LEFT + i, 1.0);
        } else {
            hud->FadeInItem(ID_PATCH_RIGHT + i, 1.0);
        }
        break;
    case 3:
        s.timer += dt;
        if (s.timer <= 1) break;
        if (hud && d.coin) hud->FadeOutItem(ID_OPEN + i, 0.5);
        s.timer = 0;
        s.state = 4;
        if (hud) {
            // Every found difference yields a coin, not only the coin spots.
            hud->AddPicture(coinPictures[0], ID_COIN + i, d.xh + side, d.yh, 220);
            hud->SortByZ();
            hud->SetItemAlpha(ID_COIN + i, 0);
            hud->FadeInItem(ID_COIN + i, 0.5);
        }
        break;
    case 4:
        s.timer = 0;
        s.state = 5;
        s.flight = new CFlyingObject;
        s.flight->SetRandomArcPathFast(d.xh + side, d.yh, CounterX, CounterY);
        Play(FTS_COIN_TAKEN);
        break;
    case 5: {
        // The flight is deleted on landing while the state stays 5, so a finished difference
        // passes through here without effect.
        if (!s.flight) break;
        s.flightTime += dt;
        if (s.flightTime <= 1) allDone = false;
        s.flight->UpdateAccelDecel(dt);
        if (s.flight->dist < s.flight->length / 2) allDone = false;
        const double p = s.flight->length > 0 ? std::clamp(s.flight->dist / s.flight->length, 0.0, 1.0) : 1.0;
        if (hud) hud->SetItemPosition(ID_COIN + i, s.flight->posX, s.flight->posY, -2, -2);
        s.frameTime += dt;
        // The coin spins faster as it flies: a frame lasts 0.05 seconds at the start and 0.01 at
        // the counter.
        if (s.frameTime >= (1 - p) * 0.04 + 0.01) {
            s.frameTime = 0;
            s.coinFrame = (s.coinFrame + 1) % CoinFrames;
            if (hud) {
                hud->SetItemPicture(ID_COIN + i, coinPictures[s.coinFrame]);
                // Opaque for the first 80 percent of the way, then fading in proportion: at p =
                // 0.9 the alpha is 0.5. The scale shrinks from 1 to 0.65.
                hud->SetItemAlpha(ID_COIN + i, p > 0.8 ? (1 - p) * 5 : 1.0);
                hud->SetItemScale(ID_COIN + i, 1 - 0.35 * p);
            }
        }
        if (s.flight->done) {
            // Paid on landing, and the flight is cleared with it, so the destructor cannot pay the
            // same coin again.
            if (g_profiles) g_profiles->AddCoins(1);
            delete s.flight;
            s.flight = nullptr;
            if (hud) {
                hud->FadeOutItem(ID_COIN + i, 0.001);
                hud->SetItemAlpha(ID_COIN + i, 0);
            }
        }
        break;
    }
    default:
        break;
    }
    // Coin spots are left out on purpose: the level can complete while some of them are still
    // hidden.
    if (!d.coin && s.state >= 1 && s.state <= 4) allDone = false;
}

// The first call starts the fanfare, the scene and the music's fade and counts the level;
// completed keeps that from repeating. Later calls advance endTime, which times the scene's fade
// and the slide-out. endTime moves only in frames where Update calls this.
void CFtd::UpdateCompletion(double dt) {
    if (!completed) {
        completed = true;
        leaving = true;
        if (g_soundSystem) g_soundSystem->SetMusic(-1, 700);
        if (hud) {
            hud->SortByZ();
            hud->FadeInItem(ID_COMPLETE_SCENE, 0.2);
            hud->SetItemActive(ID_COMPLETE_SCENE, true);
            hud->SetItemAlpha(ID_HALO, 0.6);
            hud->SetItemAngle(ID_HALO, Pi);
            if (CPictureItem* halo = hud->FindItem(ID_HALO)) halo->anim.spinRate = 0;
            hud->FireItemEffect(ID_COMPLETE_FX);
        }
        Play(FTS_FANFARES);
        if (g_profiles) g_profiles->IncHogCompleted();
    }
    if (endTime > 0.5 && hud) {
        if (CPictureItem* item = hud->FindItem(ID_COMPLETE_SCENE)) {
            if (const CScenePlayer* player = item->Scene(); player && player->scene) {
                // Fades the scene over its last frames: with 7 frames left after the current one
                // the alpha is 1, and on the last frame it is 0.
                const double a = (player->scene->frameCount - player->frame - 1) / 7.0;
                hud->SetItemAlpha(ID_COMPLETE_SCENE, std::clamp(a, 0.0, 1.0));
            }
        }
    }
    if (endTime > SlideOutAfter && !slideOutStarted) {
        slideOutStarted = true;
        ended = true;
        if (hud) {
            hud->StartShiftOut();
            hud->FadeOutItem(ID_HALO, 1.0);
        }
        if (g_soundSystem) g_soundSystem->SetMusic(-1, 700);
    }
    endTime += dt;
}

// One frame: hint charge and trail first, then the differences, whose results feed the counter
// texts and the completion, and last the sliding, idle and intro clocks. Nothing runs without a
// HUD.
void CFtd::Update(double dt) {
    if (!hud) return;
    bool hintUsable = false;
    UpdateCharge(dt, hintUsable);
    hud->SetItemActive(ID_HINT, hintUsable);
    UpdateTrail(dt);

    // Starts true and is only ever cleared by the differences, so a layout without any would count
    // as done; loadFailed covers that case.
    bool allDone = true;
    int remaining = 0;
    for (int i = 0; i < differenceCount; ++i) UpdateDifference(i, dt, allDone, remaining);
    if (g_profiles) hud->SetItemText(ID_COINS, Formatted("%d", g_profiles->GetCoins()).c_str());
    hud->SetItemText(ID_REMAINING, Formatted("%d", remaining).c_str());
    // A level that could not be played has nothing to complete.
    if (allDone && !loadFailed) UpdateCompletion(dt);

    // Waits for the slide-out to finish, and hudHidden makes the call happen once.
    if (ended && !hud->shiftRunning && !hudHidden) {
        hudHidden = true;
        hud->Hide(-1);
    }

    if (idleTime >= 0) {
        idleTime += dt;
        if (hint) idleTime = 0;
        // Only level 1 offers help after 20 idle seconds. An open hint holds the clock at 0, so
        // its reading time does not count.
        if (idleTime > 20 && !hint && level == 1 && !leaving) {
            OpenHint("Hints\\hog_hint_stuck.xml");
            idleTime = -1;
        }
    }
    hud->SetPostRenderCallback(FtdPostRenderCallback);

    if (introTime >= 0) {
        // True only in the frame where the clock crosses 0.5 seconds, so the slide-in starts once,
        // and not for a level that has already ended.
        if (introTime <= 0.5 && introTime + dt > 0.5 && !ended) hud->StartShiftIn(-1);
        introTime += dt;
        if (introTime > 1.5) {
            // A negative value switches the intro off until LoadLayout sets the clock back to 0.
            introTime = -1;
            if (!hint && level == 1 && !ended) OpenHint("Hints\\hog_find_the_difference.xml");
        }
    }
}
