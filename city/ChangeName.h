// ChangeName.h: the player list (CChangeName): five names at a time with scrolling, choosing the active
// player, a new player through a CEnterName, deleting one after a confirmation.
//
// When the list has faded out its owner hears 172 and reads `changed` (the active player is another one,
// or a player was deleted) before it deletes the list. The list itself never saves the profiles.
#pragma once

#include "gui/PicturesSet.h"

class CEnterName;

class CChangeName : public CMessage {
public:
    enum {
        MSG_CLOSED = 172,
        ITEM_CHOOSE = 1, ITEM_CLOSE = 2, ITEM_NEW = 3, ITEM_DELETE = 4, ITEM_UP = 5, ITEM_DOWN = 6,
        ITEM_NAME0 = 10, ITEM_BUTTON0 = 20, Slots = 5,
    };
    static constexpr const char* ListFile = "dialogs\\change_name.xml";
    static constexpr const char* ConfirmFile = "dialogs\\confirm_delete.xml";
    static constexpr const char* CannotDeleteFile = "dialogs\\cannot_delete.xml";
    static constexpr const char* AlreadyFile = "dialogs\\already_name.xml";

    CChangeName() = default;
    ~CChangeName() override;
    CChangeName(const CChangeName&) = delete;
    CChangeName& operator=(const CChangeName&) = delete;

    void Show(CMessage* owner);
    void FillSlots();
    int OnMessage(int id, CPicturesSet* source) override;
    void OnChar(int key, int chr);
    void Update(double dt);

    CPicturesSet* set = nullptr;
    CPicturesSet* confirmSet = nullptr;
    CEnterName* enterName = nullptr;
    CPicturesSet* infoSet = nullptr;
    CMessage* owner = nullptr;
    int firstVisible = 0;
    int selected = 0;
    int slotProfile[Slots] = {-1, -1, -1, -1, -1};
    char nameAtOpen[100] = {};
    bool deleted = false;
    bool changed = false;

private:
    void OnListMessage(int id);
    void OnConfirmMessage(int id);
    void OnNameEntered();
    CPicturesSet* OpenSet(const char* file);
    bool ValidSelection() const;
};
