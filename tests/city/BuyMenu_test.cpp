// The buy menu on the game's own "dialogs\buy_menu.xml": what it shows for a building and the coins, its
// buttons pressed through the widget manager as a player presses them, the swap to another building, and
// the presses it must refuse once it is hiding.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "city/BuildingsTestSupport.h"

namespace {

class BuyMenu : public CBuildingsTest {
protected:
    BuyMenu() {
        std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/dialogs/buy_menu.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        // The test serves one font, "f".
        for (size_t at; (at = xml.find("font=\"bold\"")) != std::string::npos;) xml.replace(at, 11, "font=\"f\"");
        drawing.AddFile(CBuildings::BuyMenuFile, xml);
        AddPicture("graph\\i\\menu\\panel_buy.png", 600, 420);
        for (const char* name : {"price_ok", "price_no"}) AddPicture(std::string("graph\\i\\menu\\") + name + ".png", 200, 60);
        for (const char* name : {"button", "button_glow", "button_d", "title_buy"})
            AddPicture(std::string("graph\\i\\menu\\") + name + ".png", 260, 64);
        for (const char* name : {"close", "close_glow"}) AddPicture(std::string("graph\\i\\menu\\") + name + ".png", 44, 44);
        LoadBuildings(ChainXml());
        // The owner deletes the menu from inside its closing message, as the city menu does.
        opened = nullptr;
        messages.onMessage = [](int id, CPicturesSet*) {
            if (id != CBuildings::BuyMenuClosedId) return;
            CDeferredDelete::Delete(opened);
            opened = nullptr;
        };
    }
    CPicturesSet* Open(int n) {
        opened = g_buildings->ShowBuyMenu(n, &messages);
        return opened;
    }
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 64) Frame(1.0f / 64);
    }
    void PressBuy() { Press(500, 510); }
    void PressClose() { Press(786, 198); }
    int Closed() const { return int(std::count(messages.ids.begin(), messages.ids.end(), CBuildings::BuyMenuClosedId)); }
    bool IsLive(CPicturesSet* set) const {
        return std::find(g_picturesSets.begin(), g_picturesSets.end(), set) != g_picturesSets.end();
    }

    static inline CPicturesSet* opened = nullptr;
};

struct ShowCase {
    const char* what;
    int n, coins;
    bool buyActive, closeButton;
};

TEST_F(BuyMenu, ShowsTheBuildingItsPriceAndWhetherTheCoinsSuffice) {
    const ShowCase cases[] = {
        {"enough", 2, 20, true, true},
        {"one short", 2, 19, false, true},
        {"the first building, enough: no way out", 1, 10, true, false},
        {"the first building, short: may be closed", 1, 9, false, true},
    };
    for (const ShowCase& c : cases) {
        SetCoins(c.coins);
        CPicturesSet* set = Open(c.n);
        ASSERT_NE(set, nullptr) << c.what;
        const CBuildingRecord& r = *g_buildings->Record(c.n);
        EXPECT_EQ(set->GetItemObject(CBuildings::DescrId), r.descr) << c.what;
        EXPECT_EQ(set->GetItemObject(CBuildings::IconId), r.icon) << c.what;
        EXPECT_EQ(set->GetItemObject(CBuildings::HeaderId), r.header) << c.what;
        ASSERT_NE(set->FindItem(CBuildings::PriceTextId), nullptr) << c.what;
        EXPECT_EQ(set->FindItem(CBuildings::PriceTextId)->text, std::to_string(10 * c.n)) << c.what;
        EXPECT_EQ(set->FindItem(CBuildings::BuyButtonId)->active != 0, c.buyActive) << c.what;
        EXPECT_EQ(set->GetItemAlpha(CBuildings::PriceOkId), c.buyActive ? 1.0 : 0.0) << c.what;
        EXPECT_EQ(set->GetItemAlpha(CBuildings::PriceShortId), c.buyActive ? 0.0 : 1.0) << c.what;
        EXPECT_EQ(set->FindItem(CBuildings::CloseButtonId) != nullptr, c.closeButton) << c.what;
        EXPECT_EQ(g_buildings->buyMenu, set);
        EXPECT_EQ(g_buildings->buyBuilding, c.n);
        delete set;
        g_buildings->buyMenu = nullptr;
        g_buildings->buyBuilding = 0;
    }
}

