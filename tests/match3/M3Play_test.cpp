// The demo's levels played through the real level from their files, with clicks on the board, until no
// coin is left; and damaged level files that must neither crash, hang nor write out of bounds.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "match3/M3BombPlayer.h"
#include "match3/M3TestSupport.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

class M3Play : public CM3Fixture {
protected:
    M3Play() : CM3Fixture(QM_DEMO_DATA_DIR "/") {}

    using Move = CM3BombPlayer::Move;
    // The move a patient player makes: one that joins, unlocks or fills a coin first, then a run that
    // touches a coin, then any run near the coins that are left (the bomb levels' player, which on a board
    // without fuses or targets chooses just so).
    static bool ChooseMove(CM3& m, Move& best) { return CM3BombPlayer().Choose(m, best); }

    // Plays until no coin is left in the goal rows; the number of moves made, or -1 when stuck. The opening
    // runs once the board has settled, before the first move.
    int Play(int ordinal, int maxMoves = 300, const std::function<void(CM3&)>& opening = {}) {
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(ordinal);
        if (!m.levelLoaded) return -1;
        m.FinishStartSequence();
        if (opening) {
            Settle(m);
            DismissHint(m);
            opening(m);
        }
        for (int i = 0; i < maxMoves; ++i) {
            Settle(m);
            DismissHint(m);
            EXPECT_TRUE(m.CheckPieceOwnership());
            if (m.CoinsLeft() == 0) return m.moves;
            Move mv;
            if (!ChooseMove(m, mv)) {
                // No move: the shuffle comes after 1.5 s of idleness.
                for (int f = 0; f < 150; ++f) m.Update(1.0 / 60);
                continue;
            }
            Click(m, mv.c1, mv.r1);
            Click(m, mv.c2, mv.r2);
            if (m.moves == 0) return -1;
        }
        return -1;
    }

    // Plays level file `number` until its complete dialog has opened; the moves made, or -1.
    int PlayToComplete(int number, const std::function<void(CM3&)>& opening = {}) {
        const int ordinal = OrdinalOfLevelFile(number);
        if (ordinal == 0) return -1;
        const int moves = Play(ordinal, 300, opening);
        if (moves < 0) return -1;
        CM3& m = *level_;
        for (int f = 0; f < 3000 && !m.completeDialog; ++f) {
            DismissHint(m);
            m.Update(1.0 / 60);
        }
        return m.completeDialog && m.completeShown ? moves : -1;
    }
};

}  // namespace

TEST_F(M3Play, TheFirstMoveOfTheFirstLevelIsTheTutorialSwap) {
    CM3& m = NewLevel();
    m.Init(nullptr);
    m.InitLevel(1);
    ASSERT_TRUE(m.levelLoaded);
    EXPECT_EQ(m.CountPossibleMoves(), 1);
    m.FinishStartSequence();
    Settle(m);
    Click(m, 6, 3);
    EXPECT_FALSE(m.selected);  // only the tutorial cells can be picked
    Click(m, 7, 2);
    Click(m, 7, 3);
    EXPECT_EQ(m.moves, 1);
    Settle(m);
    EXPECT_GE(m.triplesTotal, 1);
    EXPECT_EQ(m.coinsCollected, 1);  // the coin under the run
}

TEST_F(M3Play, TheIntroHintWaitsForAnOpenHintAndHoldsTheStartUntilThen) {
    CM3& m = NewLevel();
    m.Init(nullptr);
    m.InitLevel(2);
    ASSERT_TRUE(m.levelLoaded);
    CHint* other = m.OpenHint("Hints\\through_the_wall.xml", 0);
    ASSERT_NE(other, nullptr);
    for (int f = 0; f < 180; ++f) m.Update(1.0 / 60);  // past the start and the intro's second
    EXPECT_EQ(m.hint, other);
    EXPECT_TRUE(m.startLock);
    DismissHint(m);
    EXPECT_EQ(m.hint, nullptr);
    for (int f = 0; f < 5 && !m.hint; ++f) m.Update(1.0 / 60);
    ASSERT_NE(m.hint, nullptr);  // the level's own intro hint, now alone
    EXPECT_EQ(m.hint->kind, 0);
    EXPECT_FALSE(m.startLock);
}

