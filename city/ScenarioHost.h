// ScenarioHost.h: the menu's scenario host (CScenarioHost): the one scenario player of the game screen,
// which kind of scenario runs, whether the city menu may be used meanwhile, and the flags that the menu
// turns into follow-up dialogs when certain kinds end.
//
// Kinds (the type given to Show): 0 the building-ready scenes, calendar_ready and game_over (the city
// menu is locked while they run); 1 begin.xml (locked through its first 31 actions); 2
// need_build_calendar (the city menu stays usable: the scene lets presses outside its own buttons through
// to the menu); 3 click_calendar, 4 nixium_ready, 5 more_chalenge, 6 living_house2_ready (locked).
#pragma once

#include "city/Dialog.h"

class CScenarioHost {
public:
    CScenarioHost();

    // Ignored while a bought building is being scrolled to; replaces a running scenario.
    void Show(const char* file, int type);
    // Every frame while the city menu exists.
    void Update(double dt);
    void RecordEndedType();
    bool CanInteract() const;
    bool TakeAdvanced();
    bool Running() const { return dialog.running; }
    // The running scene (the pan fades its items 700 to 702); null for none.
    CPicturesSet* Set() const { return dialog.set; }
    // A message of the city to the running scene's wait (764, 765 and 1000 from the pan).
    void CityMessage(int id) { dialog.OnMessage(id, dialog.set); }
    // The play rule: building 30 built, or the coins held not yet owed to a building on offer.
    static bool PlayAllowed();

    CDialog dialog;
    bool beginEnded = false;
    bool needBuildCalendarEnded = false;
    bool clickCalendarEnded = false;
    bool moreChallengeEnded = false;
    bool helpPageEnded = false;
    int type = -1;

private:
    void PassInputWhileUsable();
};
