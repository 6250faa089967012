// WidgetManager.cpp: routing to the current window and the windows' lifetime.
#include "gui/WidgetManager.h"

#include "gui/DeferredDelete.h"
#include "gui/WidgetMainWnd.h"

CWidgetManager::~CWidgetManager() { CloseAll(); }

bool CWidgetManager::OnInputEvent(const hgeInputEvent& event) {
    if (!current) return false;
    current->OnInputEvent(event);
    return true;
}

void CWidgetManager::Update(float dt) {
    if (current) current->UpdateWidgets(dt, true);
}

void CWidgetManager::PushMainWindow() {
    if (!current) return;
    retired.push_back(current);
    current = nullptr;
}

bool CWidgetManager::OpenMainWindow(const char* path, CGUICommandSink* sink) {
    PushMainWindow();
    current = new CWidgetMainWnd;
    if (!current->Load(path)) return false;
    current->sink = sink;
    return true;
}

// Clearing first deletes the window's widgets while the window is still whole, so a game screen that its
// widget deletes can still remove its own picture sets from it.
void CWidgetManager::DestroyWindow(CWidgetMainWnd* window) {
    window->Clear();
    CDeferredDelete::Delete(window);
}

void CWidgetManager::DestroyPushedWindows() {
    // A window retired while these are deleted waits for the next frame.
    std::vector<CWidgetMainWnd*> windows;
    windows.swap(retired);
    for (CWidgetMainWnd* window : windows) DestroyWindow(window);
}

void CWidgetManager::Relayout() {
    if (current) current->Layout();
}

void CWidgetManager::CloseAll() {
    DestroyPushedWindows();
    if (current) DestroyWindow(current);
    current = nullptr;
}
