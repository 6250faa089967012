// Dialog.h: the scenario player (CDialog): one scripted scene of the city at a time.
//
// A scenario file is a picture-set file (characters, speech bubbles, buttons) that also lists actions
// under "Scenary": timed fade-ins and fade-outs of its items, waits for one of its buttons, and waits on
// city commands (a season change, weather, the camera pan, the winter sequence with its fireworks). The
// player runs them in order and deletes its scene after the last one.
//
// Safety: at most 100 actions are kept (the rest of a longer file is dropped); the action list is never
// read at or past its count, so an empty file ends on its first step and a file ending on a wait ends on
// the answer. A command on an item the scene lacks completes rather than holding the script, and the
// fireworks pass over missing effects. Loading a scenario drops the previous scene, stops the fireworks
// and takes the city's winter sequence and pan back to rest.
#pragma once

#include "gui/PicturesSet.h"

class CSoundSample;

struct CScenarioAction {
    int skip = 0;  // nonzero: a timed action that does nothing
    int id = 0;
    int type = 0;
    double time = 0;
};

class CDialog : public CMessage {
public:
    enum { ActionFadeIn = 0, ActionFadeOut = 1, ActionWait = 2, ActionCycle = 3 };
    static constexpr int MaxActions = 100;
    static constexpr int FireworkSlots = 10;

    CDialog() = default;
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    void Load(const char* file);
    void Step(double dt);
    // The wait rule: only while the current action is a wait, and only from this player's own scene.
    int OnMessage(int id, CPicturesSet* source) override;
    // Whether the id names a city command of a wait action.
    static bool IsCommand(int id);
    // The actions of a scenario file's text, at most max, in file order; the count.
    static int ParseActions(const char* text, size_t size, CScenarioAction* out, int max);

    CPicturesSet* set = nullptr;
    double time = 0;
    bool finished = false, running = false;
    CScenarioAction actions[MaxActions];
    int count = 0, index = 0;
    bool advanced = false;
    int lastId = 0;
    CSoundSample* hintSample = nullptr;
    CSoundSample* fireworkSamples[3] = {};
    bool fireworksOn = false;
    struct CFireworkSlot {
        bool used = false;
        int itemIds[3] = {};
        double delays[3] = {};
    };
    CFireworkSlot fireworks[FireworkSlots];
    double fireworkTimer = 0;

private:
    // Runs the command of the wait at the index; true once it has completed.
    bool RunCommand(int id, double dt);
    void RunTimedAction(const CScenarioAction& action);
    void Accept(int id);
    // The last action has passed: the fireworks stop and the scene goes.
    void Finish();
    void DropSet();
    void ResetFireworks();
    void StepFireworks(double dt);
    bool EffectAlive(int itemId);
};
