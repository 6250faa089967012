// Dialog.cpp: the scenario player's actions, the wait rule, the city commands and the fireworks.
#include "city/Dialog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "city/City.h"
#include "city/SmallGhosts.h"
#include "gui/DeferredDelete.h"
#include "media/ParticleSystem.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"
#include "runtime/Xml.h"

namespace {

// Plays one scripted scene at a time. Load reads the file twice, as a picture set and as a list of
// actions, and Step then works through the list by index. A timed action runs once the elapsed
// time passes its own; a wait ends only through OnMessage, fed by the scene's items or by Step
// when RunCommand reports a city command done. City commands keep their progress in g_city's
// fields, so one wait can span many steps. Finish drops the scene after the last action.
int RandomInt(int from, int to) { return g_hge ? g_hge->Random_Int(from, to) : from; }
double RandomFloat(double from, double to) {
    return g_hge ? g_hge->Random_Float(static_cast<float>(from), static_cast<float>(to)) : from;
}

// A missing or unknown type counts as a fade-in.
int ActionType(const char* text) {
    if (!text) return CDialog::ActionFadeIn;
    if (!std::strcmp(text, "fadeout")) return CDialog::ActionFadeOut;
    if (!std::strcmp(text, "wait")) return CDialog::ActionWait;
    if (!std::strcmp(text, "cycle")) return CDialog::ActionCycle;
    return CDialog::ActionFadeIn;
}

}  // namespace

CDialog::~CDialog() { DropSet(); }

// The set is handed over for later deletion because Finish can run inside a message this very set
// is sending. Clearing the pointer first makes OnMessage ignore whatever the old set still
// reports.
void CDialog::DropSet() {
    CPicturesSet* gone = set;
    set = nullptr;
    CDeferredDelete::Delete(gone);
}

// Keep this list equal to the cases of RunCommand: Step asks here first, so an id left out would
// wait for a button instead of running.
bool CDialog::IsCommand(int id) {
    switch (id) {
    case 500: case 501: case 502: case 503: case 504: case 505: case 506: case 507: case 508:
    case 560: case 561: case 585: case 764: case 765: case 838: case 839:
        return true;
    default: return false;
    }
}

int CDialog::ParseActions(const char* text, size_t size, CScenarioAction* out, int max) {
    TiXmlDocument doc;
    if (!text || !ParseXml(doc, text, size)) return 0;
    int n = 0;
    for (const TiXmlElement* top = doc.FirstChildElement(); top; top = top->NextSiblingElement()) {
        // The same file also holds the picture set, so other top-level elements are passed over.
        // Several "Scenary" elements would add up to one list.
        if (std::strcmp(top->Value(), "Scenary") != 0) continue;
        for (const TiXmlElement* a = top->FirstChildElement(); a; a = a->NextSiblingElement()) {
            if (std::strcmp(a->Value(), "Action") != 0) continue;
            // A longer list than the player holds is cut at its capacity.
            if (n >= max) return n;
            CScenarioAction action;
            action.type = ActionType(a->Attribute("type"));
            XmlQueryDouble(a, "time", &action.time);
            XmlQueryInt(a, "id", &action.id);
            out[n++] = action;
        }
    }
    return n;
}

// With the timer at 0, the first fireworks step launches at once.
void CDialog::ResetFireworks() {
    fireworksOn = false;
    for (CFireworkSlot& slot : fireworks) slot = CFireworkSlot{};
    fireworkTimer = 0;
}

void CDialog::Load(const char* file) {
    for (CScenarioAction& a : actions) a = CScenarioAction{};
    // The scene before goes with everything it started in the city.
    DropSet();
    ResetFireworks();
    if (g_city) {
        g_city->winterState = 0;
        g_city->winterTime = 0;
        g_city->panState = 0;
    }
    set = new CPicturesSet(this);
    set->Load(file);
    set->Show();
    running = true;
    time = 0;
    finished = false;
    count = 0;
    index = 0;
    // Without text the count stays 0, and the first Step finishes the scene.
    if (char* text = CResourceCache::LoadTextFile(file)) {
        count = ParseActions(text, std::strlen(text), actions, MaxActions);
        std::free(text);
    }
    advanced = true;
    lastId = 0;
    if (g_soundSystem) {
        hintSample = g_soundSystem->GetSample("hint_appears.ogg");
        fireworkSamples[0] = g_soundSystem->GetSample("city_firework_1.ogg");
        fireworkSamples[1] = g_soundSystem->GetSample("city_firework_2.ogg");
        fireworkSamples[2] = g_soundSystem->GetSample("city_firework_3.ogg");
    }
}

