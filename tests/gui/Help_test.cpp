// The help: opening on a page, turning, page 8 above the buttons, store links, closing with 1031; turns
// ignored while the page still fades; a help without its close button still closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/Help.h"
#include "gui/PopupTestSupport.h"
#include "gui/StoreLinks.h"

namespace {

std::vector<std::string> g_opened;
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

// Buttons of 100 x 40: previous at (100, 600), close at (400, 600), next at (700, 600); on page 8 the page
// has its own previous and close there. Store links at (300, 300) on pages 5 (101) and 8 (105).
class HelpTest : public CPopupTest {
protected:
    HelpTest() {
        g_opened.clear();
        previousOpener_ = SetStorePageOpenerForTests(RecordOpen);
        const std::string buttons =
            "<Button id=\"1\" fname=\"b1.png\" x=\"100\" y=\"600\"/><Button id=\"3\" fname=\"b3.png\" x=\"400\" y=\"600\"/>";
        drawing.AddFile(CHelp::BackName, "<ElementsList fadein=\"0.25\" fadeout=\"0.5\"><Texture id=\"1\" fname=\"panel.png\"/></ElementsList>");
        drawing.AddFile(CHelp::IfaceName, "<ElementsList fadein=\"0.25\" fadeout=\"0.5\">" + buttons +
                                      "<Button id=\"2\" fname=\"b2.png\" x=\"700\" y=\"600\"/></ElementsList>");
        for (int page = 1; page <= 8; ++page) {
            std::string items = "<Texture id=\"50\" fname=\"panel.png\"/>";
            if (page == 5) items += "<Button id=\"101\" fname=\"b1.png\" x=\"300\" y=\"300\"/><Button id=\"106\" fname=\"b2.png\" x=\"300\" y=\"400\"/>";
            if (page == 8) items += buttons + "<Button id=\"105\" fname=\"b1.png\" x=\"300\" y=\"300\"/>";
            drawing.AddFile("helps\\" + std::to_string(page) + ".xml", "<ElementsList fadein=\"0.25\" fadeout=\"0.25\">" + items + "</ElementsList>");
        }
    }
    ~HelpTest() override { SetStorePageOpenerForTests(previousOpener_); }

    void Previous() { Click(150, 620); }
    void CloseButton() { Click(450, 620); }
    void Next() { Click(750, 620); }
    // Long enough for any fade and a rebuild.
    void Settle() { Frames(40); }
    int PageShown() const {
        for (int page = 1; page <= 8; ++page)
            if (help.page && help.pageNumber == page) return page;
        return 0;
    }
    bool Newest(const CPicturesSet* set) const { return !g_picturesSets.empty() && g_picturesSets.back() == set; }

    CHelp help;

private:
    OpenUrlFunction previousOpener_ = nullptr;
};

TEST_F(HelpTest, PageOneHidesPreviousAndTheButtonsTakeTheMouse) {
    help.Show(&owner, 1, false);
    Settle();
    EXPECT_EQ(help.pageNumber, 1);
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_PREVIOUS), 0.0);
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_NEXT), 1.0);
    EXPECT_DOUBLE_EQ(help.back->GetItemAlpha(1), 1.0);
    EXPECT_TRUE(Newest(help.iface));
    for (CPicturesSet* set : {help.back, help.iface, help.page}) EXPECT_EQ(set->z, 100);

    Next();
    Settle();
    EXPECT_EQ(help.pageNumber, 2);
    EXPECT_EQ(help.page->FindItem(50) != nullptr, true);
    EXPECT_TRUE(Newest(help.iface));
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_PREVIOUS), 1.0);
    Previous();
    Settle();
    EXPECT_EQ(help.pageNumber, 1);
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_PREVIOUS), 0.0);
}

TEST_F(HelpTest, NextOnPageSevenTurnsToEightAboveTheButtons) {
    help.Show(&owner, 7, true);
    Settle();
    EXPECT_DOUBLE_EQ(help.back->GetItemAlpha(1), 0.0);  // pages 5 to 7 have their own title
    EXPECT_EQ(help.page->z, 131);
    EXPECT_EQ(help.iface->z, 132);
    CPicturesSet* oldIface = help.iface;
    Next();
    EXPECT_EQ(help.pageNumber, 8);
    Frames(7);  // 0.11 s of the next button's 0.2 s fade
    const double fading = oldIface->GetItemAlpha(CHelp::ITEM_NEXT);
    EXPECT_GT(fading, 0.2);
    EXPECT_LT(fading, 0.7);
    Settle();
    ASSERT_NE(help.page, nullptr);
    EXPECT_GT(help.page->z, help.iface->z);  // the page lies above the buttons
    EXPECT_TRUE(Newest(help.page));          // and takes the mouse
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_NEXT), 0.0);
    // Its own previous button turns back to 7.
    Previous();
    Settle();
    EXPECT_EQ(help.pageNumber, 7);
    EXPECT_TRUE(Newest(help.iface));
}

