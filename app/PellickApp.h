// PellickApp.h: the application object (g_app) and its screen state machine: logo, loading, game.
//
// The shell's own object: it owns the three screens (gui/ and city/), so it lives at the top, in app/.
#pragma once

#include "city/GameGUI.h"
#include "gui/GUICommandSink.h"
#include "gui/LoadingGUI.h"
#include "gui/LogoGUI.h"
#include "runtime/UpdatingObjectList.h"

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

// Created and deleted by the shell (app/Shell.cpp).
extern CPellickApp* g_app;
