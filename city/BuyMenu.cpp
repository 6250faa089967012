// BuyMenu.cpp: the buy menu of CBuildings: a building's card, name, description and price with a buy
// button, opened from the building strip ("dialogs\buy_menu.xml").
//
// One menu at a time. A click on another icon while it is open swaps the shown building in place with a
// short cross-fade (items 11, 13, 15 the new pictures, 12, 14, 16 the old ones fading out). The menu's
// owner deletes the set when told 2027; until then the set stays ours to drive.
#include <algorithm>
#include <cstdio>

#include "city/Buildings.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupWayOut.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"

namespace {

constexpr double SwapSeconds = 0.2;

int Coins() { return g_profiles ? g_profiles->GetCoins() : 0; }

void SetPrice(CPicturesSet* set, int price) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", price);
    set->SetItemText(CBuildings::PriceTextId, text);
}

}  // namespace

CPicturesSet* CBuildings::OpenBuyMenu() {
    if (!buyMenu) return nullptr;
    const bool live = std::find(g_picturesSets.begin(), g_picturesSets.end(), buyMenu) != g_picturesSets.end();
    if (!live || CDeferredDelete::IsPending(buyMenu)) {
        buyMenu = nullptr;
        buyBuilding = 0;
        buyMenuHiding = false;
        return nullptr;
    }
    return buyMenu;
}

void CBuildings::ShowAffordability(CPicturesSet* set, int n) {
    const CBuildingRecord* r = Record(n);
    const bool affordable = r && Coins() >= r->price;
    set->SetItemActive(BuyButtonId, affordable);
    set->SetItemAlpha(PriceOkId, affordable ? 1.0 : 0.0);
    set->SetItemAlpha(PriceShortId, affordable ? 0.0 : 1.0);
}

CPicturesSet* CBuildings::ShowBuyMenu(int n, CMessage* owner) {
    const CBuildingRecord* r = Record(n);
    if (!r) return nullptr;

    if (CPicturesSet* open = OpenBuyMenu()) {
        if (buyMenuHiding || n == buyBuilding) return nullptr;
        const CBuildingRecord* before = Record(buyBuilding);
        CPicture* const now[3] = {r->descr, r->icon, r->header};
        CPicture* const old[3] = {before ? before->descr : nullptr, before ? before->icon : nullptr,
                                  before ? before->header : nullptr};
        const int ids[3] = {DescrId, IconId, HeaderId};
        for (int i = 0; i < 3; ++i) {
            open->SetItemPicture(ids[i], now[i]);
            open->SetItemAlpha(ids[i], 0);
            open->FadeInItem(ids[i], SwapSeconds);
            open->SetItemPicture(ids[i] + 1, old[i]);
            open->SetItemAlpha(ids[i] + 1, 1);
            open->FadeOutItem(ids[i] + 1, SwapSeconds);
        }
        SetPrice(open, r->price);
        open->SetItemAlpha(PriceTextId, 0);
        open->FadeInItem(PriceTextId, SwapSeconds);
        buyBuilding = n;
        ShowAffordability(open, n);
        return nullptr;
    }

    auto* set = new CPicturesSet(this);
    const bool loaded = set->Load(BuyMenuFile);
    // The first building has to be bought: its menu offers no way out once the coins suffice. Any other
    // menu, and one that cannot buy, keeps a way out, whatever its file lacks.
    if (n == 1 && Coins() >= r->price && set->FindItem(BuyButtonId)) set->RemoveItem(CloseButtonId);
    else ReportWayOut(BuyMenuFile, loaded, CloseButtonId, EnsureWayOut(this, set, CloseButtonId, buyEscape));
    set->SetItemPicture(DescrId, r->descr);
    set->SetItemPicture(IconId, r->icon);
    set->SetItemPicture(HeaderId, r->header);
    SetPrice(set, r->price);
    ShowAffordability(set, n);
    set->Show();
    buyBuilding = n;
    buyOwner = owner;
    buyMenu = set;
    buyMenuHiding = false;
    return set;
}

int CBuildings::OnMessage(int id, CPicturesSet* source) {
    if (!source || source != buyMenu) return 0;
    switch (id) {
    case BuyButtonId:
        if (buyMenuHiding) break;
        if (!Buy(buyBuilding)) {
            // Nothing was bought: the menu stays and shows why.
            ShowAffordability(source, buyBuilding);
            break;
        }
        buyMenuHiding = true;
        source->Hide();
        break;
    case CloseButtonId:
        if (buyMenuHiding) break;
        buyMenuHiding = true;
        source->Hide();
        break;
    case CPicturesSet::FadedOutId: {
        CDeferredDelete::Delete(buyEscape);
        buyEscape = nullptr;
        buyBuilding = 0;
        buyMenu = nullptr;
        buyMenuHiding = false;
        CMessage* owner = buyOwner;
        buyOwner = nullptr;
        // The owner deletes the set from here; nothing of it is touched after this call.
        if (owner) owner->OnMessage(BuyMenuClosedId, nullptr);
        break;
    }
    default: break;
    }
    return 0;
}
