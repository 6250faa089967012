// The achievements: the rules of a match-3 level's end, the one-award guarantee, the city's pop-up with
// its delay and its way out, the dialog's "new" highlights, the chain of pop-ups, and the lifetime-coin
// awards of a match-3 level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "city/Achievements.h"
#include "city/MainMenu.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupTestSupport.h"
#include "gui/PopupWayOut.h"
#include "match3/M3.h"
#include "match3/M3Item.h"

namespace {

// ---------------------------------------------------------------------------------------------------------
// The rules
// ---------------------------------------------------------------------------------------------------------

struct PendingCase {
    const char* name;
    CM3LevelResult result;
    // The level number alone decides achievement 6: 28 raises it whether the level was won or
    // lost, 27 does not.
    int level;
    // The ids the ownership check answers yes to; a rule that is met but whose id is in here must
    // raise nothing.
    std::set<int> owned;
    std::set<int> expected;  // the achievements raised
};

// Turns the separate flags into a set of ids, so one comparison catches an award too many as well
// as a missing one, and a failure prints the ids.
std::set<int> Raised(const CM3PendingAchievements& a) {
    std::set<int> s;
    if (a.a6) s.insert(6);
    if (a.a9) s.insert(9);
    if (a.a12) s.insert(12);
    if (a.a13) s.insert(13);
    if (a.a14) s.insert(14);
    if (a.a15) s.insert(15);
    return s;
}

// One bonus is used by default because a win with none raises 13 by itself, which would show up in
// every other winning case.
CM3LevelResult Won(int bonuses = 1) {
    CM3LevelResult r;
    r.won = true;
    r.bonusesUsed = bonuses;
    return r;
}
// The result is taken by value, so the base one stays as it was and calls can be nested to set
// several flags, as the last case does with timedMode and movesLimitMode.
CM3LevelResult With(CM3LevelResult r, bool CM3LevelResult::*flag) {
    r.*flag = true;
    return r;
}

TEST(AchievementRules, ALevelsEndRaisesOnlyWhatItEarnedAndWhatIsNotOwned) {
    const CM3LevelResult lost;
    const CM3LevelResult ladybugs = With(Won(), &CM3LevelResult::zhukLevel);
    // Keeps zhukLevel set and adds zhukScared, so the empty expectation proves that the scare
    // cancels the award.
    const CM3LevelResult scared = With(ladybugs, &CM3LevelResult::zhukScared);
    // The three gentle ladybug cases differ only in what is owned: nothing owned gives 9, owning 9
    // gives 12, owning both gives nothing.
    const PendingCase cases[] = {
        {"a plain win", Won(), 5, {}, {}},
        {"won without a bonus", Won(0), 5, {}, {13}},
        {"lost without a bonus", lost, 5, {}, {}},
        {"level 28 reached", Won(), 28, {}, {6}},
        {"level 27 is not above 27", Won(), 27, {}, {}},
        {"level 28 after a loss still counts", lost, 28, {}, {6}},
        {"timed", With(Won(), &CM3LevelResult::timedMode), 5, {}, {14}},
        {"timed but lost", With(lost, &CM3LevelResult::timedMode), 5, {}, {}},
        {"moves limit", With(Won(), &CM3LevelResult::movesLimitMode), 5, {}, {15}},
        {"first gentle ladybug level", ladybugs, 5, {}, {9}},
        {"second gentle ladybug level", ladybugs, 5, {9}, {12}},
        {"third gentle ladybug level", ladybugs, 5, {9, 12}, {}},
        {"a ladybug scared", scared, 5, {}, {}},
        {"owned ones are not raised", With(With(Won(0), &CM3LevelResult::timedMode), &CM3LevelResult::movesLimitMode), 30,
         {6, 13, 14, 15}, {}},
    };
    for (const PendingCase& c : cases) {
        const auto owned = [&](int id) { return c.owned.count(id) != 0; };
        EXPECT_EQ(Raised(Achievements::Pending(c.result, c.level, owned)), c.expected) << c.name;
    }
}

// Between 3 and 5 seconds the bound falls in a straight line, so 3.5 gives 1 - 0.5 / 2 = 0.75.
// Past 5 it stays at 0 and does not go negative.
TEST(AchievementRules, TheNewHighlightsHoldThreeSecondsAndDieAwayByFive) {
    EXPECT_EQ(Achievements::HighlightBound(0), 1.0);
    EXPECT_EQ(Achievements::HighlightBound(3.0), 1.0);
    EXPECT_DOUBLE_EQ(Achievements::HighlightBound(3.5), 0.75);
    EXPECT_DOUBLE_EQ(Achievements::HighlightBound(4.0), 0.5);
    EXPECT_EQ(Achievements::HighlightBound(5.0), 0.0);
    EXPECT_EQ(Achievements::HighlightBound(9.0), 0.0);
}

// ---------------------------------------------------------------------------------------------------------
// The menu's pop-up and dialog
// ---------------------------------------------------------------------------------------------------------

std::string PopUpFile() {
    // Award i has its picture at 200 + i and its text at 400 + i, all starting at alpha 0, so
    // whatever is visible later was switched on by the award; 7 shows 207 and 407.
    std::string xml = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">";
    for (int i = 1; i <= 15; ++i) {
        xml += "<Texture id=\"" + std::to_string(200 + i) + "\" fname=\"panel.png\" x=\"0\" y=\"0\" alpha=\"0\"/>";
        xml += "<Texture id=\"" + std::to_string(400 + i) + "\" fname=\"panel.png\" x=\"0\" y=\"50\" alpha=\"0\"/>";
    }
    return xml + "<Button id=\"1\" fname=\"b1.png\" x=\"400\" y=\"400\"/></ElementsList>";
}
// Here 100 + i is the achievement's own picture and starts visible, so the dialog has to hide
// those not owned. 200 + i is its "new" highlight, not the picture as in the pop-up's file.
std::string DialogFile() {
    std::string xml = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">";
    for (int i = 1; i <= 15; ++i) {
        xml += "<Texture id=\"" + std::to_string(100 + i) + "\" fname=\"panel.png\" x=\"0\" y=\"0\"/>";
        xml += "<Texture id=\"" + std::to_string(200 + i) + "\" fname=\"panel.png\" x=\"0\" y=\"0\" alpha=\"0\"/>";
    }
    return xml + "<Button id=\"1\" fname=\"b1.png\" x=\"400\" y=\"400\"/></ElementsList>";
}

class AchievementMenu : public CPopupTest {
protected:
    // The profile is added and selected before the menu exists, since the awards are read from and
    // written to the current profile.
    AchievementMenu() {
        AddFont();
        AddSample("achievement_appears.ogg");
        drawing.AddFile("dialogs\\logomenu.xml", "<ElementsList/>");
        g_profiles->AddProfile("A", false);
        g_profiles->SelectProfile(0);
        menu = new CMainMenu;
        menu->Init(&owner);
    }
    // Runs before the base class is torn down, so what the fixture provides is still there while
    // the menu is deleted.
    ~AchievementMenu() override { delete menu; }
    // Kept out of the constructor because two tests need the menu to work without these files.
    void WithFiles() {
        drawing.AddFile("dialogs\\get_achievement.xml", PopUpFile());
        drawing.AddFile("dialogs\\achievements.xml", DialogFile());
    }
    // The frame as the game screen gives it: the windows, then the menu.
    void MenuFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            menu->Update(Step);
        }
    }
    // Clicks the set once it shows and runs frames until it has faded out and the menu has let it go (a
    // next pop-up of the chain may take its place at once).
    void CloseWith(CPicturesSet*& slot, double x, double y) {
        CPicturesSet* const open = slot;
        ASSERT_NE(open, nullptr);
        MenuFrames(40);  // a set takes clicks once it has faded in (0.5 s without its file)
        Click(x, y);
        // Stops at the first change, so a following pop-up is not run on further; the limit of 60
        // frames makes a set that never closes fail instead of hang.
        for (int i = 0; i < 60 && slot == open; ++i) MenuFrames(1);
        EXPECT_NE(slot, open);
    }
    CMainMenu* menu = nullptr;
};

