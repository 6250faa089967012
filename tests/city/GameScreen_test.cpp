// The game screen on the recording engine: the first name, the name dialogs' keys, the player list with
// the profiles saved, the level flow's start and end messages, the rebuild after a player change, the
// city's scroll and season rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/ChangeName.h"
#include "city/City.h"
#include "city/EnterName.h"
#include "city/Game.h"
#include "city/GameGUI.h"
#include "city/MainMenu.h"
#include "city/Buildings.h"
#include "city/ScenarioHost.h"
#include "city/SmallGhosts.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupTestSupport.h"
#include "match3/M3.h"
#include "modes/Ftd.h"
#include "modes/Mhj.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "runtime/Profile.h"

namespace {

// Sets of the game screen: each named file holds the ids its code addresses, all on one 100 x 40 picture.
const char* const ButtonsFile =
    "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">"
    "<Text id=\"10\" font=\"f\" txt=\" \" x1=\"10\" y1=\"10\"/>"
    "<Text id=\"11\" font=\"f\" txt=\" \" x1=\"10\" y1=\"30\"/><Text id=\"12\" font=\"f\" txt=\" \" x1=\"10\" y1=\"50\"/>"
    "<Text id=\"13\" font=\"f\" txt=\" \" x1=\"10\" y1=\"70\"/><Text id=\"14\" font=\"f\" txt=\" \" x1=\"10\" y1=\"90\"/>"
    "<Text id=\"6\" font=\"f\" txt=\" \" x1=\"10\" y1=\"110\"/><Text id=\"38\" font=\"f\" txt=\" \" x1=\"10\" y1=\"130\"/>"
    "<Button id=\"1\" fname=\"b1.png\" x=\"0\" y=\"200\"/><Button id=\"2\" fname=\"b1.png\" x=\"120\" y=\"200\"/>"
    "<Button id=\"3\" fname=\"b1.png\" x=\"240\" y=\"200\"/><Button id=\"4\" fname=\"b1.png\" x=\"360\" y=\"200\"/>"
    "<Button id=\"5\" fname=\"b1.png\" x=\"480\" y=\"200\"/><Button id=\"6\" fname=\"b1.png\" x=\"600\" y=\"200\"/>"
    "<Button id=\"20\" fname=\"b1.png\" x=\"0\" y=\"300\"/><Button id=\"21\" fname=\"b1.png\" x=\"120\" y=\"300\"/>"
    "<Button id=\"22\" fname=\"b1.png\" x=\"240\" y=\"300\"/><Button id=\"23\" fname=\"b1.png\" x=\"360\" y=\"300\"/>"
    "<Button id=\"24\" fname=\"b1.png\" x=\"480\" y=\"300\"/>"
    "</ElementsList>";

class GameScreen : public CPopupTest {
protected:
    GameScreen() {
        AddFont();
        for (const char* f : {"dialogs\\first_name.xml", "dialogs\\new_name.xml", "dialogs\\change_name.xml",
                              "dialogs\\confirm_delete.xml", "dialogs\\cannot_delete.xml", "dialogs\\already_name.xml",
                              "dialogs\\logomenu.xml", "dialogs\\citymenu.xml", "dialogs\\exit_confirm.xml"})
            drawing.AddFile(f, ButtonsFile);
        drawing.AddFile("graph\\city\\0.xml", "<ElementsList><Texture id=\"301\" fname=\"panel.png\" x=\"0\" y=\"0\"/></ElementsList>");
        for (int s = 1; s <= 4; ++s)
            drawing.AddFile("graph\\city\\" + std::to_string(s) + ".xml",
                            "<ElementsList><Texture id=\"30" + std::to_string(s) +
                                "\" fname=\"panel.png\" x=\"0\" y=\"0\"/></ElementsList>");
        drawing.AddFile("level\\levels.xml", "<Levels><Level/><Level/><Level/></Levels>");
        g_profiles->Load();
    }
    ~GameScreen() override {
        delete g_game;
        g_firstLogoMenu = 1;
    }
    // The button's centre in the set that takes the mouse: every button of ButtonsFile is 100 x 40.
    void Press(int id) {
        static const std::map<int, std::pair<int, int>> at = {
            {1, {0, 200}},   {2, {120, 200}}, {3, {240, 200}}, {4, {360, 200}}, {5, {480, 200}},
            {6, {600, 200}}, {20, {0, 300}},  {21, {120, 300}}, {22, {240, 300}}, {23, {360, 300}}, {24, {480, 300}}};
        Click(at.at(id).first + 50, at.at(id).second + 20);
    }
    void Type(int key, int chr = 0) { g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, key, 0, 0, 0, chr)); }
    void TypeText(const char* text) {
        for (const char* p = text; *p; ++p) Type(std::isalpha(static_cast<unsigned char>(*p)) ? std::toupper(*p) : *p, *p);
    }
    // A level table of 30 match-3 rows, each naming one level file that starts a small board of three
    // colours; the profiles read the table again.
    void AddPlayableLevel() {
        drawing.AddFile("graph\\m3\\border\\board_def.xml", "<Layout CellW=\"64\" CellH=\"64\"/>");
        std::string table = "<Levels>";
        for (int i = 0; i < 30; ++i) table += "<Level number=\"7\"/>";
        drawing.AddFile("level\\levels.xml", table + "</Levels>");
        g_profiles->LoadLevelList();
        std::string board = "<Level><Item fname=\"g0\"/><Item fname=\"g1\"/><Item fname=\"g2\"/>";
        for (int r = 0; r < 5; ++r) {
            board += "<Line num=\"" + std::to_string(r) + "\">";
            for (int c = 0; c < 5; ++c)
                board += "<Cell num=\"" + std::to_string(c) + (r == 4 && c == 2 ? "\" Coin=\"1\"/>" : "\" AnyItem=\"1\"/>");
            board += "</Line>";
        }
        drawing.AddFile("level\\007.xml", board + "</Level>");
        // The level's HUD and dialogs: Pause (1) at the first button, the menu's Quit (4), Continue (1), Leave (2).
        for (const char* f : {"dialogs\\m3_game.xml", "dialogs\\m3_menu.xml", "dialogs\\level_complete.xml",
                              "dialogs\\level_failed.xml"})
            drawing.AddFile(f, ButtonsFile);
        for (const char* g : {"graph\\m3\\g0.png", "graph\\m3\\g1.png", "graph\\m3\\g2.png"}) AddPicture(g, 64, 64);
    }
    CGame* StartGame() {
        EXPECT_TRUE(gui.Start());
        return g_game;
    }
    CGameGUI gui;  // the window's sink lives as long as the screen, as the application's does
    std::string SavedFile() const {
        std::string bytes;
        std::vector<uint8_t> raw;
        if (plat::ReadWholeFile(CProfiles::BuildPath(), raw)) bytes.assign(raw.begin(), raw.end());
        return bytes;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < g_profiles->GetCount(); ++i) names.push_back(g_profiles->GetProfile(i)->name);
        return names;
    }
};

// ---------------------------------------------------------------------------------------------------------
// The first name
// ---------------------------------------------------------------------------------------------------------