TEST_F(BuyMenu, BuyPaysBuildsAndClosesOnce) {
    SetCoins(75);
    CPicturesSet* set = Open(2);
    Frames(0.5);
    PressBuy();
    EXPECT_TRUE(g_buildings->IsBuilt(2));
    EXPECT_EQ(g_profiles->GetCoins(), 55);
    EXPECT_EQ(CityCalls(), (std::vector<std::string>{"scroll 0 2001", "ghosts 2"}));
    EXPECT_EQ(Closed(), 0);
    Frames(0.5);
    EXPECT_EQ(Closed(), 1);
    EXPECT_FALSE(IsLive(set));  // the owner deleted it from inside 2027
    EXPECT_EQ(g_buildings->buyMenu, nullptr);
    EXPECT_EQ(g_buildings->buyBuilding, 0);
    Frames(0.5);
    EXPECT_EQ(Closed(), 1);
}

TEST_F(BuyMenu, PressesWhileHidingBuyNothingMore) {
    // Exactly enough for building 2 and then building 3 once: a second purchase of anything would show.
    SetCoins(50);
    Open(2);
    Frames(0.5);
    // A double click, with a click on the strip's next building between its two presses, all in one
    // frame, before the fade-out has begun: the menu still takes input.
    Down(500, 510);
    EXPECT_EQ(g_profiles->GetCoins(), 30);
    EXPECT_EQ(g_buildings->ShowBuyMenu(3, &messages), nullptr);
    EXPECT_EQ(g_buildings->buyBuilding, 2);
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 500, 510, HGEINP_REPEAT));
    EXPECT_EQ(g_profiles->GetCoins(), 30);
    EXPECT_FALSE(g_buildings->IsBuilt(3));
    PressClose();
    PressBuy();
    EXPECT_EQ(g_profiles->GetCoins(), 30);
    EXPECT_FALSE(g_buildings->IsBuilt(3));
    Frames(0.5);
    EXPECT_EQ(Closed(), 1);
    // And the next menu works again.
    ASSERT_NE(Open(3), nullptr);
    Frames(0.5);
    PressBuy();
    EXPECT_EQ(g_profiles->GetCoins(), 0);
    EXPECT_TRUE(g_buildings->IsBuilt(3));
}

TEST_F(BuyMenu, TooFewCoinsLeaveTheButtonDeadAndTheMenuOpen) {
    SetCoins(19);
    CPicturesSet* set = Open(2);
    Frames(0.5);
    PressBuy();
    Frames(0.5);
    EXPECT_FALSE(g_buildings->IsBuilt(2));
    EXPECT_EQ(g_profiles->GetCoins(), 19);
    EXPECT_EQ(Closed(), 0);
    EXPECT_EQ(set->alpha, 1.0);
    // Coins that vanished behind the menu's back (a level, a script) are caught by the purchase itself.
    SetCoins(30);
    set->SetItemActive(CBuildings::BuyButtonId, true);
    SetCoins(10);
    PressBuy();
    EXPECT_FALSE(g_buildings->IsBuilt(2));
    EXPECT_EQ(g_profiles->GetCoins(), 10);
    EXPECT_EQ(set->FindItem(CBuildings::BuyButtonId)->active, 0);
}

TEST_F(BuyMenu, CloseBuysNothing) {
    SetCoins(75);
    Open(2);
    Frames(0.5);
    PressClose();
    Frames(0.5);
    EXPECT_EQ(Closed(), 1);
    EXPECT_FALSE(g_buildings->IsBuilt(2));
    EXPECT_EQ(g_profiles->GetCoins(), 75);
    EXPECT_TRUE(CityCalls().empty());
}

// A menu whose file is missing, damaged or lacks its Close still closes on any click or Esc, buying
// nothing; only the first building's menu with a working Buy keeps the player to the purchase.
struct BrokenBuyMenuCase {
    const char* what;
    const char* text;  // the file's text, or null to remove it
    int n, coins;
    bool byEscape;
};

TEST_F(BuyMenu, ABrokenMenuStillCloses) {
    const char* const buyOnly =
        "<ElementsList><Button id=\"1\" fname=\"graph\\i\\menu\\button.png\" x=\"370\" y=\"480\"/></ElementsList>";
    const BrokenBuyMenuCase cases[] = {
        {"missing", nullptr, 2, 75, false},
        {"missing, the first building affordable", nullptr, 1, 75, true},
        {"damaged", "<ElementsList><Button id=\"4\"", 2, 75, true},
        {"without Close, too few coins", buyOnly, 2, 5, false},
    };
    for (const BrokenBuyMenuCase& c : cases) {
        if (c.text) drawing.AddFile(CBuildings::BuyMenuFile, c.text);
        else drawing.RemoveFile(CBuildings::BuyMenuFile);
        messages.ids.clear();
        SetCoins(c.coins);
        ::testing::internal::CaptureStderr();
        ASSERT_NE(Open(c.n), nullptr) << c.what;
        Frames(0.5);
        if (c.byEscape) g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, HGEK_ESCAPE));
        else Press(60, 700);
        Frames(0.5);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Closed(), 1) << c.what;
        EXPECT_EQ(g_buildings->buyEscape, nullptr) << c.what;
        EXPECT_FALSE(g_buildings->IsBuilt(c.n)) << c.what;
        EXPECT_EQ(g_profiles->GetCoins(), c.coins) << c.what;
        EXPECT_NE(said.find("buy_menu.xml"), std::string::npos) << c.what << ": " << said;
    }
}

