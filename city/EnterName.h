// EnterName.h: the dialog that asks for one player name (CEnterName): the first player's, or a new one's
// from the player list.
//
// The proposed name is the store's next free default; the first typed character other than a space
// replaces it. Only printable ASCII letters, digits, the space and a few signs are taken, at most 12 of
// them. When the dialog has faded out the owner hears 173 and reads `confirmed` and `name`.
#pragma once

#include "gui/PicturesSet.h"

class CEnterName : public CMessage {
public:
    enum { MSG_NAME_ENTERED = 173, ITEM_TEXT = 10, ITEM_CONFIRM = 1, ITEM_CANCEL = 2, MaxNameLength = 12 };
    static constexpr const char* FirstFile = "dialogs\\first_name.xml";
    static constexpr const char* NewFile = "dialogs\\new_name.xml";

    CEnterName() = default;
    ~CEnterName() override;
    CEnterName(const CEnterName&) = delete;
    CEnterName& operator=(const CEnterName&) = delete;

    void Show(CMessage* owner, bool first);
    void OnChar(int key, int chr);
    void UpdateCaret(double dt);
    int OnMessage(int id, CPicturesSet* source) override;
    // The characters a name may hold: ASCII letters and digits, space, ! $ & * + - . @.
    static bool IsNameChar(int c);

    CPicturesSet* set = nullptr;
    CMessage* owner = nullptr;
    char name[100] = {};
    char display[100] = {};
    bool confirmed = false;
    bool replaceOnType = false;
    double caretTime = 0;
    bool hiding = false;  // confirmed or cancelled: typing no longer counts
    bool first = false;

private:
    // An empty name is never confirmed: the proposed default stands in for it.
    void Confirm();
};
