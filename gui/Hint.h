// Hint.h: a hint over the current screen, shown from a picture-set file its owner names (CHint).
//
// Kind 0 closes on a click anywhere and sounds "hint_appears.ogg"; kinds 1 and 2 are closed by their
// owner (CHint::Close). When its set has faded out the owner hears 531, 532 or 533 by kind and deletes
// the hint, which deletes its set.
#pragma once

#include "gui/PicturesSet.h"

class CSoundSample;
class CPopupEscape;

class CHint : public CMessage {
public:
    enum { CLOSE_ITEM = 1000 };

    CHint() = default;
    ~CHint() override;
    CHint(const CHint&) = delete;
    CHint& operator=(const CHint&) = delete;

    void Create(CMessage* owner, const char* file, int kind);
    // Fades the hint out; the owner hears of it when it is gone.
    void Close();
    int OnMessage(int id, CPicturesSet* source) override;

    // The message the owner gets for a kind: 531, 532, 533; other kinds 531.
    static int ClosingMessage(int kind);

    CPicturesSet* set = nullptr;
    int kind = 0;
    CMessage* owner = nullptr;
    CSoundSample* sound = nullptr;

private:
    CPopupEscape* escape_ = nullptr;  // only for a hint whose file did not load
};
