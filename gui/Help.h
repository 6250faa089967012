// Help.h: the help pages 1 to 8 with page turning and store links (CHelp).
//
// Three picture sets: the backdrop "helps\help_back.xml", the page "helps\%d.xml" and the buttons
// "helps\help_iface.xml" (previous 1, next 2, close 3). Page 8 lies above the buttons and takes the mouse
// itself. Turning fades the page out and builds the next one when it is gone; the owner hears 1031 once
// the buttons have faded out after the close button, then deletes the help (and with it the sets).
#pragma once

#include "gui/PicturesSet.h"

class CPopupEscape;

class CHelp : public CMessage {
public:
    enum { ITEM_PREVIOUS = 1, ITEM_NEXT = 2, ITEM_CLOSE = 3, MESSAGE_CLOSED = 1031 };
    enum { ITEM_BACK_TITLE = 1 };  // of the backdrop
    static constexpr const char* BackName = "helps\\help_back.xml";
    static constexpr const char* IfaceName = "helps\\help_iface.xml";

    CHelp() = default;
    ~CHelp() override;
    CHelp(const CHelp&) = delete;
    CHelp& operator=(const CHelp&) = delete;

    // Opens the help at page firstPage (kept within 1 to 8); highZ puts the sets at z 130 to 132.
    void Show(CMessage* owner, int firstPage, bool highZ);
    int OnMessage(int id, CPicturesSet* source) override;

    bool linkOpened = false;
    CPicturesSet* back = nullptr;
    CPicturesSet* iface = nullptr;
    CPicturesSet* page = nullptr;
    bool highZ = false;
    int pageNumber = 1;
    bool closing = false;
    CMessage* owner = nullptr;

private:
    // The page set and the buttons for pageNumber; showIface is the buttons' fade-in time.
    void BuildPage(double ifaceShowTime);
    CPicturesSet* NewSet(int z, const char* file);
    // The set that takes the mouse (the newest) has a way out even without its close button.
    void EnsureClose();
    // The backdrop's title for page p.
    void ShowBackTitle(int p);

    CPopupEscape* escape_ = nullptr;
};