namespace {

// A demo data file parsed; false when missing or malformed.
bool LoadDemoXml(const char* name, TiXmlDocument& doc) {
    char* text = CResourceCache::LoadTextFile(name);
    if (!text) return false;
    const bool ok = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    return ok && doc.RootElement();
}

// The level runs without a graphics device here, so a picture's size comes from its PNG header.
bool DemoPictureSize(const char* name, double& w, double& h) {
    std::string file = name ? name : "";
    std::replace(file.begin(), file.end(), '\\', '/');
    std::ifstream png(std::string(QM_DEMO_DATA_DIR) + "/" + file, std::ios::binary);
    unsigned char head[24] = {};
    if (!png.read(reinterpret_cast<char*>(head), 24)) return false;
    w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return true;
}

}  // namespace

// The intro hints of the first two levels stand beside the board, never over its rows: panel and text
// lie off the board's rectangle (the first level's marker, which rings two gems, is the one picture meant
// to lie on it).
TEST_F(M3Play, TheIntroHintsOfTheFirstTwoLevelsStandOffTheBoard) {
    const std::pair<int, const char*> hints[] = {{1, "Hints\\collect_all_coins.xml"}, {2, "Hints\\half_coin.xml"}};
    for (const auto& [ordinal, file] : hints) {
        SCOPED_TRACE(file);
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(ordinal);
        ASSERT_TRUE(m.levelLoaded);
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const CM3Cell* cell : m.cells) {
            if (!cell) continue;
            left = std::min(left, cell->x);
            top = std::min(top, cell->y);
            right = std::max(right, cell->x + m.cellW);
            bottom = std::max(bottom, cell->y + m.cellH);
        }
        auto off = [&](double x1, double y1, double x2, double y2) {
            return x2 <= left || x1 >= right || y2 <= top || y1 >= bottom;
        };
        TiXmlDocument doc;
        ASSERT_TRUE(LoadDemoXml(file, doc));
        int panels = 0;
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string kind = e->Value();
            double x1 = 0, y1 = 0, w = 0, h = 0;
            if (kind == "Texture") {
                const std::string picture = e->Attribute("fname") ? e->Attribute("fname") : "";
                if (picture.find("marker") != std::string::npos) continue;
                ASSERT_TRUE(DemoPictureSize(picture.c_str(), w, h)) << picture;
                XmlQueryDouble(e, "x", &x1);
                XmlQueryDouble(e, "y", &y1);
                EXPECT_TRUE(off(x1, y1, x1 + w, y1 + h)) << picture << " at " << x1 << ", " << y1;
                EXPECT_LE(x1 + w, 1024);
                ++panels;
            } else if (kind == "Text") {
                double x2 = 0;
                XmlQueryDouble(e, "x1", &x1);
                XmlQueryDouble(e, "x2", &x2);
                XmlQueryDouble(e, "y1", &y1);
                EXPECT_TRUE(off(x1, y1, x2, y1 + 20)) << e->Attribute("txt");
            }
        }
        EXPECT_GT(panels, 0);
    }
}