TEST_F(GameScreen, FirstStartAsksForANameThatBecomesProfileZeroAndIsSaved) {
    CGame* game = StartGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->enterName, nullptr);
    EXPECT_EQ(game->mainMenu, nullptr);
    // Typed through the window: the game widget hands every key to the dialog.
    TypeText("Ada");
    Type(HGEK_ENTER, 13);
    Frames(20);
    EXPECT_EQ(game->enterName, nullptr);
    ASSERT_NE(game->mainMenu, nullptr);
    EXPECT_EQ(g_mainMenu, game->mainMenu);
    ASSERT_EQ(Names(), std::vector<std::string>{"Ada"});
    EXPECT_EQ(g_profiles->GetActiveIndex(), 0);
    EXPECT_NE(SavedFile().find("Ada"), std::string::npos);
    // The logo menu after the first name comes without the first-time veil.
    EXPECT_EQ(g_firstLogoMenu, 0);
    ASSERT_NE(g_mainMenu->logoMenu, nullptr);
    EXPECT_EQ(g_mainMenu->logoMenu->GetItemAlpha(33), 0);
}

TEST_F(GameScreen, CancellingTheFirstNameCreatesNoProfileAndAsksAgain) {
    CGame* game = StartGame();
    game->enterName->OnMessage(CEnterName::ITEM_CANCEL, game->enterName->set);
    Frames(20);
    EXPECT_EQ(g_profiles->GetCount(), 0);
    EXPECT_EQ(game->mainMenu, nullptr);
    ASSERT_NE(game->enterName, nullptr);
    EXPECT_FALSE(game->enterName->hiding);
}

TEST_F(GameScreen, SecondStartGoesStraightToTheMenusOfTheStoredPlayer) {
    g_profiles->AddProfile("Bea", false);
    g_profiles->SelectProfile(0);
    CGame* game = StartGame();
    EXPECT_EQ(game->enterName, nullptr);
    ASSERT_NE(game->mainMenu, nullptr);
    ASSERT_NE(game->mainMenu->logoMenu, nullptr);
    EXPECT_EQ(game->mainMenu->logoMenu->FindItem(6)->text, "WELCOME: Bea");
    ASSERT_NE(g_city, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Typing
// ---------------------------------------------------------------------------------------------------------

struct KeyCase {
    const char* start;    // the name before the key ("*" keeps the proposed name with replace on)
    int key, chr;
    bool shift;
    const char* expected;
};

class NameKeys : public GameScreen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NameKeys, TypingChangesTheNameAsTheRulesSay) {
    const KeyCase& c = GetParam();
    CEnterName dialog;
    dialog.Show(&owner, false);
    if (std::strcmp(c.start, "*") != 0) {
        std::snprintf(dialog.name, sizeof dialog.name, "%s", c.start);
        dialog.replaceOnType = false;
    }
    hge->keyMods = c.shift ? HGEINP_SHIFT : 0;
    dialog.OnChar(c.key, c.chr);
    EXPECT_STREQ(dialog.name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NameKeys,
    ::testing::Values(KeyCase{"*", HGEK_A, 'a', false, "a"},                  // the first letter replaces the proposal
                      KeyCase{"*", HGEK_SPACE, ' ', false, "Player1 "},         // a space keeps it
                      KeyCase{"Ab", HGEK_7, '7', false, "Ab7"},                 // digits
                      KeyCase{"Ab", HGEK_A, 0, true, "AbA"},                    // a key with no character, Shift held
                      KeyCase{"Ab", HGEK_A, 0, false, "Aba"},
                      KeyCase{"Ab", HGEK_MINUS, 0, false, "Ab-"},               // signs from their keys
                      KeyCase{"Ab", HGEK_PERIOD, '.', false, "Ab."},            // "." types a dot, it is not Delete
                      KeyCase{"Ab", HGEK_2, '@', true, "Ab@"},
                      KeyCase{"Ab", HGEK_3, '#', true, "Ab"},                   // other signs are ignored
                      KeyCase{"Ab", 0, 0xE9, false, "Ab"},                      // non-ASCII is refused
                      KeyCase{"Ab", 0, -23, false, "Ab"},                       // ... also as a signed char
                      KeyCase{"Ab", HGEK_BACKSPACE, 8, false, "A"},
                      KeyCase{"Ab", HGEK_DELETE, 0, false, "A"},
                      KeyCase{"", HGEK_BACKSPACE, 8, false, ""},
                      KeyCase{"", HGEK_SPACE, ' ', false, ""},                  // no leading space
                      KeyCase{"ABCDEFGHIJKL", HGEK_M, 'm', false, "ABCDEFGHIJKL"}));  // twelve at most

TEST_F(GameScreen, EnterOnAnEmptyNameConfirmsTheProposedNameAndLaterTypingIsIgnored) {
    g_profiles->AddProfile("Player1", false);
    CEnterName dialog;
    dialog.Show(&owner, false);
    dialog.OnChar(HGEK_BACKSPACE, 8);  // "Player2" -> "Player"
    for (int i = 0; i < 6; ++i) dialog.OnChar(HGEK_BACKSPACE, 8);
    ASSERT_STREQ(dialog.name, "");
    dialog.OnChar(HGEK_ENTER, 13);
    EXPECT_TRUE(dialog.confirmed);
    EXPECT_STREQ(dialog.name, "Player2");
    dialog.OnChar(HGEK_X, 'x');
    dialog.OnChar(HGEK_BACKSPACE, 8);
    EXPECT_STREQ(dialog.name, "Player2");
}

// ---------------------------------------------------------------------------------------------------------
// The player list
// ---------------------------------------------------------------------------------------------------------

class PlayerList : public GameScreen {
protected:
    void SetUpPlayers(int count, int active) {
        for (int i = 1; i <= count; ++i) g_profiles->AddProfile(("P" + std::to_string(i)).c_str(), false);
        g_profiles->SelectProfile(active);
    }
};

TEST_F(PlayerList, OpensAtTheActivePlayerWithItsButtonInactive) {
    SetUpPlayers(7, 4);
    CChangeName list;
    list.Show(&owner);
    EXPECT_EQ(list.firstVisible, 0);
    EXPECT_FALSE(list.set->FindItem(24)->active);
    EXPECT_EQ(list.slotProfile[4], -1);
    EXPECT_EQ(list.set->FindItem(14)->text, "P5");
    CChangeName later;
    g_profiles->SelectProfile(6);
    later.Show(&owner);
    EXPECT_EQ(later.firstVisible, 2);
    EXPECT_EQ(later.set->FindItem(10)->text, "P3");
}

// Through the menu: choose, add and delete; the menu saves when the list has closed, and a change of the
// active player rebuilds the screen on the next update, after the list's own message has returned.
TEST_F(PlayerList, ChoosingAddingAndDeletingAreSavedAndRebuildTheScreen) {
    SetUpPlayers(2, 0);
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    ASSERT_NE(menu, nullptr);
    menu->OnMessage(5, menu->logoMenu);
    ASSERT_NE(menu->changeName, nullptr);
    Frames(10);

    Press(3);  // new player
    Frames(10);
    ASSERT_NE(menu->changeName->enterName, nullptr);
    TypeText("Cy");
    Type(HGEK_ENTER, 13);
    Frames(20);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "P2", "Cy"}));
    EXPECT_EQ(menu->changeName->selected, 2);

    Press(20);  // P1's slot: select it, then delete it
    Press(4);
    Frames(10);
    ASSERT_NE(menu->changeName->confirmSet, nullptr);
    Press(1);
    Frames(20);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "Cy"}));
    EXPECT_EQ(g_profiles->GetActiveIndex(), 0);

    Press(21);  // Cy, then choose
    EXPECT_EQ(menu->changeName->selected, 1);
    EXPECT_EQ(menu->changeName->confirmSet, nullptr);
    Press(1);
    for (int i = 0; i < 40 && !game->rebuildPending; ++i) Frames(1);
    ASSERT_TRUE(game->rebuildPending);
    // The old screen is still whole after the frame that delivered the list's close.
    ASSERT_EQ(game->mainMenu, menu);
    EXPECT_EQ(menu->changeName, nullptr);
    EXPECT_EQ(g_profiles->GetActiveName(), "Cy");
    const std::string saved = SavedFile();
    EXPECT_NE(saved.find("Cy"), std::string::npos);
    EXPECT_EQ(saved.find("\"P1\""), std::string::npos);

    Frames(1);
    EXPECT_FALSE(game->rebuildPending);
    ASSERT_NE(game->mainMenu, nullptr);
    EXPECT_NE(game->mainMenu->logoMenu, nullptr);
    EXPECT_EQ(game->mainMenu->logoMenu->FindItem(6)->text, "WELCOME: Cy");
}

