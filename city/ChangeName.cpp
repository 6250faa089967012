// ChangeName.cpp: the player list's slots, buttons and sub-dialogs.
#include "city/ChangeName.h"

#include <cstdio>
#include <cstring>

#include "city/EnterName.h"
#include "gui/DeferredDelete.h"
#include "runtime/Globals.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"

namespace {

// Clears the pointer first and leaves the deletion to CDeferredDelete. Some calls come from a
// message sent by the very object being dropped, so deleting it on the spot would free it while
// its own code still runs.
template <class T>
void Drop(T*& object) {
    T* gone = object;
    object = nullptr;
    CDeferredDelete::Delete(gone);
}

int Count() { return g_profiles ? g_profiles->GetCount() : 0; }

std::string NameOf(int index) {
    const CProfile* p = g_profiles ? g_profiles->GetProfile(index) : nullptr;
    char name[100];
    std::snprintf(name, sizeof name, "%.99s", p ? p->name.c_str() : "");
    return name;
}

// Puts the selected player in the last of the five slots: selected 7 gives 3, so the rows show
// players 3 to 7.
int FirstVisibleFor(int selected) { return selected > 4 ? selected - 4 : 0; }

}  // namespace

CChangeName::~CChangeName() {
    Drop(set);
    Drop(enterName);
    Drop(infoSet);
    Drop(confirmSet);
}

CPicturesSet* CChangeName::OpenSet(const char* file) {
    CPicturesSet* s = new CPicturesSet(this);
    s->Load(file);
    s->Show();
    return s;
}

bool CChangeName::ValidSelection() const { return selected >= 0 && selected < Count(); }

void CChangeName::Show(CMessage* listener) {
    owner = listener;
    set = OpenSet(ListFile);
    firstVisible = 0;
    selected = g_profiles ? g_profiles->GetActiveIndex() : -1;
    if (selected > 4) firstVisible = selected - 4;
    std::snprintf(nameAtOpen, sizeof nameAtOpen, "%.99s", g_profiles ? g_profiles->GetActiveName().c_str() : "");
    deleted = changed = false;
    FillSlots();
}

// Blanks every slot, then fills from firstVisible. The selected row's button is off and its
// slotProfile stays -1. With 7 players, firstVisible 2 and selected 4, slotProfile is 2, 3, -1, 5,
// 6; ITEM_DOWN is off because 2 is not below 7 - 5.
void CChangeName::FillSlots() {
    if (!set) return;
    for (int s = 0; s < Slots; ++s) {
        set->SetItemText(ITEM_NAME0 + s, " ");
        set->SetItemActive(ITEM_BUTTON0 + s, true);
        slotProfile[s] = -1;
    }
    for (int s = 0, p = firstVisible; s < Slots && p < Count(); ++s, ++p) {
        set->SetItemText(ITEM_NAME0 + s, NameOf(p).c_str());
        if (p == selected) {
            set->SetItemActive(ITEM_BUTTON0 + s, false);
        } else {
            set->SetItemActive(ITEM_BUTTON0 + s, true);
            slotProfile[s] = p;
        }
    }
    set->SetItemActive(ITEM_UP, firstVisible > 0);
    set->SetItemActive(ITEM_DOWN, firstVisible < Count() - Slots);
}

void CChangeName::OnListMessage(int id) {
    // While a sub-dialog is open the list waits for it.
    if ((enterName || confirmSet || infoSet) && id != CPicturesSet::FadedOutId) return;
    if (id >= ITEM_BUTTON0 && id < ITEM_BUTTON0 + Slots) {
        // A slot holding -1 is empty or already selected, so a press on it leaves the selection
        // alone.
        if (slotProfile[id - ITEM_BUTTON0] >= 0) selected = slotProfile[id - ITEM_BUTTON0];
        FillSlots();
        return;
    }
    switch (id) {
    case ITEM_CHOOSE:
        // ValidSelection also proves that g_profiles exists, as Count is 0 without it.
        if (ValidSelection()) {
            g_profiles->SelectProfile(selected);
            set->Hide();
        }
        break;
    case ITEM_CLOSE: set->Hide(); break;
    case ITEM_NEW:
        enterName = new CEnterName;
        enterName->Show(this, false);
        break;
    case ITEM_DELETE:
        if (!ValidSelection()) break;
        if (Count() == 1) {
            infoSet = OpenSet(CannotDeleteFile);
        } else {
            confirmSet = OpenSet(ConfirmFile);
            confirmSet->SetItemText(10, NameOf(selected).c_str());
        }
        break;
    case ITEM_UP:
    case ITEM_DOWN:
        if (id == ITEM_UP && firstVisible > 0) --firstVisible;
        if (id == ITEM_DOWN && firstVisible < Count() - Slots) ++firstVisible;
        FillSlots();
        break;
    case CPicturesSet::FadedOutId:
        // changed must be settled before the owner is told, since the owner reads it and may then
        // delete this list; no member is touched after that call.
        changed = deleted || (g_profiles && g_profiles->GetActiveName() != nameAtOpen);
        if (owner) owner->OnMessage(MSG_CLOSED, nullptr);
        break;
    default:
        break;
    }
}

void CChangeName::OnConfirmMessage(int id) {
    switch (id) {
    case 1: {
        if (!g_profiles || !ValidSelection()) break;
        const int active = g_profiles->GetActiveIndex();
        // The active player moves to the one before while the indexes still match the list. Index
        // 0 has none before it and is left as it is.
        if (active == selected && active > 0) g_profiles->SelectProfile(active - 1);
        g_profiles->DeleteProfile(selected);
        // Deleting the last row leaves the selection past the end: selected 3 of 4 becomes 2 of 3.
        if (!ValidSelection()) selected = Count() - 1;
        firstVisible = FirstVisibleFor(selected);
        FillSlots();
        deleted = true;
        confirmSet->Hide();
        break;
    }
    case 2: confirmSet->Hide(); break;
    case CPicturesSet::FadedOutId: Drop(confirmSet); break;
    default: break;
    }
}

void CChangeName::OnNameEntered() {
    if (!enterName) return;
    if (enterName->confirmed && g_profiles) {
        bool exact = false;
        // The comparison is exact, so names that differ only in case count as different players.
        for (int i = 0; i < Count(); ++i) exact = exact || NameOf(i) == enterName->name;
        if (exact) {
            Drop(enterName);
            infoSet = OpenSet(AlreadyFile);
            return;
        }
        g_profiles->AddProfile(enterName->name, false);
        // Relies on AddProfile putting the new player at the end of the list.
        selected = Count() - 1;
        firstVisible = FirstVisibleFor(selected);
        FillSlots();
    }
    Drop(enterName);
}

// A null source means the name dialog; picture sets pass themselves. Drop clears the member at
// once, so a late message from a dropped set matches no branch.
int CChangeName::OnMessage(int id, CPicturesSet* source) {
    if (!source) {
        if (id == CEnterName::MSG_NAME_ENTERED) OnNameEntered();
    } else if (source == set) {
        OnListMessage(id);
    } else if (source == confirmSet) {
        OnConfirmMessage(id);
    } else if (source == infoSet) {
        if (id == 2) infoSet->Hide();
        else if (id == CPicturesSet::FadedOutId) Drop(infoSet);
    }
    return 0;
}

void CChangeName::OnChar(int key, int chr) {
    if (enterName) enterName->OnChar(key, chr);
}

void CChangeName::Update(double dt) {
    if (enterName) enterName->UpdateCaret(dt);
}