// Before the first move of the first level only two gems can be picked, and a click anywhere else does
// nothing at all: the intro hint must show the player which two, or the level looks frozen.
TEST_F(M3Play, TheFirstLevelsIntroHintRingsTheOnlyGemsTheFirstMoveMayPick) {
    CM3& m = NewLevel();
    m.Init(nullptr);
    m.InitLevel(1);
    ASSERT_TRUE(m.levelLoaded);
    for (int f = 0; f < 180 && !(m.hint && m.hint->set && m.hint->set->alpha == 1.0); ++f) m.Update(1.0 / 60);
    ASSERT_NE(m.hint, nullptr);
    ASSERT_NE(m.hint->set, nullptr);
    ASSERT_EQ(m.hint->kind, 1);  // it waits for the move, so a click does not close it
    std::vector<std::pair<int, int>> pickable;
    for (int c = 0; c < M3_COLS; ++c)
        for (int r = 0; r < M3_ROWS; ++r)
            if (m.ItemAt(c, r) && m.IsCellSelectable(c, r)) pickable.emplace_back(c, r);
    ASSERT_EQ(pickable.size(), 2u);
    EXPECT_TRUE(m.CanSwap(pickable[0].first, pickable[0].second, pickable[1].first, pickable[1].second));

    // Some picture of the hint file holds the centres of both, and of no other piece on the board.
    TiXmlDocument doc;
    ASSERT_TRUE(LoadDemoXml("Hints\\collect_all_coins.xml", doc));
    bool ringed = false;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Texture"); e; e = e->NextSiblingElement("Texture")) {
        double w = 0, h = 0;
        ASSERT_TRUE(DemoPictureSize(e->Attribute("fname"), w, h));
        double x1 = 0, y1 = 0;
        XmlQueryDouble(e, "x", &x1);
        XmlQueryDouble(e, "y", &y1);
        auto holds = [&](int c, int r) {
            double x, y;
            m.CellToScreen(c, r, x, y);
            x += m.cellW / 2.0;
            y += m.cellH / 2.0;
            return x1 <= x && x < x1 + w && y1 <= y && y < y1 + h;
        };
        bool all = true, others = false;
        for (auto [c, r] : pickable) all = all && holds(c, r);
        for (int c = 0; c < M3_COLS; ++c)
            for (int r = 0; r < M3_ROWS; ++r)
                if (m.ItemAt(c, r) && !m.IsCellSelectable(c, r) && holds(c, r)) others = true;
        if (all && !others) ringed = true;
    }
    EXPECT_TRUE(ringed);
}

// The end test looks at rows 0 to 10 only: a coin set lower would never have to be collected.
// The level's end test: coins on rows 11 and 12 are not counted, and a moves limit of 0 is no limit.
TEST_F(M3Play, TheEndTestCountsCoinsToRowTenAndALimitOfZeroIsNone) {
    struct Case {
        const char* label;
        int coinRow;
        int limit, moves;  // in the moves-limit mode
        bool over, won;
    };
    const Case cases[] = {
        {"a coin on row 10 is left", 10, 0, 0, false, false},
        {"a coin on row 11 is not counted", 11, 0, 0, true, true},
        {"a coin on row 12 is not counted", 12, 0, 0, true, true},
        {"the moves limit reached", 10, 3, 3, true, false},
        {"one move left", 10, 3, 2, false, false},
        {"a limit of 0 is no limit", 10, 0, 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, {"012"});
        Coin(m, 0, c.coinRow, 1);
        m.movesLimitMode = true;
        m.movesLimit = c.limit;
        m.moves = c.moves;
        m.CheckLevelEnd(0.1);
        EXPECT_EQ(m.gameOver, c.over);
        EXPECT_EQ(m.won, c.won);
    }
}

// The end dialog opens once the ended board has stood still for more than a second, not before.
TEST_F(M3Play, TheEndDialogWaitsForMoreThanASecondOfStillness) {
    CM3& m = BareLevel();
    Board(m, {"012"});
    for (int step = 1; step <= 5; ++step) {
        m.CheckLevelEnd(0.25);
        EXPECT_TRUE(m.gameOver);
        EXPECT_EQ(m.completeDialog, nullptr) << "after " << step << " quarters of a second";
    }
    m.CheckLevelEnd(0.25);
    EXPECT_NE(m.completeDialog, nullptr);
    EXPECT_TRUE(m.completeShown);
}

TEST_F(M3Play, EveryCoinOfTheDemoLevelsIsOneTheEndTestCounts) {
    for (int ordinal = 1; ordinal <= 8; ++ordinal) {
        SCOPED_TRACE(testing::Message() << "level " << ordinal);
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(ordinal);
        ASSERT_TRUE(m.levelLoaded);
        int coins = 0;
        for (const CM3Cell* cell : m.cells) {
            if (cell && cell->item && cell->item->kind == M3K_COIN) ++coins;
        }
        EXPECT_GT(coins, 0);
        EXPECT_EQ(m.CoinsLeft(), coins);
    }
}

TEST_F(M3Play, TheDemoLevelsArePlayedToABoardWithoutCoins) {
    for (int ordinal = 1; ordinal <= 8; ++ordinal) {
        for (int seed : {3, 77}) {
            SCOPED_TRACE(testing::Message() << "level " << ordinal << " seed " << seed);
            g_hge->Random_Seed(seed);
            const int moves = Play(ordinal);
            EXPECT_GT(moves, 0);
            if (moves < 0 && level_) ADD_FAILURE() << Dump(*level_, 15, 13);
        }
    }
}