TEST_F(PlayerList, AnExactNameShowsTheNoticeAndAddsNothing) {
    SetUpPlayers(2, 0);
    CChangeName list;
    list.Show(&owner);
    list.OnMessage(CChangeName::ITEM_NEW, list.set);
    std::snprintf(list.enterName->name, sizeof list.enterName->name, "P2");
    list.enterName->confirmed = true;
    list.OnMessage(CEnterName::MSG_NAME_ENTERED, nullptr);
    EXPECT_EQ(g_profiles->GetCount(), 2);
    EXPECT_NE(list.infoSet, nullptr);
    EXPECT_EQ(list.enterName, nullptr);
}

TEST_F(PlayerList, TheOnlyPlayerCannotBeDeleted) {
    SetUpPlayers(1, 0);
    CChangeName list;
    list.Show(&owner);
    list.OnMessage(CChangeName::ITEM_DELETE, list.set);
    EXPECT_NE(list.infoSet, nullptr);
    EXPECT_EQ(list.confirmSet, nullptr);
    EXPECT_EQ(g_profiles->GetCount(), 1);
}

TEST_F(PlayerList, ClosingWithoutAChangeDoesNotRebuild) {
    SetUpPlayers(2, 1);
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->OnMessage(5, menu->logoMenu);
    Frames(10);
    Press(2);
    Frames(20);
    EXPECT_EQ(menu->changeName, nullptr);
    EXPECT_FALSE(game->rebuildPending);
    EXPECT_EQ(game->mainMenu, menu);
}

// ---------------------------------------------------------------------------------------------------------
// The level flow
// ---------------------------------------------------------------------------------------------------------

TEST_F(GameScreen, StartLevelStepsOverSkippedMahjongRowsAndStopsOnATableOfOnlyThose) {
    drawing.AddFile("level\\levels.xml", "<Levels><Mahjong number=\"1\"/><Mahjong number=\"2\"/></Levels>");
    g_profiles->Load();
    g_profiles->AddProfile("M", false);
    g_profiles->SelectProfile(0);
    g_profiles->SetSkipMahjongUnlimited(true);
    CMainMenu menu;
    menu.Init(&owner);
    menu.StartLevel();  // returns: a bounded number of skips
    EXPECT_FALSE(menu.LevelRunning());
}

TEST_F(GameScreen, LevelEndMessagesWithoutTheirLevelAreIgnored) {
    g_profiles->AddProfile("E", false);
    g_profiles->SelectProfile(0);
    CMainMenu menu;
    menu.Init(&owner);
    const int level = g_profiles->GetLevel();
    for (int id : {int(MSG_M3_ENDED), int(CMainMenu::MSG_MHJ_ENDED), int(CMainMenu::MSG_FTD_ENDED)})
        menu.OnMessage(id, nullptr);
    EXPECT_EQ(g_profiles->GetLevel(), level);
    EXPECT_TRUE(owner.heard.empty());
}

// The coins hold Play back only while they can buy a building that is free to buy.
TEST_F(GameScreen, PlayRuleTable) {
    g_profiles->AddProfile("C", false);
    g_profiles->SelectProfile(0);
    struct Case {
        int coins, builtOf29;
        bool building30;
        int freePrice;  // the price of every building not yet built
        bool building30NeedsAll, allowed;
    } const cases[] = {
        {250, 0, false, 10, false, true},   {251, 0, false, 10, false, false}, {251, 0, false, 252, false, true},
        {179, 28, false, 10, false, true},  {180, 28, false, 180, false, false}, {180, 28, false, 181, false, true},
        {180, 27, false, 10, false, true},  {900, 0, true, 10, false, true},
        // Building 29 too dear and building 30 locked behind it: the player has to play on.
        {200, 28, false, 201, true, true},
    };
    for (const Case& c : cases) {
        std::string xml = "<Buildings>";
        for (int b = 1; b <= 30; ++b) {
            xml += "<Building num=\"" + std::to_string(b) + "\" price=\"" + std::to_string(b == 30 && c.building30NeedsAll ? 10 : c.freePrice) +
                   "\" x=\"0\" y=\"0\" name=\"B\">" + (b == 30 && c.building30NeedsAll ? "<Need num=\"29\"/>" : "") + "</Building>";
        }
        drawing.AddFile("scenary\\buildings.xml", xml + "</Buildings>");
        for (int b = 1; b <= 30; ++b) g_profiles->SetBuilding(b, 0);
        for (int b = 1; b <= c.builtOf29; ++b) g_profiles->SetBuilding(b, 1);
        if (c.building30) g_profiles->SetBuilding(30, 1);
        g_profiles->SetCoins(c.coins);
        CBuildings buildings;
        g_buildings = &buildings;
        buildings.Load();
        EXPECT_EQ(CScenarioHost::PlayAllowed(), c.allowed) << c.coins << " coins, " << c.builtOf29 << " built, price " << c.freePrice;
        g_buildings = nullptr;
    }
}

TEST_F(GameScreen, TheMenusDestructorDeletesWhatItOwnsAndClearsTheGlobals) {
    g_profiles->AddProfile("D", false);
    g_profiles->SelectProfile(0);
    g_profiles->ClearInitStatus();  // no introduction holds the city menu's buttons
    const size_t setsBefore = g_picturesSets.size();
    CMainMenu* menu = new CMainMenu;
    menu->Init(&owner);
    menu->ShowCityMenu();
    ASSERT_NE(g_buildingStrip, nullptr);
    menu->OnMessage(3, menu->cityMenu);  // back toward the logo menu
    menu->OnMessage(CPicturesSet::FadedOutId, menu->cityMenu);
    EXPECT_EQ(g_buildingStrip, nullptr) << "the logo menu has no strip";
    menu->OnMessage(3, menu->logoMenu);  // the exit confirmation
    menu->OnMessage(1, menu->logoMenu);
    menu->OnMessage(CPicturesSet::FadedOutId, menu->logoMenu);
    ASSERT_NE(g_buildingStrip, nullptr);
    EXPECT_EQ(g_mainMenu, menu);
    delete menu;
    EXPECT_EQ(g_mainMenu, nullptr);
    EXPECT_EQ(g_buildingStrip, nullptr);
    EXPECT_EQ(g_picturesSets.size(), setsBefore);
}

