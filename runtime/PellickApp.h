// PellickApp.h: the application object (g_app) and its screen state machine: logo, loading, game.
#pragma once

#include "gui/GUICommandSink.h"
#include "gui/LoadingGUI.h"
#include "gui/LogoGUI.h"
#include "runtime/UpdatingObjectList.h"

// The game screen plugs in here: until it arrives, an empty main window from "dialogs\game.txt".
class CGameGUI : public CGUICommandSink {
public:
    void Start();
    int OnCommand(int, int, int, CWidgetWnd*) override { return 0; }
};

class CPellickApp {
public:
    enum { SCREEN_LOGO = 0, SCREEN_LOADING = 1, SCREEN_GAME = 5 };

    // Sets the music and sample volumes on the first frame, then leaves the updating list.
    class CSoundVolumeSetter : public CUpdatingObject {
    public:
        void Update(float dt) override;
    };

    CPellickApp();
    ~CPellickApp();

    // At most one screen transition per frame. Always false.
    bool UpdateScreen(float dt);

    CSoundVolumeSetter volumeSetter;
    int screenState = SCREEN_LOGO;
    CLogoGUI logoGUI;
    CGameGUI gameGUI;
    CLoadingGUI loadingGUI;
};