TEST_F(M3Play, TheFirstLevelPointsAtACoinEveryFiveMovesTwiceAndTheHintHoldsTheClicks) {
    CM3& m = BareLevel();
    m.levelIndex = 1;
    Board(m, {"0010", "1230", "2301"});
    CM3CoinItem* coin = Coin(m, 3, 2, 1);
    m.moves = 1;
    m.coinHintMoves = 3;
    m.DoSwap(2, 0, 3, 0);
    EXPECT_EQ(m.hint, nullptr);  // four valid moves
    Settle(m);
    Board(m, {"0010"});
    m.coinHintMoves = 4;
    m.DoSwap(2, 0, 3, 0);
    ASSERT_NE(m.hint, nullptr);
    EXPECT_EQ(m.hint->kind, 0);
    EXPECT_EQ(m.coinHintCount, 1);
    ASSERT_NE(m.hint->set, nullptr);
    EXPECT_EQ(m.hint->set->originX, coin->x);
    for (int i = 0; i < 90; ++i) m.Update(1.0 / 60);
    Click(m, 0, 1);
    EXPECT_FALSE(m.selected);  // the hint takes the clicks
    DismissHint(m);
    EXPECT_EQ(m.hint, nullptr);
    Click(m, 0, 1);
    EXPECT_TRUE(m.selected);
    // Twice at most.
    m.coinHintCount = 2;
    m.coinHintMoves = 4;
    Settle(m);
    Board(m, {"0010"});
    m.DoSwap(2, 0, 3, 0);
    EXPECT_EQ(m.hint, nullptr);
}

TEST_F(M3Play, TheFogLadybugAndTorchLevelsArePlayedToTheirCompleteDialogs) {
    for (int number : {9, 10, 11, 14, 15, 16, 17, 18}) {
        for (int seed : {5, 91}) {
            SCOPED_TRACE(testing::Message() << "level file " << number << " seed " << seed);
            g_hge->Random_Seed(seed);
            Game_Srand(unsigned(seed));
            const int moves = PlayToComplete(number);
            EXPECT_GT(moves, 0);
            if (moves < 0 && level_) ADD_FAILURE() << Dump(*level_, 15, 13);
        }
    }
}

TEST_F(M3Play, TheLadybugLevelsStarBonusScaresTheLadybugBesideIt) {
    // The player opens level 10 by firing its star bonus (two clicks), then plays it out.
    int scaredBefore = -1;
    const int moves = PlayToComplete(10, [&](CM3& m) {
        int bonusCol = -1, bonusRow = -1;
        for (const CM3Cell* cell : m.cells) {
            if (cell && cell->item && cell->item->kind == M3K_BONUS) {
                bonusCol = cell->col;
                bonusRow = cell->row;
            }
        }
        ASSERT_GE(bonusCol, 0);
        EXPECT_TRUE(m.zhukLevel);
        Click(m, bonusCol, bonusRow);
        Click(m, bonusCol, bonusRow);
        scaredBefore = m.zhukScared;
        // The ladybug flies off the screen and its slot is freed.
        for (int f = 0; f < 600 && m.flightsActive; ++f) m.Update(1.0 / 60);
        EXPECT_FALSE(m.flightsActive);
    });
    EXPECT_EQ(scaredBefore, 1);
    EXPECT_GT(moves, 0);
    ASSERT_TRUE(level_);
    EXPECT_TRUE(level_->zhukScared);
}

class M3Damaged : public CM3Fixture {};

