// LoadingGUI.cpp: opening the loading window and ending the screen.
#include "gui/LoadingGUI.h"

#include "gui/LoadingScreenWidget.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

bool CLoadingGUI::Start(CResourceListTarget* target) {
    active = true;
    clickSound = g_soundSystem ? g_soundSystem->GetSample("mouse_click.ogg") : nullptr;
    if (g_hge) g_hge->System_SetStateBool(HGE_DONTSUSPEND, true);
    if (!g_widgetManager) return false;
    const bool loaded = g_widgetManager->OpenMainWindow(LayoutName, this);
    CWidgetMainWnd* window = g_widgetManager->current;
    // Without its layout the screen would never end: the window keeps this sink all the same.
    window->sink = this;
    CLoadingScreenWidget* widget = new CLoadingScreenWidget(window, target);
    widget->Init();
    window->AddWidget(widget);
    return loaded;
}

int CLoadingGUI::OnCommand(int, int widgetId, int event, CWidgetWnd*) {
    if (widgetId != 100 || event != 1) return 0;
    if (g_hge) g_hge->System_SetStateBool(HGE_DONTSUSPEND, false);
    active = false;
    PlaySample(clickSound);
    return 0;
}
