// LogoGUI.cpp: opening the logo window and ending the screen.
#include "gui/LogoGUI.h"

#include "gui/LogoWidget.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/Settings.h"

void CLogoGUI::Start() {
    if (!g_widgetManager) return;
    g_widgetManager->PushMainWindow();
    CWidgetMainWnd* window = new CWidgetMainWnd;
    g_widgetManager->current = window;
    window->Load(LayoutName);  // without the layout the window stays current and empty
    window->sink = this;
    active = true;

    CLogoWidget* widget = new CLogoWidget(window);
    widget->Init();
    widget->id = 100;
    widget->z = 100;
    widget->x = 0;
    widget->y = 0;
    widget->w = g_settings ? g_settings->videoW : 1024;
    widget->h = g_settings ? g_settings->videoH : 768;
    window->AddWidget(widget);
}

int CLogoGUI::OnCommand(int, int widgetId, int, CWidgetWnd*) {
    if (widgetId != 100 && widgetId != 1001) return 0;
    CWidgetWnd* window = g_widgetManager ? g_widgetManager->current : nullptr;
    const CLogoWidget* logo = window ? dynamic_cast<const CLogoWidget*>(window->FindWidget(100)) : nullptr;
    // Nothing ends the screen while the first picture fades in; the widget itself never asks then.
    if (!logo || logo->phase != CLogoWidget::PHASE_IMAGE_IN) active = false;
    return 0;
}