TEST_F(M3Damaged, DamagedLevelFilesNeitherCrashNorHang) {
    WriteBoardDef();
    Write("level/levels.xml", "<Levels><Level number=\"5\"/></Levels>");
    std::string full;
    for (int r = 0; r < 13; ++r) {
        full += "<Line num=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 15; ++c) full += "<Cell num=\"" + std::to_string(c) + "\" AnyItem=\"1\"/>";
        full += "</Line>";
    }
    const std::string big(2000, 'x');
    const std::string cases[] = {
        "",
        "<",
        "<Level>",
        "<Level><Line num=\"99999999999\"><Cell num=\"-99999999999\" Item=\"1\"/></Line></Level>",
        "<Level><Item fname=\"a\"/><Line num=\"3\"><Cell num=\"3\" Item=\"2147483647\" Coin=\"-2147483648\"/></Line></Level>",
        "<Level><Item fname=\"a\"/><Line num=\"0\"><Cell num=\"0\" Coin=\"1\" AnyItem=\"1\" Stone=\"99\" Bonus=\"-3\"/></Line></Level>",
        "<Level><Item fname=\"a\" chance=\"1e308\"/><Item fname=\"b\" chance=\"1e308\"/><Line num=\"0\"><Cell num=\"0\" AnyItem=\"1\"/></Line></Level>",
        "<Level><Item fname=\"a\" chance=\"nan\"/><Item fname=\"b\" chance=\"inf\"/><Item fname=\"c\"/></Level>",
        "<Level><Item fname=\"a\"/><Line num=\"0\"><Cell num=\"0\" Stone=\"5\"/><Cell num=\"1\" Coin=\"7\"/><Cell num=\"2\" Coin=\"8\"/></Line></Level>",
        "<Level><Item fname=\"a\"/><Line num=\"12\"><Cell num=\"14\" Kaplja=\"1\"/><Cell num=\"0\" Key=\"1\"/></Line></Level>",
        "<Level><Item fname=\"\"/><Item fname=\"/etc/passwd\"/><Item fname=\"C:\\x\"/><Item fname=\"a\\..\\..\\b\"/></Level>",
        "<Level><Item fname=\"a\"/>" + std::string(full) + "</Level>",
        "<Level><Item fname=\"" + big + "\"/>" + std::string(full) + "</Level>",
        "<Level>" + std::string(full) + "<Item fname=\"a\"/><Item fname=\"b\"/><Item fname=\"c\"/><Item fname=\"d\"/></Level>",
        "<Level><Item fname=\"a\"/><Line num=\"0\"><Cell num=\"0\" RightWall=\"1\" BottomWall=\"1\" AnyItem=\"1\"/><Cell num=\"1\" Coin=\"7\"/>"
        "<Cell num=\"2\" Coin=\"8\"/><Cell num=\"3\" Key=\"1\"/><Cell num=\"4\" Coin=\"3\"/></Line></Level>",
        "<Level><Level><Line num=\"0\"><Cell num=\"0\"/></Line></Level></Level><Level><Item fname=\"a\"/></Level>",
        // One colour, or one that dominates: every board dealt holds runs.
        "<Level MovesLimit=\"2147483647\" TimeLimit=\"2147483647\"><Item fname=\"a\"/>" + std::string(full) + "</Level>",
        "<Level><Item fname=\"a\" chance=\"3e38\"/><Item fname=\"b\" chance=\"3e38\"/><Item fname=\"c\" chance=\"1e-30\"/>" +
            std::string(full) + "</Level>",
        // Torches, fog, ladybugs and fire-proof cells on odd places and with odd values.
        "<Level><Item fname=\"a\"/><Line num=\"0\"><Cell num=\"0\" FireSource=\"-7\" Fog=\"99\" Zhuk=\"2\"/>"
        "<Cell num=\"1\" Zhuk=\"-1\" AnyItem=\"1\"/><Cell num=\"2\" Zhuk=\"1\" Fog=\"1\" Coin=\"6\" DisableFire=\"5\"/>"
        "<Cell num=\"3\" FireSource=\"1\" Coin=\"6\" Zhuk=\"1\"/><Cell num=\"4\" Fog=\"-2147483648\" Frozen=\"1\" Zhuk=\"1\"/></Line>"
        "<Line num=\"12\"><Cell num=\"14\" Zhuk=\"1\" Fog=\"1\" RightWall=\"1\" BottomWall=\"1\"/></Line></Level>",
        "<Level><Item fname=\"a\"/><Item fname=\"b\"/>" + std::string(full) +
            "<Line num=\"5\"><Cell num=\"5\" FireSource=\"1\"/><Cell num=\"6\" Coin=\"6\"/><Cell num=\"7\" Zhuk=\"1\" AnyItem=\"1\"/>"
            "<Cell num=\"8\" Zhuk=\"1\" AnyItem=\"1\"/><Cell num=\"9\" Zhuk=\"1\" Bonus=\"3\"/><Cell num=\"4\" Fog=\"1\" Bonus=\"4\"/></Line></Level>",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 120));
        Write("level/005.xml", c);
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(1);
        m.FinishStartSequence();
        for (int f = 0; f < 300; ++f) {
            m.Update(1.0 / 30);
            Click(m, f % 15, (f / 15) % 13);
        }
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
}