// ---------------------------------------------------------------------------------------------------------
// The city
// ---------------------------------------------------------------------------------------------------------

class CityRules : public GameScreen {
protected:
    CityRules() {
        g_profiles->AddProfile("S", false);
        g_profiles->SelectProfile(0);
        // A player who has seen the introduction: the city menu opens without begin.xml.
        g_profiles->ClearInitStatus();
    }
};

TEST_F(CityRules, StoredPositionAndSeasonAreClampedOnLoad) {
    g_profiles->SetCityPosition(99999);
    g_profiles->SetSeason(17);
    CCity city;
    city.LoadResources();
    EXPECT_EQ(city.scrollX, 2048);
    EXPECT_EQ(g_profiles->GetSeason(), 4);
    EXPECT_EQ(city.citySet->originX, -2048);
}

TEST_F(CityRules, ScrollToClampsAndHoldsBeforeItsEffect) {
    CCity city;
    city.LoadResources();
    city.scrollX = 0;
    city.ScrollTo(5000, 0);
    EXPECT_EQ(city.autoTo, 2048);
    EXPECT_DOUBLE_EQ(city.autoDuration, 2048 / 1000.0 + 0.5);
    city.ScrollTo(-3, 0);
    EXPECT_EQ(city.autoTo, 0);
    // 0 pixels: 0.5 s of move, then 0.5 s of hold.
    city.ScrollTo(city.scrollX, 0);
    for (int i = 0; i < 33; ++i) city.Update(1.0 / 64);
    EXPECT_EQ(city.autoState, 2);
    for (int i = 0; i < 33; ++i) city.Update(1.0 / 64);
    EXPECT_EQ(city.autoState, 0);
}

TEST_F(CityRules, ManualScrollSlowsNearTheEdgesAndStopsAtThem) {
    CCity city;
    city.LoadResources();
    city.scrollX = 80;
    city.SetScrollVelocity(-50);  // 3 x -50 px/s
    city.Update(0.1);
    EXPECT_NEAR(city.scrollX, 80 - 150 * 0.1 * 0.9, 1e-9);
    city.scrollX = 1;
    city.Update(1);
    EXPECT_EQ(city.scrollX, 0);
    EXPECT_EQ(city.scrollVelocity, 0);
    EXPECT_FALSE(city.CanScroll(true));
    EXPECT_TRUE(city.CanScroll(false));
}

TEST_F(CityRules, TheCityDoesNothingButMarkTheFrameWhileARenderRuns) {
    CCity city;
    city.LoadResources();
    city.scrollX = 500;
    city.SetScrollVelocity(100);
    g_inRender = true;
    city.Update(0.5);
    g_inRender = false;
    EXPECT_TRUE(g_skipRender);
    EXPECT_EQ(city.scrollX, 500);
    g_skipRender = false;
    city.Update(0.5);
    EXPECT_FALSE(g_skipRender);
    EXPECT_GT(city.scrollX, 500);
}

TEST(CitySeasons, NextSeasonCodes) {
    struct Case {
        int current, code, expected;
    } const cases[] = {{4, -1, 1}, {2, -1, 3}, {0, 0, 1}, {4, 0, 0}, {3, -2, 3}, {1, 4, 4}, {0, 2, 2}};
    for (const Case& c : cases) EXPECT_EQ(CCity::NextSeason(c.current, c.code), c.expected) << c.current << "," << c.code;
}

TEST_F(CityRules, SeasonChangeLoadsTheNextSetAndRemovesTheOldItemsHalfASecondLater) {
    g_profiles->SetSeason(4);
    CCity city;
    city.LoadResources();
    ASSERT_NE(city.citySet->FindItem(304), nullptr);
    city.SetSeason(-1);
    city.Update(0.01);
    EXPECT_EQ(g_profiles->GetSeason(), 1);
    EXPECT_NE(city.citySet->FindItem(301), nullptr);
    EXPECT_NE(city.citySet->FindItem(304 + CCity::OldItemMark), nullptr);
    for (int i = 0; i < 40; ++i) city.Update(1.0 / 64);
    EXPECT_EQ(city.transitionState, 0);
    EXPECT_EQ(city.citySet->FindItem(304 + CCity::OldItemMark), nullptr);
    EXPECT_EQ(city.citySet->ItemCount(), 1u);
    // Init (-1) in winter goes on to the start season.
    g_profiles->SetSeason(4);
    city.Init(-1);
    EXPECT_EQ(g_profiles->GetSeason(), 0);
}

TEST_F(CityRules, AmbientSoundsWaitForTheMenusAndAlternate) {
    AddSample("city_ambient_2.ogg");
    AddSample("city_ambient_3.ogg");
    CMainMenu menu;
    menu.Init(&owner);
    CCity city;
    city.LoadResources();
    // The logo menu is a dialog: nothing plays and the timer stands.
    city.Update(8);
    EXPECT_EQ(city.lastAmbient, -1);
    menu.ShowCityMenu();
    Frames(1);
    city.Update(7.5);
    ASSERT_NE(city.lastAmbient, -1);
    const int first = city.lastAmbient;
    city.Update(21);
    EXPECT_NE(city.lastAmbient, first);
}

}  // namespace

namespace {

TEST_F(CityRules, CityMenuArrowsFollowWhereTheCityCanScroll) {
    drawing.AddFile("dialogs\\citymenu.xml",
        "<ElementsList fadein=\"0.1\" fadeout=\"0.1\"><Button id=\"10\" fname=\"b1.png\" x=\"0\" y=\"300\"/>"
        "<Texture id=\"110\" fname=\"b1.png\" x=\"0\" y=\"300\"/><Button id=\"11\" fname=\"b1.png\" x=\"900\" y=\"300\"/>"
        "<Texture id=\"111\" fname=\"b1.png\" x=\"900\" y=\"300\"/></ElementsList>");
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    g_city->scrollX = 0;
    Frames(64);
    EXPECT_EQ(menu->cityMenu->GetItemAlpha(10), 0);
    EXPECT_EQ(menu->cityMenu->GetItemAlpha(110), 0);
    EXPECT_EQ(menu->cityMenu->GetItemAlpha(11), 1);
    g_city->scrollX = 2048;
    Frames(64);
    EXPECT_EQ(menu->cityMenu->GetItemAlpha(10), 1);
    EXPECT_EQ(menu->cityMenu->GetItemAlpha(11), 0);
}

}  // namespace

namespace {

// The menu runs first (its scenario asks the city for a scroll, which the city's own update of the same
// frame already moves), the city next, the ghosts last (a season loaded by the city's update gets the
// ghost's picture back at once, shown by the ghost's update of that frame).
TEST_F(CityRules, TheGameWidgetUpdatesMenuThenCityThenGhosts) {
    drawing.AddFile("scenary\\scroll.xml", "<ElementsList/><Scenary><Action type=\"wait\" id=\"560\"/></Scenary>");
    CGame* game = StartGame();
    game->mainMenu->ShowCityMenu();
    Frames(1);
    game->mainMenu->scenarioHost->Show("scenary\\scroll.xml", 0);
    CSmallGhost* ghost = g_smallGhosts->Ghost(0);
    ghost->unlocked = ghost->allowedInCity = true;
    ghost->cityAlpha = 1;
    ghost->visibility = 1;
    g_city->SetSeason(-1);
    Frames(1);
    EXPECT_EQ(g_city->autoState, 1);
    EXPECT_GT(g_city->autoTime, 0) << "the city ran before the menu asked";
    CPictureItem* item = g_city->citySet->FindItem(CSmallGhost::ItemIdBase);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->alpha, 0) << "the ghosts ran before the city loaded the season";
}