TEST_F(BuyMenu, AnotherBuildingSwapsInPlaceWithACrossFade) {
    Build({1, 2});
    SetCoins(25);
    CPicturesSet* set = Open(2);
    Frames(0.5);
    const CBuildingRecord& two = *g_buildings->Record(2);
    const CBuildingRecord& three = *g_buildings->Record(3);
    EXPECT_EQ(g_buildings->ShowBuyMenu(2, &messages), nullptr);  // the one shown: nothing happens
    EXPECT_EQ(set->GetItemAlpha(CBuildings::DescrId), 1.0);

    EXPECT_EQ(g_buildings->ShowBuyMenu(3, &messages), nullptr);
    EXPECT_EQ(g_buildings->buyMenu, set);
    EXPECT_EQ(g_buildings->buyBuilding, 3);
    for (int id : {CBuildings::DescrId, CBuildings::IconId, CBuildings::HeaderId}) {
        EXPECT_EQ(set->GetItemAlpha(id), 0.0) << id;
        EXPECT_EQ(set->GetItemAlpha(id + 1), 1.0) << id;
    }
    EXPECT_EQ(set->GetItemObject(CBuildings::IconId), three.icon);
    EXPECT_EQ(set->GetItemObject(CBuildings::IconId + 1), two.icon);
    EXPECT_EQ(set->GetItemObject(CBuildings::HeaderId + 1), two.header);
    EXPECT_EQ(set->FindItem(CBuildings::PriceTextId)->text, "30");
    EXPECT_EQ(set->GetItemAlpha(CBuildings::PriceTextId), 0.0);
    // 25 coins: building 3 is too dear.
    EXPECT_EQ(set->FindItem(CBuildings::BuyButtonId)->active, 0);
    EXPECT_EQ(set->GetItemAlpha(CBuildings::PriceShortId), 1.0);
    Frames(0.1);
    EXPECT_GT(set->GetItemAlpha(CBuildings::IconId), 0.2);
    EXPECT_LT(set->GetItemAlpha(CBuildings::IconId), 0.8);
    Frames(0.15);
    EXPECT_EQ(set->GetItemAlpha(CBuildings::IconId), 1.0);
    EXPECT_EQ(set->GetItemAlpha(CBuildings::IconId + 1), 0.0);
    EXPECT_EQ(set->GetItemAlpha(CBuildings::PriceTextId), 1.0);
    EXPECT_EQ(g_picturesSets.back(), set);
}

TEST_F(BuyMenu, OtherSetsMessagesAreNotTheMenus) {
    SetCoins(75);
    Open(2);
    CPicturesSet other(nullptr);
    g_buildings->OnMessage(CBuildings::BuyButtonId, &other);
    g_buildings->OnMessage(CPicturesSet::FadedOutId, &other);
    g_buildings->OnMessage(CBuildings::BuyButtonId, nullptr);
    EXPECT_FALSE(g_buildings->IsBuilt(2));
    EXPECT_EQ(Closed(), 0);
    EXPECT_NE(g_buildings->buyMenu, nullptr);
}

TEST_F(BuyMenu, AMenuThatOutlivesTheBuildingsReportsToNobody) {
    SetCoins(75);
    CPicturesSet* set = Open(2);
    Frames(0.5);
    delete g_buildings;
    g_buildings = nullptr;
    set->Hide(0.1);
    Frames(0.5);  // its fade-out must not reach the deleted buildings (AddressSanitizer)
    EXPECT_EQ(set->listener, nullptr);
    delete set;
}

TEST_F(BuyMenu, AMenuDeletedByItsOwnerIsNotDrivenAgain) {
    SetCoins(75);
    delete Open(2);
    // The owner dropped the menu without waiting for its close: a new one opens.
    CPicturesSet* again = Open(3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g_buildings->buyMenu, again);
}

}  // namespace
