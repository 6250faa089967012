// Help.cpp: opening the help, turning its pages, store links and closing.
#include "gui/Help.h"

#include <cstdio>

#include "gui/DeferredDelete.h"
#include "gui/PopupWayOut.h"
#include "gui/StoreLinks.h"

CHelp::~CHelp() {
    CDeferredDelete::Delete(escape_);
    // The owner deletes the help from inside a message of its sets: they go once it is over.
    CDeferredDelete::Delete(page);
    CDeferredDelete::Delete(iface);
    CDeferredDelete::Delete(back);
}

CPicturesSet* CHelp::NewSet(int z, const char* file) {
    CPicturesSet* set = new CPicturesSet(this, highZ ? z : 0);
    set->Load(file);
    return set;
}

void CHelp::Show(CMessage* ownerMessage, int firstPage, bool high) {
    highZ = high;
    const int p = firstPage < 1 ? 1 : (firstPage > 8 ? 8 : firstPage);
    back = NewSet(130, BackName);
    ShowBackTitle(p);
    back->Show(-1);
    owner = ownerMessage;
    pageNumber = p;
    BuildPage(-1);
}

// Page 8 lies above the buttons (it has no next button and takes the mouse); every other page lies
// below them. The same order holds when the help opens and after each turn.
void CHelp::BuildPage(double ifaceShowTime) {
    char name[32];
    std::snprintf(name, sizeof name, "helps\\%d.xml", pageNumber);
    if (pageNumber == 8) {
        iface = NewSet(131, IfaceName);
        iface->Show(ifaceShowTime);
        page = NewSet(132, name);
        page->Show(-1);
        iface->SetItemAlpha(ITEM_NEXT, 0);
    } else {
        page = NewSet(131, name);
        page->Show(-1);
        iface = NewSet(132, IfaceName);
        iface->Show(ifaceShowTime);
        if (pageNumber == 1) iface->SetItemAlpha(ITEM_PREVIOUS, 0);
    }
    EnsureClose();
}

// Pages 5 to 7 carry their own title, where the backdrop's would stand: the backdrop's title shows on
// every other page, however the page was reached.
void CHelp::ShowBackTitle(int p) {
    if (back) back->SetItemAlpha(ITEM_BACK_TITLE, p >= 5 && p <= 7 ? 0 : 1);
}

void CHelp::EnsureClose() {
    CPicturesSet* mouse = pageNumber == 8 ? page : iface;
    if (escape_) escape_->set = mouse;
    EnsureWayOut(this, mouse, ITEM_CLOSE, escape_);
}

int CHelp::OnMessage(int id, CPicturesSet* source) {
    if (!source || (source != iface && source != page)) return 0;
    const bool pageShown = page && page->alpha == 1.0;
    switch (id) {
    case ITEM_PREVIOUS:
        if (!pageShown) break;
        if (pageNumber > 1) {
            --pageNumber;
            page->Hide(-1);
        }
        if (pageNumber == 1) iface->FadeOutItem(ITEM_PREVIOUS, 0.2);
        break;
    case ITEM_NEXT:
        if (!pageShown) break;
        if (pageNumber < 8) {
            ++pageNumber;
            page->Hide(-1);
        }
        if (pageNumber == 8) iface->FadeOutItem(ITEM_NEXT, 0.2);
        break;
    case ITEM_CLOSE:
        if (!pageShown || closing) break;
        closing = true;
        iface->Hide(0.4);
        page->Hide(0.2);
        if (back) back->Hide(0.5);
        break;
    case 10000:
        if (source == iface && closing) {
            if (owner) owner->OnMessage(MESSAGE_CLOSED, nullptr);
            return 0;
        }
        break;
    default:
        if (StorePageAddress(id)) {
            OpenStorePage(id);
            linkOpened = true;
        }
        break;
    }
    if (id == 10000 && source == page && !closing) {
        CDeferredDelete::Delete(page);
        CDeferredDelete::Delete(iface);
        page = iface = nullptr;
        ShowBackTitle(pageNumber);
        BuildPage(0);
    }
    return 0;
}
