// PellickApp.cpp: the screen state machine (logo, loading, game) and the first frame's volume set-up.
#include "app/PellickApp.h"

#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/SoundSystem.h"

CPellickApp* g_app = nullptr;

CPellickApp::CPellickApp() = default;

CPellickApp::~CPellickApp() {
    if (g_updatingObjects) g_updatingObjects->Remove(&volumeSetter);
}

bool CPellickApp::UpdateScreen(float dt) {
    switch (screenState) {
    case SCREEN_LOGO:
        if (!logoGUI.active) {
            loadingGUI.Start();
            screenState = SCREEN_LOADING;
        }
        break;
    case SCREEN_LOADING:
        if (!loadingGUI.active) {
            screenState = SCREEN_GAME;
            if (g_soundSystem) g_soundSystem->ApplyVolumes();
            gameGUI.Start();
        }
        break;
    default:
        break;
    }
    return false;
}

void CPellickApp::CSoundVolumeSetter::Update(float dt) {
    // The music volume passes through 0 % and 1 % before the settings' value applies, as the game always
    // did on its first frame.
    if (g_soundSystem) {
        g_soundSystem->SetVolumes(0);
        g_soundSystem->SetVolumes(1);
        g_soundSystem->ApplyVolumes();
    }
    if (g_updatingObjects) g_updatingObjects->Remove(this);
}
