// EnterName.cpp: typing a name, the caret and the dialog's buttons.
#include "city/EnterName.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "media/BitmapFont.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"

namespace {

// Lets the player edit a proposed name and reports the result to an owner. Show opens the dialog,
// OnChar changes the name, and UpdateCaret redraws it after each key. Confirming or cancelling
// only starts the fade and sets hiding, which shuts out further typing and buttons; the owner
// hears once the set has faded out, when the name is final.
void CopyName(char (&to)[100], const char* from) { std::snprintf(to, sizeof to, "%.99s", from ? from : ""); }

}  // namespace

CEnterName::~CEnterName() {
    CPicturesSet* gone = set;
    set = nullptr;
    CDeferredDelete::Delete(gone);
}

bool CEnterName::IsNameChar(int c) {
    // Tested as an unsigned byte: a name is ASCII, and isalnum is only defined on those values.
    if (c <= 0 || c >= 128) return false;
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    // strchr would also match the terminating zero, which the range test above has already
    // excluded.
    return std::strchr(" !$&*+-.@", c) != nullptr;
}

void CEnterName::Show(CMessage* listener, bool firstName) {
    owner = listener;
    first = firstName;
    set = new CPicturesSet(this);
    set->Load(firstName ? FirstFile : NewFile);
    set->Show();
    CopyName(name, g_profiles ? g_profiles->MakeDefaultName().c_str() : "Player1");
    set->ReplaceItemText(ITEM_TEXT, display);
    UpdateCaret(0.1);
    caretTime = 0;
    replaceOnType = true;
    confirmed = false;
    hiding = false;
}

void CEnterName::Confirm() {
    if (name[0] == '\0') CopyName(name, g_profiles ? g_profiles->MakeDefaultName().c_str() : "Player1");
    confirmed = true;
    hiding = true;
    if (set) set->Hide();
    UpdateCaret(0);
}

void CEnterName::OnChar(int key, int chr) {
    if (hiding) return;
    int c = chr;
    // When chr gives no usable character, the key code stands in: the C key with Shift gives 'C'.
    if (!IsNameChar(c)) {
        if (key >= HGEK_A && key <= HGEK_Z) {
            c = 'a' + (key - HGEK_A);
            if (g_hge && g_hge->Input_GetKeyState(HGEK_SHIFT)) c = std::toupper(c);
        } else if (key == HGEK_MINUS) {
            c = '-';
        } else if (key == HGEK_PERIOD) {
            c = '.';
        }
    }
    if (key == HGEK_BACKSPACE || key == HGEK_DELETE) {
        const size_t n = std::strlen(name);
        if (n > 0) {
            name[n - 1] = '\0';
            // Deleting keeps the rest of the proposed name, so later typing adds to it.
            replaceOnType = false;
        }
    } else if (key == HGEK_ENTER) {
        Confirm();
        return;
    } else if (IsNameChar(c)) {
        const size_t n = std::strlen(name);
        // A space first keeps the proposal and is added to it: "Player1" becomes "Player1 ". A
        // full name takes no more, and an empty one takes no leading space.
        if (replaceOnType && c != ' ') {
            name[0] = static_cast<char>(c);
            name[1] = '\0';
            replaceOnType = false;
        } else if (n >= MaxNameLength) {
        } else if (n == 0 && c == ' ') {
        } else {
            name[n] = static_cast<char>(c);
            name[n + 1] = '\0';
            replaceOnType = false;
        }
    }
    UpdateCaret(0);
}

void CEnterName::UpdateCaret(double dt) {
    caretTime += dt;
    if (caretTime > 1.0) caretTime = 0;
    // The caret shows for the second half of each second.
    std::snprintf(display, sizeof display, "%.98s%c", name, caretTime > 0.5 ? '_' : ' ');
    if (!set) return;
    set->SetItemText(ITEM_TEXT, display);
    CPictureItem* text = set->FindItem(ITEM_TEXT);
    const CBitmapFont* font = text ? text->Font() : nullptr;
    // Measured without the caret, so the text does not shift as it blinks. A width of 100 puts x
    // at 464, centred on 514.
    const double w = font ? font->GetStringWidth(name, 1.0) : 0;
    set->SetItemPosition(ITEM_TEXT, 514 - w / 2, 303, -1, -1);
}

int CEnterName::OnMessage(int id, CPicturesSet*) {
    switch (id) {
    case ITEM_CONFIRM:
        if (!hiding) Confirm();
        break;
    // Cancelling leaves confirmed false, which is how the owner tells the two endings apart.
    case ITEM_CANCEL:
        if (!hiding) {
            hiding = true;
            if (set) set->Hide();
        }
        break;
    case CPicturesSet::FadedOutId:
        if (owner) owner->OnMessage(MSG_NAME_ENTERED, nullptr);
        break;
    default:
        break;
    }
    return 0;
}