TEST_F(AchievementMenu, AnAwardShowsItsPictureAndTextAndIsNeverGivenTwice) {
    WithFiles();
    menu->AwardAchievement(7);
    ASSERT_NE(menu->achievementPopUp, nullptr);
    // The stored value is 1 for an award not yet seen in the dialog and 2 once it was.
    EXPECT_EQ(g_profiles->GetAchievement(7), 1);
    EXPECT_EQ(menu->lastAchievementShown, 7);
    EXPECT_EQ(menu->achievementPopUp->GetItemAlpha(207), 1);
    EXPECT_EQ(menu->achievementPopUp->GetItemAlpha(407), 1);
    EXPECT_EQ(menu->achievementPopUp->GetItemAlpha(208), 0);
    EXPECT_EQ(menu->popUpDelay, 0);
    CloseWith(menu->achievementPopUp, 450, 420);

    // Owned: no second pop-up, the value stays (a seen one is not made new again).
    g_profiles->SetAchievement(7, 2);
    menu->AwardAchievement(7);
    EXPECT_EQ(menu->achievementPopUp, nullptr);
    EXPECT_EQ(g_profiles->GetAchievement(7), 2);
}

TEST_F(AchievementMenu, TheBuildingAwardsWaitThreeSecondsBeforeTheyShow) {
    WithFiles();
    menu->AwardAchievement(1);
    ASSERT_NE(menu->achievementPopUp, nullptr);
    EXPECT_EQ(menu->popUpDelay, Achievements::BuildingPopUpDelay);
    const int frames = int(Achievements::BuildingPopUpDelay / Step);
    // Two frames short of the delay leaves room for rounding in the frame count; the 12 frames
    // after it pass the delay by about ten, enough for the fade-in to have begun.
    MenuFrames(frames - 2);
    EXPECT_EQ(menu->achievementPopUp->alpha, 0);
    MenuFrames(12);
    EXPECT_GT(menu->achievementPopUp->alpha, 0);
}

