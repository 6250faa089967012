// PopupWayOut.cpp: the full-screen close item and the Esc key of a broken pop-up.
#include "gui/PopupWayOut.h"

#include "gui/PicturesSet.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"

CPopupEscape::CPopupEscape(CMessage* listener, CPicturesSet* set, int closeId)
    : set(set), listener_(listener), closeId_(closeId) {
    keptByCreator = true;
    if (g_widgetManager && g_widgetManager->current) g_widgetManager->current->AddWidget(this);
}

void CPopupEscape::OnKeyDown(int key, int) {
    if (key == HGEK_ESCAPE && listener_) listener_->OnMessage(closeId_, set);
}

bool EnsureWayOut(CMessage* listener, CPicturesSet* set, int closeId, CPopupEscape*& escape) {
    if (!set || set->FindItem(closeId)) return false;
    set->AddTouch(closeId, -10000, -10000, 10000, 10000);
    if (escape) escape->set = set;
    else escape = new CPopupEscape(listener, set, closeId);
    return true;
}
