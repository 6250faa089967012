// PopupWayOut.h: the way out of a pop-up whose file is missing or lacks its close item.
//
// Such a pop-up shows nothing, or nothing to click, yet its picture set, the newest, takes the mouse from
// every set beneath it: the game would be stuck. EnsureWayOut gives the set a Touch item of the close id
// over the whole screen, so any click closes the pop-up, and a CPopupEscape, so Esc does.
#pragma once

#include "gui/Widget.h"

class CMessage;
class CPicturesSet;

// An invisible widget of the current window that hands Esc to a pop-up as its close item's message. The
// pop-up owns it (the window keeps it listed but does not delete it).
class CPopupEscape : public CWidget {
public:
    CPopupEscape(CMessage* listener, CPicturesSet* set, int closeId);
    void OnKeyDown(int key, int chr) override;
    void Render() override {}

    // The set the message names as its source; a pop-up that rebuilds its sets points it at the new one.
    CPicturesSet* set;

private:
    CMessage* listener_;
    int closeId_;
};

// When set has no item closeId: the full-screen Touch and, unless escape holds one already, a new
// CPopupEscape in escape (one that exists is pointed at set). True when the set needed them.
bool EnsureWayOut(CMessage* listener, CPicturesSet* set, int closeId, CPopupEscape*& escape);

// Loads a dialog's file into set and, when the file is missing, damaged or lacks closeId, gives the set
// its way out as EnsureWayOut does. A file that does not load is said on standard error and in the
// message box, one that lacks its close item on standard error. True when the file loaded.
bool LoadWithWayOut(CMessage* listener, CPicturesSet* set, const char* file, int closeId, CPopupEscape*& escape);
// What LoadWithWayOut says about a file that did not load (loaded false) or gave no closeId (wayOut).
void ReportWayOut(const char* file, bool loaded, int closeId, bool wayOut);
