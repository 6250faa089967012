// PopupWayOut.cpp: the full-screen close item and the Esc key of a broken pop-up.
#include "gui/PopupWayOut.h"

#include <cstdio>
#include <string>

#include "gui/PicturesSet.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "platform/MessageBox.h"
#include "runtime/Globals.h"

CPopupEscape::CPopupEscape(CMessage* listener, CPicturesSet* set, int closeId)
    : set(set), listener_(listener), closeId_(closeId) {
    // Set before AddWidget, so the window does not list the widget without its mark. Without a
    // current window it stays unlisted.
    keptByCreator = true;
    if (g_widgetManager && g_widgetManager->current) g_widgetManager->current->AddWidget(this);
}

void CPopupEscape::OnKeyDown(int key, int) {
    // The set is read when the key comes, so the message names the one last assigned.
    if (key == HGEK_ESCAPE && listener_) listener_->OnMessage(closeId_, set);
}

bool EnsureWayOut(CMessage* listener, CPicturesSet* set, int closeId, CPopupEscape*& escape) {
    if (!set || set->FindItem(closeId)) return false;
    set->AddTouch(closeId, -10000, -10000, 10000, 10000);
    // Reuse changes only the set: the listener and close id given to the first call stay.
    if (escape) escape->set = set;
    else escape = new CPopupEscape(listener, set, closeId);
    return true;
}

bool LoadWithWayOut(CMessage* listener, CPicturesSet* set, const char* file, int closeId, CPopupEscape*& escape) {
    if (!set) return false;
    const bool loaded = set->Load(file);
    // EnsureWayOut runs while the arguments are evaluated, so the way out is in place before any
    // message box opens.
    ReportWayOut(file, loaded, closeId, EnsureWayOut(listener, set, closeId, escape));
    return loaded;
}

void ReportWayOut(const char* file, bool loaded, int closeId, bool wayOut) {
    if (!loaded) {
        // Builds a string from file, which therefore must not be null.
        const std::string text = "\"" + std::string(file) + "\" is missing or damaged: a click or Esc leaves it.";
        plat::ShowMessageBox(text.c_str(), "Quillmoor3", plat::MB_ICONERROR);
    } else if (wayOut) {
        std::fprintf(stderr, "Quillmoor3: \"%s\" has no item %d: a click or Esc leaves it.\n", file, closeId);
    }
}