// running stays true; finished is what stops Step and OnMessage from here on.
void CDialog::Finish() {
    fireworksOn = false;
    finished = true;
    DropSet();
}

// The time is not reset here, so time spent waiting counts toward the next timed action: after a
// wait of 5 seconds, an action with time 1 runs on the next step.
void CDialog::Accept(int id) {
    index += 1;
    lastId = id;
    advanced = true;
    if (g_city) g_city->panTimer = 0;
    if (index >= count) Finish();
}

int CDialog::OnMessage(int id, CPicturesSet* source) {
    // Step passes the set itself as the source for finished commands, so they meet the same test
    // as the scene's own messages.
    if (!running || finished || !source || source != set || index < 0 || index >= count) return 0;
    const CScenarioAction& action = actions[index];
    if (action.type != ActionWait) return 0;
    const int awaited = action.id;
    bool accepted = false;
    if (awaited == 0) {
        // Any answer of the player; the scene's own fade reports are no answer.
        accepted = id != CPicturesSet::FadedOutId && id != CPicturesSet::FadedInId;
    } else if (id == awaited) {
        accepted = true;
    } else if (awaited == 34 && id == 33) {
        accepted = true;
        // Answering 33 to a wait for 34 turns each action on 33 into a fade-in, whatever its type
        // was. A later wait on 33 then passes by time and no longer holds the script.
        for (int i = 0; i < count; ++i) {
            if (actions[i].id == 33) actions[i].type = ActionFadeIn;
        }
    } else if (awaited == 15 && id == 16) {
        // 16 answers a wait for 15 as well, with no change to the list; lastId keeps the id that
        // really came.
        accepted = true;
    }
    if (accepted) Accept(id);
    return 0;
}

// An action that does nothing here still takes its time and its place in the list, since Step
// moves on regardless.
void CDialog::RunTimedAction(const CScenarioAction& action) {
    if (action.skip || !set || action.id == 0) return;
    const int id = action.id;
    CPictureItem* item = set->FindItem(id);
    const bool ghost = item && item->kind == PIK_Ghost;
    if (action.type == ActionFadeIn) {
        double seconds = 0.2;
        if (700 <= id && id <= 705) seconds = 1.5;
        if (ghost) {
            if (g_smallGhosts) {
                if (CSmallGhost* g = g_smallGhosts->Ghost(item->ghostIndex)) g->PickNextState();
            }
            seconds = 1.0;
        }
        set->FadeInItem(id, seconds);
        // A sample still sounding is left alone, so fade-ins close together share one hint sound.
        if (!IsSamplePlaying(hintSample)) PlaySample(hintSample);
    } else if (action.type == ActionFadeOut) {
        double seconds = 0.2;
        if (700 <= id && id <= 705) seconds = 3.0;
        if (ghost) seconds = 1.0;
        set->FadeOutItem(id, seconds);
        // 700 and 701 only fade; 702 to 705 also move, and need the item for its own x.
        if (702 <= id && id <= 705 && item) set->SetItemMoveRange(id, 0, item->x, item->x, 5, 606, 0, item->x, 606);
    }
}