// A limit near the top of the int range in the level file, and as many added moves or seconds in the
// player's file: the level allows the most an int holds, not a wrapped negative "no limit".
TEST_F(M3Damaged, HugeLimitsPlusHugeAddedMovesOrSecondsStayLimits) {
    CTempFolder user;
    plat::SetUserFolderForTests(user.Path());
    user.Write("Profiles.dat", "<?xml version=\"1.0\" ?>\n<meta active=\"0\" />\n"
                               "<profile name=\"Big\" AddedTime=\"2147483647\" AddedMoves=\"2147483647\" />\n");
    CProfiles profiles;
    g_profiles = &profiles;
    profiles.Load();
    ASSERT_TRUE(profiles.SelectProfile(0));
    ASSERT_EQ(profiles.GetAddedMoves(), INT_MAX);
    WriteBoardDef();
    Write("level/levels.xml", "<Levels><Level number=\"5\"/></Levels>");
    Write("level/005.xml", "<Level MovesLimit=\"2147483000\" TimeLimit=\"2147483000\"><Item fname=\"a\"/><Item fname=\"b\"/>"
                           "<Item fname=\"c\"/><Line num=\"0\"><Cell num=\"0\" AnyItem=\"1\"/><Cell num=\"1\" AnyItem=\"1\"/>"
                           "<Cell num=\"2\" Coin=\"1\"/></Line></Level>");
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "timed" : "moves limit");
        profiles.SetTimedMode(timed);
        profiles.SetMovesLimitMode(!timed);
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(1);
        ASSERT_TRUE(m.levelLoaded);
        if (timed) {
            EXPECT_EQ(m.TimeAllowed(), double(INT_MAX));
        } else {
            EXPECT_EQ(m.MovesAllowed(), INT_MAX);
        }
    }
    level_.reset();
    g_profiles = nullptr;
    plat::SetUserFolderForTests("");
}

// Chances whose sum a single-precision draw cannot hold: both colours are still drawn.
TEST_F(M3Damaged, ChancesBeyondSinglePrecisionStillDrawEveryColour) {
    CM3& m = NewLevel();
    ASSERT_TRUE(m.AddPaletteEntry("a", 3e38));
    ASSERT_TRUE(m.AddPaletteEntry("b", 3e38));
    EXPECT_EQ(m.palette[0].chance, M3_MAX_CHANCE);
    int second = 0;
    for (int i = 0; i < 400; ++i) second += m.RandomKind(-1) == 1;
    EXPECT_GT(second, 120);
    EXPECT_LT(second, 280);
}

// A palette of one colour, or one that all but never gives another, deals only boards with runs: the
// set-up keeps the last of a few hundred in a row instead of dealing all ten thousand.
TEST_F(M3Damaged, ADominatedPaletteGivesUpAfterAFewHundredBoardsWithRuns) {
    struct Case {
        const char* what;
        std::vector<double> chances;
    } const cases[] = {{"one colour", {1.0}}, {"two colours", {1.0, 1.0}}, {"one dominates", {1e38, 1.0, 1.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CM3& m = NewLevel();
        for (size_t i = 0; i < c.chances.size(); ++i) ASSERT_TRUE(m.AddPaletteEntry("g" + std::to_string(i), c.chances[i]));
        for (int col = 0; col < 8; ++col) {
            for (int row = 0; row < 8; ++row) m.PlaceCell(col, row)->attrs[M3A_AnyItem] = 1;
        }
        EXPECT_EQ(m.PopulateBoard(), M3_RUN_BOARDS_GIVE_UP);
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
    // A palette of weighted colours keeps dealing: a full board of five colours often takes more.
    CM3& m = NewLevel();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(m.AddPaletteEntry("g" + std::to_string(i), 1.0));
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) m.PlaceCell(col, row)->attrs[M3A_AnyItem] = 1;
    }
    EXPECT_LT(m.PopulateBoard(), M3_RUN_BOARDS_GIVE_UP);
}
