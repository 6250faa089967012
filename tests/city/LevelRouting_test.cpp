// The menu's one route to the running level, whichever its mode: the frame, the drawing and the mouse
// reach it through the game widget, every "no level runs" guard sees it, and a level's end deletes it
// after its own message has returned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/City.h"
#include "city/Game.h"
#include "city/GameGUI.h"
#include "city/MainMenu.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupTestSupport.h"
#include "modes/Mhj.h"
#include "runtime/Profile.h"

namespace {

const char* const MenuFile =
    "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">"
    "<Text id=\"6\" font=\"f\" txt=\" \" x1=\"10\" y1=\"110\"/><Text id=\"38\" font=\"f\" txt=\" \" x1=\"10\" y1=\"130\"/>"
    "<Button id=\"1\" fname=\"b1.png\" x=\"0\" y=\"700\"/><Button id=\"2\" fname=\"b1.png\" x=\"120\" y=\"700\"/>"
    "</ElementsList>";

// A level that writes down every call the menu routes to it.
class CRecordingLevel : public CPuzzleLevel {
public:
    explicit CRecordingLevel(std::vector<std::string>* log) : log_(log) {}
    ~CRecordingLevel() override { log_->push_back("deleted"); }
    void Update(double) override { log_->push_back("update"); }
    void Render() override { log_->push_back("render"); }
    void OnMouseDown(double x, double y) override { log_->push_back("down " + Point(x, y)); }
    void OnMouseUp(double x, double y) override { log_->push_back("up " + Point(x, y)); }
    void OnMouseMove(double x, double y) override { log_->push_back("move " + Point(x, y)); }
    void OnDoubleClick(double x, double y) override { log_->push_back("double " + Point(x, y)); }
    int EndMessage() const override { return 0; }

private:
    static std::string Point(double x, double y) {
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }
    std::vector<std::string>* log_;
};


class LevelRouting : public CPopupTest {
protected:
    LevelRouting() {
        AddFont();
        for (const char* f : {"dialogs\\logomenu.xml", "dialogs\\citymenu.xml", "dialogs\\skip_mahjongs.xml"})
            drawing.AddFile(f, MenuFile);
        drawing.AddFile("graph\\city\\0.xml", "<ElementsList><Texture id=\"301\" fname=\"panel.png\" x=\"0\" y=\"0\"/></ElementsList>");
        drawing.AddFile("level\\levels.xml", "<Levels><Mahjong number=\"1\"/><Level/></Levels>");
        g_profiles->Load();
        g_profiles->AddProfile("R", false);
        g_profiles->SelectProfile(0);
        g_profiles->ClearInitStatus();  // no introduction covers the city menu
        EXPECT_TRUE(gui.Start());
        // The town's clicks are seen where they open the calendar's achievements.
        g_profiles->SetBuilding(1, 1);
        g_profiles->SetAchievement(1, 1);
        menu = g_game->mainMenu;
        menu->ShowCityMenu();
        Frames(2);
    }
    ~LevelRouting() override {
        delete g_game;
        g_firstLogoMenu = 1;
    }
    // Runs the given level as the menu's running one.
    void RunFake() {
        menu->level = new CRecordingLevel(&log);
        log.clear();
    }
    void Input(int type, int key, double x, double y, int flags = 0) {
        hgeInputEvent e = Event(type, key, float(x), float(y));
        e.flags = flags;
        g_widgetManager->OnInputEvent(e);
    }
    CGameGUI gui;
    CMainMenu* menu = nullptr;
    std::vector<std::string> log;
};

TEST_F(LevelRouting, TheFrameTheDrawingAndTheMouseReachTheRunningLevelOnceEach) {
    RunFake();
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"update"});
    log.clear();
    g_game->Render();
    EXPECT_EQ(log, std::vector<std::string>{"render"});
    log.clear();
    Input(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 300, 200);
    Input(INPUT_MOUSEMOVE, 0, 310, 210);
    Input(INPUT_MBUTTONUP, HGEK_LBUTTON, 310, 210);
    EXPECT_EQ(log, (std::vector<std::string>{"down 300,200", "move 310,210", "up 310,210"}));
    log.clear();
    g_game->OnDoubleClick(320, 220);
    EXPECT_EQ(log, std::vector<std::string>{"double 320,220"});
}