// Called on each step while its wait is current. Returning true ends the wait, so a command that
// takes time returns false until its state says it is done.
bool CDialog::RunCommand(int id, double dt) {
    CCity* city = g_city;
    // Every command acts on the city; without one there is nothing to wait for.
    if (!city) return true;
    // Starts a transition from rest (0), then holds the script until the state reads 10. Putting
    // 10 back to 0 is what lets a later season command start.
    auto season = [&](int target) {
        if (city->transitionState == 0) {
            city->transitionState = 1;
            city->targetSeason = target;
        } else if (city->transitionState == 10) {
            city->transitionState = 0;
            return true;
        }
        return false;
    };
    switch (id) {
    case 500: return season(1);
    case 504: return season(2);
    case 505: return season(3);
    case 501:
        city->SetClouds(false);
        if (g_profiles) g_profiles->SetClouds(1);
        return true;
    case 502:
        city->SetClouds(true);
        // ShowWeather reads the stored 2 as drifting clouds; a stored 1 drifts only if building 10
        // stands.
        if (g_profiles) g_profiles->SetClouds(2);
        return true;
    case 503: {
        CPictureItem* item = set ? set->FindItem(1) : nullptr;
        if (!item) return true;
        // The start is limited to the first half second, so a sound that ends during the flight is
        // not begun again.
        if (time < 0.5 && !IsSamplePlaying(city->ghostWindSample)) PlaySample(city->ghostWindSample);
        // The speed grows with time: 120 pixels per second after one second, 240 after two. From x
        // 0 and time 0 the item passes 1024 after about 4.1 seconds.
        item->x += 120 * time * dt;
        return item->x > 1024;
    }
    case 506: city->FireBoilerEffect(); return true;
    // The winter sequence, one stage per winterState: snow for 3 seconds, the change to season 4
    // for 3 more, a scroll, then the fireworks.
    case 507:
        switch (city->winterState) {
        case 0:
            city->winterState = 1;
            city->winterTime = 0;
            if (g_profiles) {
                g_profiles->SetSnow(1);
                g_profiles->SetRain(0);
                g_profiles->SetFog(0);
                g_profiles->SetLeaves(0);
            }
            city->SetRain(false);
            city->SetSnow(true);
            city->SetLeaves(false);
            city->SetFog(false);
            return false;
        case 1:
            city->winterTime += dt;
            if (city->winterTime > 3) {
                city->transitionState = 1;
                city->targetSeason = 4;
                city->winterState = 2;
                city->winterTime = 0;
            }
            return false;
        case 2:
            city->winterTime += dt;
            // Acknowledges the finished transition, as the season commands do.
            if (city->transitionState == 10) city->transitionState = 0;
            if (city->winterTime > 3) {
                city->winterState = 3;
                city->ScrollTo(3000, 0);
                city->winterTime = 0;
            }
            return false;
        default:
            // Holds until autoState is 0. The fireworks then outlast this command: Step keeps them
            // going through the following actions until Finish or Load.
            if (city->autoState != 0) return false;
            fireworksOn = true;
            if (set) {
                if (CPictureItem* a = set->FindItem(1)) a->x = 404, a->y = 324;
                if (CPictureItem* b = set->FindItem(2)) b->x = 620, b->y = 324;
            }
            city->winterState = 0;
            return true;
        }
    case 508:
        city->SetFog(true);
        city->SetRain(true);
        if (g_profiles) {
            g_profiles->SetRain(1);
            g_profiles->SetFog(1);
        }
        return true;
    // Completes at once, so the script goes on while the view scrolls.
    case 560: city->ScrollTo(890, 0); return true;
    case 561:
        city->SetRainbow(true, true);
        if (g_profiles) g_profiles->SetRainbow(1);
        return true;
    case 585:
        city->SetRain(false);
        city->SetFog(false);
        city->SetRainbow(false, false);
        if (g_profiles) {
            g_profiles->SetRain(0);
            g_profiles->SetFog(0);
            g_profiles->SetRainbow(0);
        }
        return true;
    case 764:
        // The pan completes the wait itself (764 from the city).
        if (city->panState == 0) city->panState = 1;
        return false;
    case 765:
        if (city->panState == 3) city->panState = 4;
        // Without a pan to stop there is no 765 to come.
        return city->panState == 0;
    case 838:
        city->SetRain(false);
        city->SetFog(false);
        if (g_profiles) {
            g_profiles->SetRain(0);
            g_profiles->SetFog(0);
        }
        return true;
    case 839:
        city->SetRain(true);
        if (g_profiles) g_profiles->SetRain(1);
        return true;
    default: return false;
    }
}