TEST_F(CityRules, TheMouseNearASideScrollsTheCityOnlyInTheTownBand) {
    CGame* game = StartGame();
    game->mainMenu->ShowCityMenu();
    Frames(1);
    struct Case {
        float x, y;
        double velocity;
    } const cases[] = {{50, 300, -150}, {990, 300, 198}, {500, 300, 0}, {50, 500, 0}, {50, 220, 0}};
    for (const Case& c : cases) {
        g_city->scrollVelocity = 12345;
        g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, c.x, c.y));
        EXPECT_DOUBLE_EQ(g_city->scrollVelocity, c.velocity) << c.x << "," << c.y;
    }
}

}  // namespace

namespace {

TEST_F(GameScreen, ANameLongerThanTheDialogsHoldIsCutOnLoad) {
    const std::string longName(150, 'n');
    std::string file = "<?xml version=\"1.0\" ?><meta active=\"0\" /><profile name=\"" + longName + "\" />";
    ASSERT_TRUE(plat::WriteFileAtomic(CProfiles::BuildPath(), file.data(), file.size()));
    g_profiles->Load();
    ASSERT_EQ(g_profiles->GetCount(), 1);
    EXPECT_EQ(g_profiles->GetActiveName(), std::string(99, 'n'));
    CGame* game = StartGame();
    EXPECT_EQ(game->mainMenu->logoMenu->FindItem(6)->text, "WELCOME: " + std::string(99, 'n'));
}

}  // namespace

namespace {

struct StartCase {
    const char* table;  // L match-3, M mahjong, H find-the-difference, S solitaire
    bool skipMahjongs;
    char starts;        // '3' match-3, 'M' mahjong, 'H' find-the-difference, '-' nothing
    int levelAfter;     // the profile's row once the start is over
};

class LevelStarts : public GameScreen, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStarts, EachRowKindStartsItsLevelOrNothing) {
    const StartCase& c = GetParam();
    std::string xml = "<Levels>";
    for (const char* k = c.table; *k; ++k) {
        if (*k == 'L') xml += "<Level/>";
        if (*k == 'M') xml += "<Mahjong number=\"1\"/>";
        if (*k == 'H') xml += "<Hog number=\"1\"/>";
        if (*k == 'S') xml += "<Solitaire number=\"1\"/>";
    }
    drawing.AddFile("level\\levels.xml", xml + "</Levels>");
    g_profiles->Load();
    g_profiles->AddProfile("R", false);
    g_profiles->SelectProfile(0);
    if (c.skipMahjongs) g_profiles->SetSkipMahjongUnlimited(true);
    CMainMenu menu;
    menu.Init(&owner);
    menu.StartLevel();
    EXPECT_EQ(menu.m3 != nullptr, c.starts == '3') << c.table;
    EXPECT_EQ(menu.mhj != nullptr, c.starts == 'M') << c.table;
    EXPECT_EQ(menu.ftd != nullptr, c.starts == 'H') << c.table;
    EXPECT_EQ(g_ftd, menu.ftd);
    EXPECT_EQ(menu.LevelRunning(), c.starts != '-') << c.table;
    EXPECT_EQ(g_m3, menu.m3);
    EXPECT_EQ(g_mhj, menu.mhj);
    EXPECT_EQ(g_profiles->GetLevel(), c.levelAfter) << c.table;
}

INSTANTIATE_TEST_SUITE_P(Rows, LevelStarts,
                         // A mahjong row starts its level unless the player skips mahjong levels: then
                         // the rows after it are tried, another mahjong row skipped as well.
                         ::testing::Values(StartCase{"LL", false, '3', 1}, StartCase{"MLL", false, 'M', 1},
                                           StartCase{"MLL", true, '3', 2}, StartCase{"MMLL", true, '3', 3},
                                           StartCase{"HLL", false, 'H', 1}, StartCase{"MHL", false, 'M', 1},
                                           StartCase{"MHL", true, 'H', 2}, StartCase{"LHL", false, '3', 1}));

// The level's end: deleted once its message has returned, the city menu back with the menu music, and
// after building 30 every fourth end moves the city on a season.
TEST_F(CityRules, TheMatch3EndDeletesTheLevelReturnsToTheCityAndCountsTowardTheSeason) {
    AddPlayableLevel();
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    g_profiles->SetBuilding(30, 1);
    g_profiles->SetSeason(2);
    for (int end = 1; end <= 4; ++end) {
        menu->cityMenuSlidOut = true;
        menu->StartLevel();
        ASSERT_NE(menu->m3, nullptr);
        ASSERT_TRUE(menu->m3->levelLoaded);
        {
            CDeferredDelete::CPass pass;  // the level is delivering its own last message
            menu->OnMessage(MSG_M3_ENDED, nullptr);
            EXPECT_EQ(menu->m3, nullptr);
            EXPECT_NE(g_m3, nullptr) << "deleted inside its own message";
        }
        EXPECT_EQ(g_m3, nullptr);
        EXPECT_FALSE(menu->cityMenuSlidOut);
        EXPECT_EQ(g_soundSystem->currentType, 1);
        EXPECT_EQ(menu->levelsSinceSeason, end % 4);
        EXPECT_EQ(g_city->transitionState, end == 4 ? 100 : 0) << end;
    }
}

// A level that cannot start says which file failed and ends as every level ends, its HUD faded out and
// its end message heard: from the city's Play the player is back at the city menu, with nothing booked
// (no achievement, no scenario, no step toward the next season) and the profile on the same level.
struct UnstartableCase {
    const char* what;
    const char* named;  // the file the message names
    const char* file;   // the file damaged
    const char* text;   // its text, or null to remove it
};

class UnstartableLevel : public CityRules, public ::testing::WithParamInterface<UnstartableCase> {};