TEST_F(HelpTest, OpeningOnPageEightPutsThePageAboveTheButtonsToo) {
    help.Show(&owner, 8, true);
    EXPECT_EQ(help.page->z, 132);
    EXPECT_EQ(help.iface->z, 131);
    EXPECT_TRUE(Newest(help.page));
    Settle();
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_NEXT), 0.0);
    Click(350, 320);  // the page's store link
    EXPECT_EQ(g_opened, std::vector<std::string>{StorePageAddress(105)});
    EXPECT_TRUE(help.linkOpened);
}

TEST_F(HelpTest, OpeningOnPageFiveHidesTheBackdropsTitle) {
    help.Show(&owner, 5, false);
    Settle();
    EXPECT_DOUBLE_EQ(help.back->GetItemAlpha(1), 0.0);
    EXPECT_DOUBLE_EQ(help.iface->GetItemAlpha(CHelp::ITEM_PREVIOUS), 1.0);
}

// One title on every page, however it was reached: the backdrop's shows on pages 1 to 4 and 8, the page's
// own on 5 to 7, turning forward from page 1 and back from page 8 alike.
TEST_F(HelpTest, EveryPageShowsOneTitleWhicheverWayItWasReached) {
    auto backTitle = [&] { return help.back->GetItemAlpha(CHelp::ITEM_BACK_TITLE); };
    auto ownTitle = [](int page) { return page >= 5 && page <= 7; };
    help.Show(&owner, 1, false);
    Settle();
    for (int page = 2; page <= 8; ++page) {
        Next();
        Settle();
        ASSERT_EQ(help.pageNumber, page);
        EXPECT_DOUBLE_EQ(backTitle(), ownTitle(page) ? 0.0 : 1.0) << "page " << page << " reached forward";
    }
    for (int page = 7; page >= 1; --page) {
        Previous();
        Settle();
        ASSERT_EQ(help.pageNumber, page);
        EXPECT_DOUBLE_EQ(backTitle(), ownTitle(page) ? 0.0 : 1.0) << "page " << page << " reached backward";
    }
}

TEST_F(HelpTest, StoreLinksOpenTheirPagesAndOtherIdsNothing) {
    help.Show(&owner, 5, false);
    Settle();
    // The page's links reach the help only through its set, which lies below the buttons: ask directly.
    help.OnMessage(106, help.page);
    EXPECT_TRUE(g_opened.empty());
    EXPECT_FALSE(help.linkOpened);
    help.OnMessage(101, help.page);
    EXPECT_EQ(g_opened, std::vector<std::string>{StorePageAddress(101)});
    EXPECT_TRUE(help.linkOpened);
    // The backdrop's messages are ignored.
    help.OnMessage(102, help.back);
    EXPECT_EQ(g_opened.size(), 1u);
    for (int id = 101; id <= 105; ++id) EXPECT_EQ(std::string(StorePageAddress(id)).rfind("https://", 0), 0u);
    EXPECT_EQ(StorePageAddress(100), nullptr);
    EXPECT_EQ(StorePageAddress(106), nullptr);
}

TEST_F(HelpTest, TurnsAndCloseAreIgnoredWhileThePageStillFades) {
    help.Show(&owner, 3, false);
    Frames(4);  // fading in
    ASSERT_LT(help.page->alpha, 1.0);
    help.OnMessage(CHelp::ITEM_NEXT, help.iface);
    help.OnMessage(CHelp::ITEM_CLOSE, help.iface);
    EXPECT_EQ(help.pageNumber, 3);
    EXPECT_FALSE(help.closing);
    Settle();
    Next();
    Frames(4);  // the page fades out: a second turn waits
    help.OnMessage(CHelp::ITEM_NEXT, help.iface);
    Settle();
    EXPECT_EQ(help.pageNumber, 4);
}

TEST_F(HelpTest, CloseReports1031AfterTheButtonsFadeWhileTheBackdropStillFades) {
    help.Show(&owner, 2, false);
    Settle();
    CloseButton();
    EXPECT_TRUE(help.closing);
    int frames = 0;
    while (owner.heard.empty() && frames < 100) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(owner.Ids(), std::vector<int>{CHelp::MESSAGE_CLOSED});
    EXPECT_EQ(owner.heard[0].second, nullptr);
    EXPECT_NEAR(frames * Step, 0.4, Step);
    EXPECT_GT(help.back->alpha, 0.0);
    // Nothing is rebuilt when the page has faded out during the close.
    Settle();
    EXPECT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(help.pageNumber, 2);
}

TEST_F(HelpTest, WithoutItsCloseButtonTheHelpClosesOnAClickOrEsc) {
    drawing.AddFile(CHelp::IfaceName, "<ElementsList fadein=\"0\"><Button id=\"2\" fname=\"b2.png\" x=\"700\" y=\"600\"/></ElementsList>");
    for (bool byEsc : {false, true}) {
        CRecordingOwner listener;
        CHelp broken;
        broken.Show(&listener, 2, false);
        Settle();
        if (byEsc) Esc();
        else Click(20, 20);
        Settle();
        EXPECT_EQ(listener.Ids(), std::vector<int>{CHelp::MESSAGE_CLOSED}) << (byEsc ? "esc" : "click");
    }
}

}  // namespace