void CDialog::Step(double dt) {
    if (!running || finished) return;
    if (index >= count) {
        Finish();
        return;
    }
    time += dt;
    if (fireworksOn) StepFireworks(dt);
    const CScenarioAction action = actions[index];
    if (action.type == ActionWait) {
        if (IsCommand(action.id) && RunCommand(action.id, dt)) OnMessage(action.id, set);
        return;
    }
    // At most one timed action runs per step, because the time restarts from 0 and any surplus is
    // dropped.
    if (time <= action.time) return;
    time = 0;
    RunTimedAction(action);
    index += 1;
    advanced = true;
    // A cycle entry right after a timed action sends the script to its first action at once,
    // without waiting for the entry's own time.
    if (index < count && actions[index].type == ActionCycle) index = 0;
    if (index >= count) Finish();
}

// ---------------------------------------------------------------- fireworks

bool CDialog::EffectAlive(int itemId) {
    CPictureItem* item = set ? set->FindItem(itemId) : nullptr;
    CParticleSystem* ps = item ? item->Particles() : nullptr;
    return ps && !ps->IsDead();
}

void CDialog::StepFireworks(double dt) {
    if (!set) return;
    // The sky dims behind the fireworks: the two veils stop short of full.
    for (auto [id, limit] : {std::pair{8, 0.25}, std::pair{7, 0.7}}) {
        if (CPictureItem* veil = set->FindItem(id); veil && veil->alpha > limit) {
            veil->alpha = veil->anim.value = limit;
            veil->anim.fadeDuration = 0;
        }
    }
    fireworkTimer -= dt;
    if (fireworkTimer <= 0) {
        fireworkTimer = RandomFloat(0.2, 0.5);
        for (CFireworkSlot& slot : fireworks) {
            // A slot is free again once its three delays have run out and its three effects have
            // died.
            bool free = !slot.used;
            if (!free) {
                free = true;
                for (int k = 0; k < 3; ++k) free = free && slot.delays[k] == 0 && !EffectAlive(slot.itemIds[k]);
            }
            if (!free) continue;
            const int g = RandomInt(0, 5);
            // Six groups of three items: a draw of 3 gives 50, 51 and 52.
            const int first = 10 * (g + 2);
            // The drawn group is still playing: give up this pass and draw again on the next step.
            if (EffectAlive(first) || EffectAlive(first + 1) || EffectAlive(first + 2)) {
                fireworkTimer = 0;
                break;
            }
            // An angle from -135 to -45 degrees points upward, as y grows downward. Straight up
            // with r 600 gives the point (512, 100).
            const double a = RandomFloat(-2.356194496154785, -0.7853981852531433);
            const double r = RandomFloat(550, 650);
            const double px = 512 + r * std::cos(a), py = 700 + r * std::sin(a);
            // A delay of 0 means nothing is pending, so even the first effect needs a small
            // positive one.
            static const double delays[3] = {0.01, 0.1, 0.6};
            slot.used = true;
            for (int k = 0; k < 3; ++k) {
                slot.itemIds[k] = first + k;
                slot.delays[k] = delays[k];
                if (CPictureItem* item = set->FindItem(first + k)) item->x = px, item->y = py;
            }
            int sample = RandomInt(0, 2);
            // Half the draws of the third sample are drawn again between the other two, leaving it
            // 1 in 6 against 5 in 12 for each of them.
            if (sample == 2 && RandomInt(0, 1) != 0) sample = RandomInt(0, 1);
            PlaySample(fireworkSamples[sample]);
        }
    }
    for (CFireworkSlot& slot : fireworks) {
        for (int k = 0; k < 3; ++k) {
            if (slot.delays[k] <= 0) continue;
            slot.delays[k] -= dt;
            if (slot.delays[k] <= 0) {
                // Exactly 0, because the test for a free slot compares with 0.
                slot.delays[k] = 0;
                set->FireItemEffect(slot.itemIds[k]);
            }
        }
    }
}