TEST_P(UnstartableLevel, EndsBackAtTheCityMenuWithNothingBooked) {
    const UnstartableCase& c = GetParam();
    plat::SetHeadlessMessageBoxes(true);
    AddPlayableLevel();
    if (c.text) drawing.AddFile(c.file, c.text);
    else drawing.RemoveFile(c.file);
    // Booking would be seen: past level 27 every end raises achievement 6, and the fourth end after
    // building 30 moves the season.
    for (int i = 0; i < 40 && g_profiles->GetLevel() <= 27; ++i) g_profiles->NextLevel();
    ASSERT_GT(g_profiles->GetLevel(), 27);
    g_profiles->SetBuilding(30, 1);
    g_profiles->SetAchievement(2, 1);  // building 30's own award would cover the city menu
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    menu->levelsSinceSeason = 3;
    const int level = g_profiles->GetLevel(), season = g_profiles->GetSeason();
    Frames(80);
    ASSERT_NE(menu->cityMenu, nullptr);
    ::testing::internal::CaptureStderr();
    Press(1);  // Play
    // The city menu fades out, the level starts, says what failed and ends; the city menu comes back.
    bool left = false, back = false;
    for (int f = 0; f < 600 && !back; ++f) {
        Frames(1);
        left = left || menu->cityMenu->alpha == 0;
        back = left && !menu->m3 && menu->cityMenu->alpha == 1.0;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(left);
    EXPECT_TRUE(back) << "the city menu did not come back";
    EXPECT_EQ(g_m3, nullptr);
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    EXPECT_FALSE(menu->cityMenuSlidOut);
    EXPECT_EQ(g_soundSystem->currentType, 1);
    EXPECT_EQ(g_profiles->GetAchievement(6), 0);
    EXPECT_FALSE(menu->pendingAchievement6);
    EXPECT_EQ(menu->levelsSinceSeason, 3);
    EXPECT_EQ(g_profiles->GetSeason(), season);
    EXPECT_EQ(g_profiles->GetLevel(), level);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnstartableLevel,
    ::testing::Values(
        UnstartableCase{"NoLevelList", "level\\levels.xml", "level\\levels.xml", nullptr},
        UnstartableCase{"LevelFileMissing", "level\\007.xml", "level\\007.xml", nullptr},
        UnstartableCase{"LevelFileMalformed", "level\\007.xml", "level\\007.xml", "<Level><Line num=\"0\"><Cell"},
        UnstartableCase{"NoHud", "dialogs\\m3_game.xml", "dialogs\\m3_game.xml", nullptr},
        UnstartableCase{"HudMalformed", "dialogs\\m3_game.xml", "dialogs\\m3_game.xml", "<ElementsList><Button id=\"1\""},
        UnstartableCase{"NoColourToDraw", "level\\007.xml", "level\\007.xml",
                        "<Level><Item fname=\"g0\" chance=\"0\"/><Line num=\"0\"><Cell num=\"0\" AnyItem=\"1\"/>"
                        "<Cell num=\"1\" Coin=\"1\"/></Line></Level>"}),
    [](const ::testing::TestParamInfo<UnstartableCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The mahjong and find-the-difference levels cannot be played or left without their HUD: from the city's
// Play such a level says which file failed and ends, and the city menu comes back with nothing won.
struct HudlessModeCase {
    const char* what;
    const char* row;   // the level table's row
    const char* file;  // the HUD removed
};

class HudlessMode : public CityRules, public ::testing::WithParamInterface<HudlessModeCase> {};

TEST_P(HudlessMode, EndsBackAtTheCityMenu) {
    const HudlessModeCase& c = GetParam();
    plat::SetHeadlessMessageBoxes(true);
    drawing.AddFile("level\\levels.xml", std::string("<Levels>") + c.row + "<Level/></Levels>");
    g_profiles->LoadLevelList();
    drawing.RemoveFile(c.file);
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(80);
    const int coins = g_profiles->GetCoins();
    ::testing::internal::CaptureStderr();
    Press(1);  // Play
    bool started = false, back = false;
    for (int f = 0; f < 600 && !back; ++f) {
        Frames(1);
        started = started || menu->LevelRunning();
        back = started && !menu->LevelRunning() && menu->cityMenu->alpha == 1.0;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started);
    EXPECT_TRUE(back) << "the city menu did not come back";
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    EXPECT_EQ(g_soundSystem->currentType, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HudlessMode,
    ::testing::Values(HudlessModeCase{"Mahjong", "<Mahjong number=\"1\"/>", "dialogs\\mahjong.xml"},
                      HudlessModeCase{"FindTheDifference", "<Hog number=\"1\"/>", "dialogs\\ftd.xml"}),
    [](const ::testing::TestParamInfo<HudlessModeCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// A dialog of the level whose file is missing, damaged or lacks its button still lets the player out: any
// click, or Esc, takes the button the dialog lacks: the pause menu's Quit, the lost level's Leave, the won
// level's Continue (the player keeps the win).
struct BrokenDialogCase {
    const char* what;
    const char* file;
    const char* text;  // its text, or null to remove it
    char reach;        // 'P' the pause menu, 'H' the pause menu by Esc, 'W' the level won, 'L' the level lost
    bool byEscape;
};

class BrokenLevelDialog : public CityRules, public ::testing::WithParamInterface<BrokenDialogCase> {};

TEST_P(BrokenLevelDialog, StillLeadsBackToTheCityMenu) {
    const BrokenDialogCase& c = GetParam();
    plat::SetHeadlessMessageBoxes(true);
    AddPlayableLevel();
    if (c.text) drawing.AddFile(c.file, c.text);
    else drawing.RemoveFile(c.file);
    for (int i = 0; i < 3; ++i) g_profiles->NextLevel();  // level 4 opens no intro hint
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(80);
    const int level = g_profiles->GetLevel(), coins = g_profiles->GetCoins();
    ::testing::internal::CaptureStderr();
    Press(1);  // Play
    for (int f = 0; f < 600 && !(menu->m3 && !menu->m3->startLock); ++f) Frames(1);
    CM3* m3 = menu->m3;
    const bool started = m3 && m3->levelLoaded && m3->coinsPlaced > 0;
    if (!started) ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    if (c.reach == 'P') {
        Frames(70);  // the HUD has slid in
        Press(1);    // its Pause
    } else if (c.reach == 'H') {
        Frames(70);
        Esc();
        for (int f = 0; f < 100 && !(m3->pauseMenu && m3->pauseMenu->alpha == 1.0); ++f) Frames(1);
        ASSERT_NE(m3->pauseMenu, nullptr) << "Esc did not pause the level";
    } else if (c.reach == 'W') {
        for (CM3Cell* cell : m3->cells) {
            if (cell && cell->item && cell->item->kind == M3K_COIN) {
                DeleteItem(cell->item);
                cell->item = nullptr;
            }
        }
    } else {
        m3->movesLimitMode = true;
        m3->movesLimit = 1;
        m3->moves = 1;
    }
    CPicturesSet* CM3::*dialog = c.reach == 'P' || c.reach == 'H' ? &CM3::pauseMenu : c.reach == 'W' ? &CM3::completeDialog : &CM3::failedDialog;
    for (int f = 0; f < 600 && !(m3->*dialog && (m3->*dialog)->alpha == 1.0); ++f) Frames(1);
    ASSERT_NE(m3->*dialog, nullptr);
    ASSERT_EQ((m3->*dialog)->alpha, 1.0);
    if (c.reach == 'H') Press(4);  // the menu's Quit
    else if (c.byEscape) Esc();
    else Click(900, 700);
    bool back = false;
    for (int f = 0; f < 900 && !back; ++f) {
        Frames(1);
        back = !menu->m3 && menu->cityMenu && menu->cityMenu->alpha == 1.0;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(back) << "the level did not end";
    EXPECT_EQ(g_m3, nullptr);
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_EQ(g_profiles->GetLevel(), c.reach == 'W' ? level + 1 : level);
    if (c.reach == 'W') EXPECT_GT(g_profiles->GetCoins(), coins);
    else EXPECT_EQ(g_profiles->GetCoins(), coins);
}

const char* const ResumeOnly = "<ElementsList><Button id=\"1\" fname=\"b1.png\" x=\"0\" y=\"200\"/></ElementsList>";
const char* const SecondOnly = "<ElementsList><Button id=\"2\" fname=\"b1.png\" x=\"120\" y=\"200\"/></ElementsList>";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLevelDialog,
    ::testing::Values(BrokenDialogCase{"PauseMenuMissing", "dialogs\\m3_menu.xml", nullptr, 'P', false},
                      BrokenDialogCase{"PauseMenuMalformed", "dialogs\\m3_menu.xml", "<ElementsList><Button", 'P', true},
                      BrokenDialogCase{"PauseMenuWithoutQuit", "dialogs\\m3_menu.xml", ResumeOnly, 'P', false},
                      BrokenDialogCase{"HudWithoutPause", "dialogs\\m3_game.xml", SecondOnly, 'H', true},
                      BrokenDialogCase{"CompleteMissing", "dialogs\\level_complete.xml", nullptr, 'W', false},
                      BrokenDialogCase{"CompleteWithoutContinue", "dialogs\\level_complete.xml", SecondOnly, 'W', true},
                      BrokenDialogCase{"FailedMissing", "dialogs\\level_failed.xml", nullptr, 'L', true},
                      BrokenDialogCase{"FailedWithoutLeave", "dialogs\\level_failed.xml", ResumeOnly, 'L', false}),
    [](const ::testing::TestParamInfo<BrokenDialogCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

std::vector<std::string>* g_shown = nullptr;

// What the level reports decides the awards: a level won in timed mode with no bonus fired gives 13 at
// once and 14 after it.
TEST_F(CityRules, TheMatch3EndAwardsWhatTheLevelReports) {
    AddPlayableLevel();
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    menu->StartLevel();
    ASSERT_NE(menu->m3, nullptr);
    menu->m3->continueChosen = true;
    menu->m3->bonusesUsed = 0;
    menu->m3->timedMode = true;
    {
        CDeferredDelete::CPass pass;
        menu->OnMessage(MSG_M3_ENDED, nullptr);
    }
    EXPECT_EQ(g_profiles->GetAchievement(13), 1);
    EXPECT_EQ(menu->lastAchievementShown, 13);
    EXPECT_NE(menu->achievementPopUp, nullptr);
    EXPECT_TRUE(menu->pendingAchievement14);
    EXPECT_FALSE(menu->pendingAchievement15);
}

TEST_F(CityRules, PendingItemsFollowOneAnotherAsEachPopUpFadesOut) {
    std::vector<std::string> shown;
    g_shown = &shown;
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->pendingAchievement13 = menu->pendingAchievement12 = menu->pendingClickCalendar = true;
    menu->achievementPopUp = new CPicturesSet(menu);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(menu->achievementPopUp, nullptr);
        menu->OnMessage(CPicturesSet::FadedOutId, menu->achievementPopUp);
        if (menu->achievementPopUp) shown.push_back("a" + std::to_string(menu->lastAchievementShown));
    }
    g_shown = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"a12", "a13"}));
    EXPECT_EQ(menu->achievementPopUp, nullptr);
    EXPECT_TRUE(menu->scenarioHost->Running());
    EXPECT_EQ(menu->scenarioHost->type, 3);
    EXPECT_EQ(g_city->autoState, 1);
    EXPECT_EQ(g_city->autoTo, 1024);
    EXPECT_EQ(g_profiles->GetAchievement(12), 1);
}

TEST_F(CityRules, TheCityMenuSlidesOutAfterFifteenIdleSecondsAndBackOnTheMouse) {
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(64 * 15 - 8);
    EXPECT_FALSE(menu->cityMenuSlidOut);
    Frames(16);
    EXPECT_TRUE(menu->cityMenuSlidOut);
    g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, 500, 600));
    EXPECT_FALSE(menu->cityMenuSlidOut);
    EXPECT_EQ(menu->idleTime, 0);
}

}  // namespace

namespace {

TEST_F(CityRules, TheExitConfirmationsYesEndsTheEngineLoopAndNoClosesIt) {
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->OnMessage(3, menu->logoMenu);
    ASSERT_NE(menu->exitConfirm, nullptr);
    menu->OnMessage(2, menu->exitConfirm);
    Frames(30);
    EXPECT_EQ(menu->exitConfirm, nullptr);
    EXPECT_FALSE(hge->quitRequested);
    menu->OnMessage(3, menu->logoMenu);
    menu->OnMessage(1, menu->exitConfirm);
    EXPECT_TRUE(hge->quitRequested);
}

// Leaving the town while a scene runs puts the scene out of sight behind the logo menu; back in the town
// it shows again where it stood and still takes its answer.
TEST_F(CityRules, ASceneLeftInTheTownHidesWithItAndComesBackWithTheTown) {
    drawing.AddFile("scenary\\waits.xml",
                    "<ElementsList fadein=\"0.1\" fadeout=\"0.1\"><Button id=\"50\" fname=\"b1.png\" x=\"600\" y=\"500\"/>"
                    "</ElementsList><Scenary><Action type=\"wait\" id=\"50\"/></Scenary>");
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    Frames(90);
    Press(1);  // to the town
    Frames(90);
    ASSERT_NE(menu->cityMenu, nullptr);
    menu->ShowScenario("scenary\\waits.xml", 2);  // a kind that leaves the city menu usable
    Frames(30);
    CPicturesSet* scene = menu->scenarioHost->Set();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->alpha, 1.0);
    Press(3);  // back
    Frames(90);
    ASSERT_NE(menu->logoMenu, nullptr);
    EXPECT_EQ(scene->alpha, 0.0) << "the town's scene stays over the logo menu";
    EXPECT_TRUE(menu->ScenarioRunning());
    Press(1);
    Frames(90);
    ASSERT_NE(menu->cityMenu, nullptr);
    ASSERT_EQ(menu->scenarioHost->Set(), scene);
    EXPECT_EQ(scene->alpha, 1.0) << "the scene did not come back with the town";
    Click(650, 520);  // its answer
    Frames(10);
    EXPECT_FALSE(menu->ScenarioRunning());
}


// A menu whose file is missing, damaged or lacks its button keeps the game's way on, by any click or Esc:
// the logo menu's way out is its Exit (the one way to leave the game), the city menu's the way back to the
// logo menu, the exit question's yes.
struct BrokenMenuCase {
    const char* what;
    const char* file;
    const char* text;  // its text, or null to remove it
    char menu;         // 'L' logo menu, 'C' city menu, 'E' the exit question
    bool byEscape;
};

class BrokenMenu : public CityRules, public ::testing::WithParamInterface<BrokenMenuCase> {};

TEST_P(BrokenMenu, KeepsAWayOn) {
    const BrokenMenuCase& c = GetParam();
    plat::SetHeadlessMessageBoxes(true);
    if (c.text) drawing.AddFile(c.file, c.text);
    else drawing.RemoveFile(c.file);
    ::testing::internal::CaptureStderr();
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    ASSERT_NE(menu->logoMenu, nullptr);
    Frames(80);
    if (c.menu == 'C') {
        Press(1);  // to the city
        for (int f = 0; f < 200 && !menu->cityMenu; ++f) Frames(1);
        ASSERT_NE(menu->cityMenu, nullptr);
        Frames(80);
    } else if (c.menu == 'E') {
        Press(3);  // Exit
        ASSERT_NE(menu->exitConfirm, nullptr);
        Frames(40);
    }
    if (c.byEscape) Esc();
    else Click(900, 700);
    Frames(80);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    if (c.menu == 'L') {
        EXPECT_NE(menu->exitConfirm, nullptr) << "the logo menu gave no way to the exit";
    } else if (c.menu == 'C') {
        EXPECT_EQ(menu->cityMenu, nullptr) << "the city menu gave no way back";
        EXPECT_NE(menu->logoMenu, nullptr);
    } else {
        EXPECT_TRUE(hge->quitRequested) << "the exit question gave no way to leave";
    }
}

const char* const OnlyFive = "<ElementsList><Button id=\"5\" fname=\"b1.png\" x=\"480\" y=\"200\"/></ElementsList>";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMenu,
    ::testing::Values(BrokenMenuCase{"LogoMenuMissing", "dialogs\\logomenu.xml", nullptr, 'L', false},
                      BrokenMenuCase{"LogoMenuWithoutExit", "dialogs\\logomenu.xml", OnlyFive, 'L', true},
                      BrokenMenuCase{"CityMenuMissing", "dialogs\\citymenu.xml", nullptr, 'C', true},
                      BrokenMenuCase{"CityMenuMalformed", "dialogs\\citymenu.xml", "<ElementsList><Button", 'C', false},
                      BrokenMenuCase{"CityMenuWithoutBack", "dialogs\\citymenu.xml", OnlyFive, 'C', false},
                      BrokenMenuCase{"ExitQuestionMissing", "dialogs\\exit_confirm.xml", nullptr, 'E', false},
                      BrokenMenuCase{"ExitQuestionWithoutYes", "dialogs\\exit_confirm.xml", OnlyFive, 'E', true}),
    [](const ::testing::TestParamInfo<BrokenMenuCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The pan moves the city with or without a scene; with one it fades the scene's items 700 to 702 and
// its 764 and 765 answer the scene's waits.
TEST_F(CityRules, ThePanRunsWithOrWithoutAScenarioAndAnswersItsWaits) {
    drawing.AddFile("scenary\\pan.xml",
                    "<ElementsList><Texture id=\"700\" fname=\"panel.png\" x=\"0\" y=\"0\" alpha=\"0\"/>"
                    "<Texture id=\"701\" fname=\"panel.png\" x=\"0\" y=\"50\" alpha=\"0\"/></ElementsList>"
                    "<Scenary><Action type=\"wait\" id=\"764\"/><Action type=\"wait\" id=\"1000\"/>"
                    "<Action type=\"wait\" id=\"765\"/><Action type=\"wait\" id=\"99\"/></Scenary>");
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(1);
    g_city->panState = 1;
    Frames(64 * 3);
    ASSERT_EQ(g_city->panState, 3);
    EXPECT_LT(g_city->scrollX, 1024);  // panning on from the middle
    g_city->panState = 4;
    Frames(64 * 3);
    EXPECT_EQ(g_city->panState, 0);

    menu->scenarioHost->Show("scenary\\pan.xml", 0);
    CDialog& d = menu->scenarioHost->dialog;
    Frames(2);
    EXPECT_EQ(g_city->panState, 2) << "the wait started the pan";
    Frames(64 * 2 + 8);
    EXPECT_EQ(g_city->panState, 3);
    EXPECT_EQ(d.index, 1) << "764 answered the wait";
    EXPECT_GT(d.set->GetItemAlpha(701), 0);
    Frames(64 * 7 + 8);
    EXPECT_EQ(d.index, 2) << "the pan's tick after 7 s";
    Frames(64 * 3);
    EXPECT_EQ(g_city->panState, 0);
    EXPECT_EQ(d.index, 3) << "765 once the pan has stopped";
}

}  // namespace

namespace {

// Play on a table whose row no mode plays: the hidden city menu comes back with the menu music.
TEST_F(GameScreen, PlayWithNothingToStartBringsTheCityMenuBack) {
    drawing.AddFile("level\\levels.xml", "<Levels><Solitaire number=\"1\"/></Levels>");
    g_profiles->Load();
    g_profiles->AddProfile("N", false);
    g_profiles->SelectProfile(0);
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(30);
    menu->OnMessage(1, menu->cityMenu);
    EXPECT_EQ(g_soundSystem->pendingType, -1) << "Play fades the music out";
    Frames(60);
    EXPECT_FALSE(menu->LevelRunning());
    ASSERT_NE(menu->cityMenu, nullptr);
    EXPECT_FALSE(menu->cityMenuSlidOut);
    EXPECT_EQ(menu->cityMenu->alpha, 1.0);
    EXPECT_EQ(g_soundSystem->currentType, 1);
}

// The city menu's bar: the fraction of item 39 shown and the stage marks 40 to 43 lit by what is built.
TEST_F(CityRules, TheProgressBarFollowsTheBuiltBuildings) {
    std::string file = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">";
    for (int id = 39; id <= 43; ++id) file += "<Texture id=\"" + std::to_string(id) + "\" fname=\"b1.png\" x=\"0\" y=\"0\"/>";
    drawing.AddFile("dialogs\\citymenu.xml", file + "</ElementsList>");
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    struct Case {
        std::vector<int> built;
        double fraction;
        int marks;
    } const cases[] = {
        {{}, 16.0 / 468, 0},
        {{1, 2, 3}, (16 + 3 * 0.125 * 108) / 468, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 124.0 / 468, 1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 235.0 / 468, 2},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
         (345 + 0.25 * 105) / 468, 3},
        {{}, 1, 4},  // all thirty
    };
    for (const Case& c : cases) {
        for (int b = 1; b <= 30; ++b) g_profiles->SetBuilding(b, c.marks == 4);
        for (int b : c.built) g_profiles->SetBuilding(b, 1);
        Frames(1);
        const CPictureItem* bar = menu->cityMenu->FindItem(39);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->clipOn);
        EXPECT_NEAR(bar->clipXTo, c.fraction, 1e-9) << c.built.size() << " built";
        EXPECT_EQ(bar->clipXFrom, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(menu->cityMenu->GetItemAlpha(40 + i), i < c.marks ? 1 : 0) << 40 + i;
    }
}

// A press on the calendar (city x 1831 to 1980 apart from its edges, y 443 to 586 likewise) opens the
// achievements, once the calendar is built.
TEST_F(CityRules, TheCalendarTakesPressesInsideItsRectangleOnly) {
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    Frames(30);
    struct Case {
        double x, y;
        bool built, opens;
    } const cases[] = {{808, 500, true, true},  {807, 500, true, false}, {955, 500, true, true},  {956, 500, true, false},
                       {900, 444, true, true},  {900, 443, true, false}, {900, 585, true, true},  {900, 586, true, false},
                       {808, 500, false, false}};
    for (const Case& c : cases) {
        g_profiles->SetBuilding(1, c.built);
        g_city->scrollX = 1024;
        g_city->autoState = 0;
        Click(c.x, c.y);
        EXPECT_EQ(menu->achievementsDialog != nullptr, c.opens) << c.x << "," << c.y << (c.built ? "" : " not built");
        delete menu->achievementsDialog;
        menu->achievementsDialog = nullptr;
    }
}

// Back from a level the strip shows the first building that can be bought again.
TEST_F(CityRules, TheStripScrollsBackToTheFirstFreeBuildingAfterALevel) {
    CGame* game = StartGame();
    CMainMenu* menu = game->mainMenu;
    menu->ShowCityMenu();
    ASSERT_NE(g_buildingStrip, nullptr);
    menu->StartLevel();
    ASSERT_NE(menu->m3, nullptr);
    g_buildingStrip->offset = g_buildingStrip->target = 540;
    menu->OnMessage(MSG_M3_ENDED, nullptr);
    EXPECT_EQ(g_buildingStrip->offset, 0);
    EXPECT_EQ(g_buildingStrip->target, 0);
}

}  // namespace
