// PellickApp.h: the application object (g_app) and its screen state machine: logo, loading, game.
#pragma once

#include "runtime/UpdatingObjectList.h"

// The screens the state machine runs. Each reports itself inactive when it is done; the logo, loading and
// game screens plug in here as they arrive, until then each ends at once.
struct CScreenGUI {
    bool active = false;
    void Start() { active = false; }
};
using CLogoGUI = CScreenGUI;
using CLoadingGUI = CScreenGUI;
using CGameGUI = CScreenGUI;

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