TEST_F(LevelRouting, EveryNoLevelGuardSeesTheRunningLevel) {
    EXPECT_TRUE(menu->NoDialogOpen());
    const double calendarX = 1900 - g_city->scrollX;
    ASSERT_TRUE(calendarX > 0 && calendarX < 1024);
    Input(INPUT_MBUTTONDOWN, HGEK_LBUTTON, calendarX, 500);
    ASSERT_NE(menu->achievementsDialog, nullptr);
    delete menu->achievementsDialog;
    menu->achievementsDialog = nullptr;
    RunFake();
    EXPECT_TRUE(menu->LevelRunning());
    EXPECT_FALSE(menu->NoDialogOpen());
    Input(INPUT_MBUTTONDOWN, HGEK_LBUTTON, calendarX, 500);
    EXPECT_EQ(menu->achievementsDialog, nullptr) << "the town took a click through the level";
    Frames(1);
    EXPECT_TRUE(menu->cityMenuSlidOut) << "the city menu stays out while a level runs";
}

TEST_F(LevelRouting, AMahjongRowStartsTheMahjongLevelAsTheRunningOne) {
    menu->StartLevel();
    ASSERT_NE(menu->mhj, nullptr);
    EXPECT_EQ(menu->level, static_cast<CPuzzleLevel*>(menu->mhj));
    EXPECT_EQ(g_mhj, menu->mhj);
    EXPECT_EQ(menu->m3, nullptr);
    EXPECT_EQ(menu->level->EndMessage(), CMainMenu::MSG_MHJ_ENDED);
    EXPECT_TRUE(menu->LevelRunning());
}

// Without its layout the mahjong level has nothing to play: it ends at once through its own message,
// the menu deletes it after that message has returned and the profile moves on.
TEST_F(LevelRouting, AMahjongLevelWithoutTilesEndsAtOnceAndTheNextRowFollows) {
    drawing.AddFile("dialogs\\mahjong.xml", MenuFile);
    menu->StartLevel();
    ASSERT_NE(menu->mhj, nullptr);
    for (int i = 0; i < 200 && menu->mhj; ++i) Frames(1);
    EXPECT_EQ(menu->mhj, nullptr);
    EXPECT_EQ(menu->level, nullptr);
    EXPECT_EQ(g_mhj, nullptr);
    EXPECT_EQ(CDeferredDelete::PendingCount(), 0u);
    EXPECT_EQ(g_profiles->GetLevel(), 2);
    EXPECT_EQ(g_soundSystem->currentType, 1);
}

// Three mahjong levels skipped in a row bring the offer; its "no" is kept, also after a played level.
TEST_F(LevelRouting, ThreeSkipsInARowBringTheOfferAndItsNoHoldsAfterAPlayedLevel) {
    drawing.AddFile("dialogs\\mahjong.xml", MenuFile);
    drawing.AddFile("level\\levels.xml", "<Levels><Mahjong number=\"1\"/><Mahjong number=\"2\"/><Mahjong number=\"3\"/>"
                                         "<Mahjong number=\"4\"/><Level/></Levels>");
    g_profiles->LoadLevelList();
    const CProfile* p = g_profiles->GetProfile(0);
    for (int skip = 1; skip <= 3; ++skip) {
        ASSERT_EQ(menu->skipMahjongsDialog, nullptr) << skip;
        menu->StartLevel();
        ASSERT_NE(menu->mhj, nullptr) << skip;
        // A layout is not needed to skip: the level is told so before its first frame.
        menu->mhj->leaving = false;
        menu->mhj->OnMessage(CMhj::HUD_SKIP, menu->mhj->hud);
        for (int i = 0; i < 200 && menu->mhj; ++i) Frames(1);
        ASSERT_EQ(menu->mhj, nullptr) << skip;
        EXPECT_EQ(p->SkipMahjongCount, skip);
    }
    ASSERT_NE(menu->skipMahjongsDialog, nullptr) << "the third skip in a row brings the offer";
    menu->OnMessage(CMainMenu::SkipNoItem, menu->skipMahjongsDialog);
    for (int i = 0; i < 100 && menu->skipMahjongsDialog; ++i) Frames(1);
    EXPECT_EQ(menu->skipMahjongsDialog, nullptr);
    EXPECT_LT(p->SkipMahjongCount, 0);
    // A played (not skipped) mahjong level keeps the answer.
    menu->StartLevel();
    ASSERT_NE(menu->mhj, nullptr);
    menu->mhj->leaving = true;
    for (int i = 0; i < 200 && menu->mhj; ++i) Frames(1);
    EXPECT_LT(p->SkipMahjongCount, 0) << "a played level undid the never-ask answer";
    EXPECT_TRUE(g_profiles->SkipMahjongCountBelowLimit());
}

}  // namespace