TEST_F(AchievementMenu, APopUpWithoutItsFileStillClosesAndTheChainGoesOn) {
    // No dialog files at all: the pop-up shows nothing, yet a click anywhere closes it, and the next
    // pending award follows.
    menu->pendingAchievement14 = true;
    menu->AwardAchievement(13);
    ASSERT_NE(menu->achievementPopUp, nullptr);
    CloseWith(menu->achievementPopUp, 900, 40);
    EXPECT_EQ(menu->lastAchievementShown, 14);
    ASSERT_NE(menu->achievementPopUp, nullptr);
    MenuFrames(40);
    // The second pop-up goes by the key instead of a click, so both ways out are tried without the
    // file.
    Esc();
    for (int i = 0; i < 60 && menu->achievementPopUp; ++i) MenuFrames(1);
    EXPECT_EQ(menu->achievementPopUp, nullptr);
    EXPECT_EQ(g_profiles->GetAchievement(13), 1);
    EXPECT_EQ(g_profiles->GetAchievement(14), 1);
}

TEST_F(AchievementMenu, TwoPendingAwardsShowOneAfterTheOtherThenThePendingScenario) {
    WithFiles();
    menu->pendingAchievement12 = menu->pendingAchievement13 = true;
    menu->AwardAchievement(15);
    std::vector<int> shown{menu->lastAchievementShown};
    // The limit of five ends the test if the chain keeps raising awards.
    while (menu->achievementPopUp && shown.size() < 5) {
        CloseWith(menu->achievementPopUp, 450, 420);
        if (menu->achievementPopUp) shown.push_back(menu->lastAchievementShown);
    }
    // The award given directly comes first, then the pending ones, 12 before 13.
    EXPECT_EQ(shown, (std::vector<int>{15, 12, 13}));
    EXPECT_FALSE(menu->pendingAchievement12 || menu->pendingAchievement13);
}

TEST_F(AchievementMenu, TheDialogFlashesNewOnesOnceAndHidesWhatIsNotOwned) {
    WithFiles();
    // One new award and one already seen; the other thirteen stay unowned.
    g_profiles->SetAchievement(2, 1);
    g_profiles->SetAchievement(5, 2);
    menu->ShowAchievements();
    CPicturesSet* dialog = menu->achievementsDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_profiles->GetAchievement(2), 2) << "seen now";
    EXPECT_EQ(dialog->GetItemAlpha(101), 0) << "not owned";
    EXPECT_EQ(dialog->GetItemAlpha(102), 1);
    EXPECT_EQ(dialog->GetItemAlpha(105), 1);
    // Opening the dialog has already moved the stored 1 to 2, so the flash must be chosen from the
    // value before that change.
    EXPECT_TRUE(dialog->FindItem(202)->anim.swingOn);
    EXPECT_FALSE(dialog->FindItem(205)->anim.swingOn);
    // The highlight dies away after three seconds.
    MenuFrames(int(4.0 / Step));
    // Compared through the menu's own time, because the truncated frame count need not land on
    // exactly 4 seconds. The next check makes sure the bound has really left 1.0.
    EXPECT_DOUBLE_EQ(dialog->FindItem(202)->anim.swingTo, Achievements::HighlightBound(menu->achievementsTime));
    EXPECT_LT(dialog->FindItem(202)->anim.swingTo, 1.0);
    // Opening it again while it is open does nothing.
    menu->ShowAchievements();
    EXPECT_EQ(menu->achievementsDialog, dialog);
    CloseWith(menu->achievementsDialog, 450, 420);

    menu->ShowAchievements();
    ASSERT_NE(menu->achievementsDialog, nullptr);
    EXPECT_FALSE(menu->achievementsDialog->FindItem(202)->anim.swingOn) << "the second time nothing flashes";
}

TEST_F(AchievementMenu, TheAchievementsDialogWithoutItsFileClosesOnAnyClick) {
    menu->ShowAchievements();
    ASSERT_NE(menu->achievementsDialog, nullptr);
    // The point is far from where the button would be, so only the any-click way out can close the
    // set.
    CloseWith(menu->achievementsDialog, 10, 700);
}

}  // namespace
