// WidgetManager.h: the one live main window and the windows replaced this frame (g_widgetManager).
//
// Created at start-up step 8 and deleted at shut-down step 2 by the shell. The frame hands it every input
// event the settings did not take, updates the current window's widgets once, and at the frame's end
// deletes the windows replaced meanwhile, so a screen that opens the next window from inside a command
// or an update keeps the old one alive (and undrawn) until then. There are no modal windows and no
// transitions between windows.
#pragma once

#include <vector>

#include "engine/hge.h"

class CWidgetMainWnd;
class CGUICommandSink;

class CWidgetManager {
public:
    CWidgetManager() = default;
    // Deletes every window still held.
    ~CWidgetManager();
    CWidgetManager(const CWidgetManager&) = delete;
    CWidgetManager& operator=(const CWidgetManager&) = delete;

    // To the current window; false when there is none.
    bool OnInputEvent(const hgeInputEvent& event);
    void Update(float dt);
    // The current window joins the retired ones; no window is current afterwards. Without a current
    // window nothing is queued.
    void PushMainWindow();
    // Retires the current window and makes a new one current from the layout file; the sink is set only
    // when the layout loaded. On failure the new window stays current, without a sink, with what it read.
    bool OpenMainWindow(const char* path, CGUICommandSink* sink);
    // Clears and deletes the retired windows, in order.
    void DestroyPushedWindows();
    // After a screen-mode change.
    void Relayout();
    // The retired windows, then the current one; nothing is left.
    void CloseAll();

    CWidgetMainWnd* current = nullptr;
    std::vector<CWidgetMainWnd*> retired;

private:
    static void DestroyWindow(CWidgetMainWnd* window);
};
