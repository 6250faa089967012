// The demo's levels played through the real level from their files, with clicks on the board, until no
// coin is left; and damaged level files that must neither crash, hang nor write out of bounds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "match3/M3TestSupport.h"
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

    struct Move {
        int c1, r1, c2, r2;
    };
    // The move a patient player makes: one that joins, unlocks or fills a coin first, then a run that
    // touches a coin, then any run.
    bool ChooseMove(CM3& m, Move& best) {
        int bestScore = -1;
        for (int c = 0; c < M3_COLS; ++c) {
            for (int r = 0; r < M3_ROWS; ++r) {
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    const int c2 = c + dc, r2 = r + dr;
                    if (!m.CanSwap(c, r, c2, r2) || !m.SwapWouldMatch(c, r, c2, r2)) continue;
                    CM3Snapshot snap;
                    m.SnapshotItems(snap);
                    std::swap(snap[M3Index(c, r)], snap[M3Index(c2, r2)]);
                    CM3Mask mask;
                    int score = m.FindMatches(snap, &mask) == 0 ? 1000 : 0;
                    for (int i = 0; i < M3_CELLS && score < 1000; ++i) {
                        if (!mask[i]) continue;
                        score += 1;
                        const int mc = i / M3_ROWS, mr = i % M3_ROWS;
                        for (auto [nc, nr] : {std::pair{mc + 1, mr}, {mc - 1, mr}, {mc, mr + 1}, {mc, mr - 1}}) {
                            const CM3Item* p = m.ItemAt(nc, nr);
                            if (p && p->kind == M3K_COIN && m.NoWallBetween(mc, mr, nc, nr)) score += 50;
                        }
                    }
                    // Otherwise stir the board near the coins that are left.
                    int nearest = 99;
                    for (int i = 0; i < M3_CELLS; ++i) {
                        const CM3Item* p = m.cells[i] ? m.cells[i]->item : nullptr;
                        if (p && p->kind == M3K_COIN) nearest = std::min(nearest, std::abs(i / M3_ROWS - c) + std::abs(i % M3_ROWS - r));
                    }
                    score += 3 * (30 - nearest);
                    if (score > bestScore) {
                        bestScore = score;
                        best = {c, r, c2, r2};
                    }
                }
            }
        }
        return bestScore >= 0;
    }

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

    // Some picture of the hint file holds the centres of both, and of no other piece on the board. The
    // level runs without a graphics device here, so the pictures' sizes come from their PNG headers.
    char* text = CResourceCache::LoadTextFile("Hints\\collect_all_coins.xml");
    ASSERT_NE(text, nullptr);
    TiXmlDocument doc;
    ASSERT_TRUE(ParseXml(doc, text, std::strlen(text)));
    std::free(text);
    bool ringed = false;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Texture"); e; e = e->NextSiblingElement("Texture")) {
        std::string file = e->Attribute("fname") ? e->Attribute("fname") : "";
        std::replace(file.begin(), file.end(), '\\', '/');
        std::ifstream png(std::string(QM_DEMO_DATA_DIR) + "/" + file, std::ios::binary);
        unsigned char head[24] = {};
        ASSERT_TRUE(png.read(reinterpret_cast<char*>(head), 24)) << file;
        const double w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
        const double h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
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
        const auto start = std::chrono::steady_clock::now();
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(1);
        m.FinishStartSequence();
        for (int f = 0; f < 300; ++f) {
            m.Update(1.0 / 30);
            Click(m, f % 15, (f / 15) % 13);
        }
        EXPECT_TRUE(m.CheckPieceOwnership());
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    }
}
