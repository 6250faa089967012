// ScenarioHost.cpp: which scenario runs, what it locks, what its end asks of the menu; the play rule.
#include "city/ScenarioHost.h"

#include "city/Buildings.h"
#include "city/City.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"

CScenarioHost::CScenarioHost() { dialog.advanced = true; }

void CScenarioHost::Show(const char* file, int kind) {
    if (g_city && g_city->buildingAppearing) return;
    dialog.Load(file);
    type = kind;
    PassInputWhileUsable();
}

void CScenarioHost::Update(double dt) {
    if (!dialog.running) return;
    if (dialog.finished) {
        RecordEndedType();
        dialog.finished = false;
        dialog.running = false;
        type = 0;
        return;
    }
    dialog.Step(dt);
    PassInputWhileUsable();
}

void CScenarioHost::PassInputWhileUsable() {
    // While the city menu may be used the scene lets every press outside its own controls through to it.
    if (dialog.set && (type == 1 || type == 2)) dialog.set->passesInput = CanInteract() ? 1 : 0;
}

void CScenarioHost::RecordEndedType() {
    switch (type) {
    case 1: beginEnded = true; break;
    case 2: needBuildCalendarEnded = true; break;
    case 3: clickCalendarEnded = true; break;
    case 4: helpPageEnded = true; break;
    case 5:
        if (dialog.lastId == 11) moreChallengeEnded = true;
        break;
    case 6:
        if (dialog.lastId == 16) helpPageEnded = true;
        break;
    default: break;
    }
}

bool CScenarioHost::CanInteract() const {
    switch (type) {
    case 0: return !dialog.running;
    case 1: return dialog.index > 30;
    case 3: case 4: case 5: case 6: return false;
    default: return true;
    }
}

bool CScenarioHost::TakeAdvanced() {
    const bool was = dialog.advanced;
    dialog.advanced = false;
    return was;
}

bool CScenarioHost::PlayAllowed() {
    auto built = [](int b) { return g_profiles && g_profiles->GetBuilding(b) != 0; };
    if (built(30)) return true;
    const int coins = g_profiles ? g_profiles->GetCoins() : 0;
    int builtCount = 0;
    for (int b = 1; b <= 29; ++b) builtCount += built(b) ? 1 : 0;
    const bool saving = coins > 250 || (builtCount >= 28 && coins > 179);
    // Coins hold Play back only while they can buy something: a player saving for a dearer building has
    // to play on, or the town could never be finished.
    return !saving || !(g_buildings && g_buildings->CanBuyAny(coins));
}
