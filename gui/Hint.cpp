// Hint.cpp: showing a hint, its closing and the message to its owner.
#include "gui/Hint.h"

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupWayOut.h"
#include "runtime/Globals.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

CHint::~CHint() {
    CDeferredDelete::Delete(escape_);
    // Owners delete a hint from inside its set's last message: the set goes once that message is over.
    CDeferredDelete::Delete(set);
}

int CHint::ClosingMessage(int kind) {
    switch (kind) {
    case 1: return 532;
    case 2: return 533;
    default: return 531;
    }
}

void CHint::Create(CMessage* ownerMessage, const char* file, int hintKind) {
    if (g_hge) g_hge->System_Log("hint %s creating", file ? file : "");
    kind = hintKind;
    owner = ownerMessage;
    set = new CPicturesSet(this, 1000);
    const bool loaded = file && set->Load(file);
    // A click anywhere closes a hint of kind 0. One whose file did not load shows nothing and would wait
    // for its owner while taking the mouse from every set beneath it: it closes on a click or Esc too.
    if (kind == 0 || !loaded) set->AddTouch(CLOSE_ITEM, -10000, -10000, 10000, 10000);
    if (!loaded) escape_ = new CPopupEscape(this, set, CLOSE_ITEM);
    set->Show(-1);
    if (kind == 0) {
        sound = g_soundSystem ? g_soundSystem->GetSample("hint_appears.ogg") : nullptr;
        PlaySample(sound);
    }
}

void CHint::Close() {
    if (set) set->Hide(-1);
}

int CHint::OnMessage(int id, CPicturesSet* source) {
    if (!set || source != set) return 0;
    if (id == CLOSE_ITEM) {
        set->Hide(-1);
    } else if (id == 10000 && owner) {
        owner->OnMessage(ClosingMessage(kind), nullptr);
    }
    return 0;
}
