// The mahjong level's rules: the free-tile rule and matching as tables, the deal played to its end by its
// own removal plan over many seeds, clicks, the slot, undo (also during the vanish), the hint, the ends
// (won, no more moves, skipped, no tiles, no HUD) and the damaged layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "modes/MhjTestSupport.h"
#include "runtime/Profiles.h"

namespace {

// ---------------------------------------------------------------- tables

TEST(MhjRules, SymbolsOfTheFirstFamilyMatchEachOtherOthersOnlyThemselves) {
    // The first family is symbols 0 to 3, so 0 with 3 is a pair although the numbers differ, while
    // 3 with 4 crosses the edge of the family and is not. From 4 upwards only equal numbers match.
    struct Case {
        int a, b;
        bool match;
    } const cases[] = {{0, 3, true},  {1, 2, true},  {3, 3, true},   {0, 0, true}, {4, 5, false},
                       {4, 4, true},  {3, 4, false}, {17, 17, true}, {0, 17, false}, {16, 17, false}};
    // Both orders are asked because either tile of a pair can be clicked first.
    for (const Case& c : cases) {
        EXPECT_EQ(CMhj::SymbolsMatch(c.a, c.b), c.match) << c.a << " " << c.b;
        EXPECT_EQ(CMhj::SymbolsMatch(c.b, c.a), c.match) << c.b << " " << c.a;
    }
    // Pairs of level and symbol count: 16 for levels 1 and 2, 17 for 3 and 4, 18 from 5 on. Level
    // 30 checks that the count stops growing there, which keeps symbols within 0 to 17.
    const int counts[][2] = {{1, 16}, {2, 16}, {3, 17}, {4, 17}, {5, 18}, {30, 18}};
    for (const auto& c : counts) EXPECT_EQ(CMhj::SymbolCountForLevel(c[0]), c[1]) << c[0];
}

class MhjFreeTiles : public CMhjTest {};
class MhjSetUp : public CMhjTest {};

TEST_F(MhjFreeTiles, TheRuleAsATable) {
    // The tile looked at is the first block; the others stand around it.
    struct Case {
        // A tile is two grid places wide and high, so a neighbour stands 2 columns away and a step
        // of 1 is half a tile. Sides still touch when the rows differ by 1, as with 8,9 and 12,11
        // around 10,10, but not when they differ by 2. The tile at 30,30 touches nothing and only
        // makes the number of tiles even, since an odd layout is refused.
        const char* what;
        std::vector<CMhjBlock> blocks;
        bool covered, both, left;
    } const cases[] = {
        {"alone", {{10, 10, 0}, {30, 30, 0}}, false, false, false},
        {"left only", {{10, 10, 0}, {8, 10, 0}}, false, false, true},
        {"right only", {{10, 10, 0}, {12, 10, 0}}, false, false, false},
        {"both sides", {{10, 10, 0}, {8, 10, 0}, {12, 10, 0}, {30, 30, 0}}, false, true, true},
        {"both, a row apart", {{10, 10, 0}, {8, 9, 0}, {12, 11, 0}, {30, 30, 0}}, false, true, true},
        {"both, two rows apart", {{10, 10, 0}, {8, 8, 0}, {12, 12, 0}, {30, 30, 0}}, false, false, false},
        {"sides on another layer", {{10, 10, 0}, {8, 10, 1}, {12, 10, 1}, {30, 30, 0}}, false, false, false},
        {"covered straight above", {{10, 10, 0}, {10, 10, 1}}, true, false, false},
        {"covered half a tile off", {{10, 10, 0}, {11, 11, 1}}, true, false, false},
        {"a tile off above", {{10, 10, 0}, {12, 10, 1}}, false, false, false},
        // Column 40 is no place: a tile at column 0 of the next row is not the right neighbour of 38.
        {"column 38 at the edge", {{38, 10, 0}, {36, 10, 0}, {0, 11, 0}, {30, 30, 0}}, false, false, true},
        {"column 0", {{0, 10, 0}, {2, 10, 0}}, false, false, false},
    };
    for (const Case& c : cases) {
        Start(c.blocks);
        // The lookup takes layer, column, row, while a block is written x, y, h, so the layer
        // moves to the front.
        CMhjTile* t = TileAt(c.blocks[0].h, c.blocks[0].x, c.blocks[0].y);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->IsCovered(), c.covered) << c.what;
        EXPECT_EQ(t->HasBothNeighbours(), c.both) << c.what;
        EXPECT_EQ(t->HasLeftNeighbour(), c.left) << c.what;
        // One neighbour alone does not block: "left only" expects left true and blocked false. It
        // takes a tile above, or one on each side.
        EXPECT_EQ(t->IsBlocked(), c.covered || c.both) << c.what;
        // Start overwrites the pointer without deleting the old level, so each case deletes its
        // own. The null afterwards keeps the fixture's destructor from deleting the last one
        // again.
        delete mhj;
        mhj = nullptr;
    }
}

TEST_F(MhjFreeTiles, RemovedTilesAndTheSlotTileNeitherBlockNorCover) {
    // The tile at 10,10 starts out blocked in both ways, held from the two sides and covered
    // straight from above, so that each reason can be taken away by itself.
    Start({{10, 10, 0}, {8, 10, 0}, {12, 10, 0}, {10, 10, 1}});
    CMhjTile* t = TileAt(0, 10, 10);
    EXPECT_TRUE(t->IsCovered());
    // State 2 is a removed tile and state 3, used below, the one in the slot. They are written
    // straight into the tiles, without a click, so the rule has to read the neighbours' state at
    // the time it is asked.
    TileAt(1, 10, 10)->state = 2;
    EXPECT_FALSE(t->IsCovered());
    EXPECT_TRUE(t->HasBothNeighbours());
    TileAt(0, 8, 10)->state = 3;
    EXPECT_FALSE(t->HasBothNeighbours());
}

// ---------------------------------------------------------------- the deal

class MhjDeal : public CMhjTest, public ::testing::WithParamInterface<int> {};

// Every deal can be cleared: the plan it was made from is played through the level's own clicks and slot
// button, each tile free at its turn and each pair matching, and the level is won with its ten coins.
TEST_P(MhjDeal, EveryDealIsClearedByItsRemovalPlan) {
    // The shapes have 62, 96, 12 and 30 tiles, all even. The third is a single row of 12, where
    // only the two end tiles are free at first, so it leaves the deal the least choice.
    const std::vector<std::vector<CMhjBlock>> shapes = {MhjPyramid(6, 5, 3), MhjPyramid(8, 5, 4),
                                                        MhjPyramid(12, 1, 1), MhjPyramid(4, 4, 4)};
    for (size_t s = 0; s < shapes.size(); ++s) {
        // The parameter times 31 plus the shape's index gives each deal its own seed: 31 to 34 for
        // parameter 1, 62 to 65 for parameter 2. The seed in a failure message therefore names
        // both the parameter and the shape.
        const int seed = GetParam() * 31 + static_cast<int>(s);
        Start(shapes[s], seed);
        ASSERT_EQ(mhj->tileCount, static_cast<int>(shapes[s].size()));
        ASSERT_FALSE(mhj->plan.empty());
        const int coinsBefore = g_profiles->GetCoins();
        SkipIntro();
        for (const CMhjPlanStep& step : mhj->plan) {
            ASSERT_TRUE(step.a->IsFree()) << "seed " << seed;
            // A step without a second tile parks its tile in the slot: the click selects it, the
            // HUD button moves it. A later pair step fetches it from there with the same
            // ClickTileFace, which aims at the tile's current position and so follows it into the
            // slot.
            if (!step.b) {
                ClickTileFace(step.a);
                ASSERT_EQ(mhj->selected, step.a);
                Hud(CMhj::HUD_TO_SLOT);
                ASSERT_EQ(mhj->slotTile, step.a);
            } else {
                ASSERT_TRUE(step.b->IsFree()) << "seed " << seed;
                ASSERT_TRUE(CMhj::SymbolsMatch(step.a->symbol, step.b->symbol)) << "seed " << seed;
                ClickTileFace(step.a);
                ClickTileFace(step.b);
                // The second click only starts the vanish. Both tiles are marked as removing at
                // once, and their state turns to 2 some frames later.
                ASSERT_TRUE(step.a->removing && step.b->removing) << "seed " << seed;
            }
            // Ten frames let the vanish finish before the next step asks whether its tiles are
            // free, as a tile stops covering and holding others once its state is 2.
            Run(10);
        }
        for (const CMhjTile* t : mhj->tiles) ASSERT_EQ(t->state, 2);
        // The win is not expected in the frame of the last pair. These counts are upper limits,
        // since Run stops as soon as the level has ended.
        Run(64 * 4);
        EXPECT_TRUE(mhj->won);
        Run(64 * 6);
        EXPECT_TRUE(mhj->ended);
        EXPECT_EQ(g_profiles->GetCoins(), coinsBefore + 10);
        // Asserted rather than expected, because back() on an empty list is undefined.
        ASSERT_FALSE(owner.heard.empty());
        EXPECT_EQ(owner.heard.back().first, CMhj::MSG_ENDED);
        delete mhj;
        mhj = nullptr;
    }
}

// Range leaves out its end, so the parameters are 1 to 12, and with four shapes each this makes 48
// deals.
INSTANTIATE_TEST_SUITE_P(Seeds, MhjDeal, ::testing::Range(1, 13));

TEST_F(MhjSetUp, TheDealGivesPairsOfTheLevelsSymbolsAndPresetsOverrideIt) {
    std::vector<CMhjBlock> blocks = MhjPyramid(8, 5, 2);
    // Two blocks get the preset 17, which level 1 never deals by itself. The final counts of 17
    // and 16 therefore show both that presets are kept and that the deal stays below 16.
    blocks[0].t = 17;
    blocks[5].t = 17;
    Start(blocks, 3, 1);
    ASSERT_EQ(mhj->tileCount, 68);
    std::vector<int> count(18, 0);
    for (const CMhjTile* t : mhj->tiles) {
        // The range is asserted before the symbol is used as an index into the 18 counters.
        ASSERT_GE(t->symbol, 0);
        ASSERT_LT(t->symbol, 18);
        ++count[static_cast<size_t>(t->symbol)];
    }
    EXPECT_EQ(TileAt(0, 2, 2)->symbol, 17);
    // Level 1 deals 16 symbols; 17 comes only from the presets.
    EXPECT_EQ(count[17], 2 + 0);
    EXPECT_EQ(count[16], 0);
}

// ---------------------------------------------------------------- clicks, slot, undo

class MhjPlay : public CMhjTest {
protected:
    // Two tiles with a tile between them on a row: the middle one is held by both.
    void Row() {
        // Free at the start are the tiles at columns 2 and 8, the upper one at column 4 and the
        // lone one at 20,20. Column 6 is held by 4 and 8, and the lower tile at column 4 is
        // covered.
        Start({{2, 10, 0}, {4, 10, 0}, {6, 10, 0}, {8, 10, 0}, {4, 10, 1}, {20, 20, 0}});
        SkipIntro();
    }
    // This changes the symbols after the deal and leaves the removal plan as it was, so a test
    // that calls it must not go on to play the plan.
    void SetSymbols(std::initializer_list<std::pair<CMhjTile*, int>> list) {
        for (auto [t, s] : list) t->symbol = s;
    }
};

TEST_F(MhjPlay, AHeldTileShakesACoveredOneDoesNotAndBothAreRefused) {
    Row();
    CMhjTile* held = TileAt(0, 6, 10);
    CMhjTile* covered = TileAt(0, 4, 10);
    ClickTileFace(held);
    EXPECT_TRUE(held->shaking);
    EXPECT_EQ(mhj->selected, nullptr);
    Run(64 + 2);
    EXPECT_FALSE(held->shaking);
    // Its lower left corner: the part the tile above leaves uncovered.
    mhj->OnClick(covered->x + 31, covered->y + 77);
    EXPECT_FALSE(covered->shaking);
    EXPECT_EQ(mhj->selected, nullptr);
}

TEST_F(MhjPlay, MatchingFreeTilesVanishAndANonMatchMovesTheSelection) {
    Row();
    CMhjTile *a = TileAt(0, 2, 10), *b = TileAt(0, 8, 10), *c = TileAt(0, 20, 20);
    SetSymbols({{a, 5}, {b, 5}, {c, 6}});
    ClickTileFace(a);
    EXPECT_EQ(mhj->selected, a);
    // Symbols 5 and 6 do not match, so the second click does not clear the selection but moves it
    // to the tile clicked last.
    ClickTileFace(c);
    EXPECT_EQ(mhj->selected, c);
    ClickTileFace(c);
    EXPECT_EQ(mhj->selected, nullptr) << "the selected tile clicked again";
    ClickTileFace(a);
    ClickTileFace(b);
    EXPECT_TRUE(a->removing && b->removing);
    // Undo type 1 stands for a removed pair, and it is set when the vanish starts, not when it
    // ends. That is what lets an undo arrive in the middle of it.
    EXPECT_EQ(mhj->undoType, 1);
    Run(9);
    EXPECT_EQ(a->state, 2);
    EXPECT_EQ(b->state, 2);
}

TEST_F(MhjPlay, UndoDuringTheVanishCancelsItAndAfterItReturnsBothTilesButNotTheCoins) {
    Row();
    CMhjTile *a = TileAt(0, 2, 10), *b = TileAt(0, 8, 10);
    SetSymbols({{a, 5}, {b, 5}});
    ClickTileFace(a);
    ClickTileFace(b);
    // Three frames are inside the vanish, which is over after nine.
    Run(3);
    ASSERT_TRUE(a->removing);
    Hud(CMhj::HUD_UNDO);
    EXPECT_FALSE(a->removing);
    EXPECT_FALSE(b->removing);
    // Twenty frames are more than a whole vanish, so a removal still running in secret would show
    // up as state 2.
    Run(20);
    EXPECT_EQ(a->state, 1) << "the vanish went on after the undo";
    EXPECT_EQ(b->state, 1);

    // Ties tile a to coin 0 in its hidden state 0, so the test knows which coin to watch whatever
    // the deal has hidden.
    a->hasCoin = true;
    a->coinIndex = 0;
    mhj->coins[0].state = 0;
    ClickTileFace(a);
    ClickTileFace(b);
    Run(20);
    EXPECT_EQ(a->state, 2);
    EXPECT_NE(mhj->coins[0].state, 0);
    Hud(CMhj::HUD_UNDO);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(b->state, 1);
    // The tile comes back without its coin. If it kept it, removing the same pair again after an
    // undo would uncover the coin a second time.
    EXPECT_FALSE(a->hasCoin);
    EXPECT_NE(mhj->coins[0].state, 0) << "the uncovered coin stays uncovered";
    // Only one move can be taken back: after the undo nothing is left to undo.
    EXPECT_EQ(mhj->undoType, 0);
}

TEST_F(MhjPlay, TheSlotTakesTheSelectedTileExchangesSymbolsAndUndoesBoth) {
    Row();
    CMhjTile *a = TileAt(0, 2, 10), *c = TileAt(0, 20, 20), *b = TileAt(0, 8, 10);
    SetSymbols({{a, 5}, {b, 7}, {c, 9}});
    ClickTileFace(a);
    Hud(CMhj::HUD_TO_SLOT);
    ASSERT_EQ(mhj->slotTile, a);
    EXPECT_EQ(a->state, 3);
    // A tile in the slot gives up its place in the grid, so the lookup finds nothing there, and
    // its position jumps to the slot at once.
    EXPECT_EQ(TileAt(0, 2, 10), nullptr);
    EXPECT_DOUBLE_EQ(a->x, CMhj::SlotX);
    Hud(CMhj::HUD_UNDO);
    EXPECT_EQ(mhj->slotTile, nullptr);
    EXPECT_EQ(TileAt(0, 2, 10), a);
    EXPECT_EQ(a->state, 1);
    Run(3);

    ClickTileFace(a);
    Hud(CMhj::HUD_TO_SLOT);
    Run(3);
    // With a tile in the slot a non-match acts differently: clicking the slot tile while c is
    // selected swaps the symbols 5 and 9 instead of moving the selection. The tiles themselves
    // stay where they are.
    ClickTileFace(c);
    ClickTileFace(a);  // the slot tile with another selected
    EXPECT_EQ(a->symbol, 9);
    EXPECT_EQ(c->symbol, 5);
    EXPECT_EQ(mhj->undoType, 3);
    Hud(CMhj::HUD_UNDO);
    EXPECT_EQ(a->symbol, 5);
    EXPECT_EQ(c->symbol, 9);

    // A pair with the slot tile empties the slot; its undo puts the tile back into the slot.
    SetSymbols({{b, 5}});
    ClickTileFace(b);
    ClickTileFace(a);
    // The slot is empty from the click on, before the vanish is over. The ten frames that follow
    // let it finish, so the undo has to restore a tile that is already removed, and to the slot
    // rather than to the grid.
    EXPECT_EQ(mhj->slotTile, nullptr);
    Run(10);
    Hud(CMhj::HUD_UNDO);
    EXPECT_EQ(mhj->slotTile, a);
    EXPECT_EQ(a->state, 3);
    EXPECT_EQ(b->state, 1);
}

TEST_F(MhjPlay, TheHintNeedsAFullChargeAndRechargesOverThirtySeconds) {
    Row();
    CMhjTile *a = TileAt(0, 2, 10), *b = TileAt(0, 8, 10);
    SetSymbols({{a, 5}, {b, 5}, {TileAt(0, 20, 20), 6}});
    Hud(CMhj::HUD_HINT);
    // The hint goes from 1, appearing, to 2, shown, then to 3, going away after a click, and back
    // to 0. The first one works at once because the level starts with a full charge.
    EXPECT_EQ(mhj->hintState, 1);
    Run(40);
    EXPECT_EQ(mhj->hintState, 2);
    EXPECT_EQ(mhj->hintTileA, a);
    EXPECT_EQ(mhj->hintTileB, b);
    EXPECT_LT(mhj->hintCharge, 0.01) << "the charge starts again once the hint is over";
    ClickTileFace(TileAt(0, 20, 20));
    EXPECT_EQ(mhj->hintState, 3);
    Run(40);
    EXPECT_EQ(mhj->hintState, 0);
    Hud(CMhj::HUD_HINT);
    EXPECT_EQ(mhj->hintState, 0) << "a hint before the gauge is full";
    // A full charge takes 64 * 30 = 1920 frames. The 40 frames since the click and these 1840 make
    // 1880, just short of it, and the 128 after them go past it. The charge must then be exactly
    // 1, so it is capped and does not run on.
    Run(64 * 30 - 80);
    EXPECT_LT(mhj->hintCharge, 1);
    Run(64 * 2);
    EXPECT_EQ(mhj->hintCharge, 1);
    Hud(CMhj::HUD_HINT);
    EXPECT_EQ(mhj->hintState, 1);
}

// ---------------------------------------------------------------- the ends

TEST_F(MhjPlay, NoOpenPairWithTheSlotTakenLosesAndTheDialogReplaysOrLeaves) {
    Start({{2, 10, 0}, {10, 10, 0}, {20, 10, 0}, {30, 10, 0}}, 5);
    SkipIntro();
    CMhjTile *a = TileAt(0, 2, 10), *b = TileAt(0, 10, 10), *c = TileAt(0, 20, 10), *d = TileAt(0, 30, 10);
    // Four different symbols above the first family leave no pair anywhere, and the tiles stand
    // too far apart to block each other. Only the empty slot still offers a move.
    SetSymbols({{a, 5}, {b, 6}, {c, 7}, {d, 8}});
    Run(2);
    EXPECT_FALSE(mhj->over) << "an empty slot keeps the game going";
    ClickTileFace(a);
    Hud(CMhj::HUD_TO_SLOT);
    Run(2);
    EXPECT_TRUE(mhj->over);
    EXPECT_FALSE(mhj->won);
    // The dialog does not open in the frame of the loss but about two seconds later.
    Run(2 * 64 + 2);
    ASSERT_NE(mhj->endDialog, nullptr);
    mhj->OnMessage(CMhj::END_RETRY, mhj->endDialog);
    Run(64 * 2);
    EXPECT_EQ(mhj->endDialog, nullptr);
    EXPECT_FALSE(mhj->over) << "the same layout dealt again";
    EXPECT_EQ(mhj->tileCount, 4);

    // The new deal has its own symbols, so they are set again to 12, 20, 30 and 40, which again
    // leaves no match.
    for (CMhjTile* t : mhj->tiles) t->symbol = 10 + t->col;
    ClickTileFace(TileAt(0, 2, 10));
    Hud(CMhj::HUD_TO_SLOT);
    Run(2 * 64 + 4);
    ASSERT_NE(mhj->endDialog, nullptr);
    mhj->OnMessage(CMhj::END_LEAVE, mhj->endDialog);
    Run(64 * 3);
    EXPECT_TRUE(mhj->ended);
    // Exactly one message: the replay before it told the owner nothing.
    EXPECT_EQ(owner.Ids(), std::vector<int>{CMhj::MSG_ENDED});
    EXPECT_FALSE(mhj->won);
    EXPECT_FALSE(mhj->skipped);
}

TEST_F(MhjPlay, AnEndDialogWithoutItsFileStillLetsThePlayerLeave) {
    drawing.AddFile("dialogs\\no_more_moves.xml", "");
    Start({{2, 10, 0}, {10, 10, 0}}, 5);
    SkipIntro();
    TileAt(0, 2, 10)->symbol = 5;
    TileAt(0, 10, 10)->symbol = 6;
    ClickTileFace(TileAt(0, 2, 10));
    Hud(CMhj::HUD_TO_SLOT);
    Run(2 * 64 + 4);
    ASSERT_NE(mhj->endDialog, nullptr);
    Run(40);
    // This click goes through the window, not through OnMessage with a button's id as in the test
    // above, so leaving does not depend on a button.
    Click(500, 300);
    Run(64 * 3);
    EXPECT_TRUE(mhj->ended);
}

TEST_F(MhjPlay, TheSkipButtonSlidesTheHudOutAndEndsOnceItIsOut) {
    Row();
    Hud(CMhj::HUD_SKIP);
    // Both flags are set by the button itself, while the end waits for Update to see the HUD out.
    EXPECT_TRUE(mhj->skipped);
    EXPECT_TRUE(mhj->leaving);
    Run(1);
    EXPECT_FALSE(mhj->ended) << "ends only when the HUD has slid out";
    Run(64 * 2);
    EXPECT_TRUE(mhj->ended);
    EXPECT_EQ(owner.Ids(), std::vector<int>{CMhj::MSG_ENDED});
    Run(10);
    EXPECT_EQ(owner.Ids().size(), 1u) << "the end is sent once";
}

TEST_F(MhjPlay, ACoinStillFlyingWhenTheLevelGoesIsPaid) {
    Row();
    CMhjTile *a = TileAt(0, 2, 10), *b = TileAt(0, 8, 10);
    SetSymbols({{a, 5}, {b, 5}});
    // State 3 takes all coins out of play, and coin 0 is then hidden again under tile a. Only that
    // one can change the player's coins, which makes the expected difference exactly 1.
    for (CMhjCoin& c : mhj->coins) c.state = 3;
    a->hasCoin = true;
    a->coinIndex = 0;
    mhj->coins[0].state = 0;
    ClickTileFace(a);
    ClickTileFace(b);
    Run(40);
    // State 2 is a coin in flight, uncovered but not yet paid. Deleting the level now has to pay
    // it, or the player would lose it by leaving early.
    ASSERT_EQ(mhj->coins[0].state, 2);
    const int coins = g_profiles->GetCoins();
    delete mhj;
    mhj = nullptr;
    EXPECT_EQ(g_profiles->GetCoins(), coins + 1);
}

TEST_F(MhjSetUp, NoTilesOrNoHudEndTheLevelAtOnceNeitherWonNorSkipped) {
    for (const char* hud : {HudFile, ""}) {
        drawing.AddFile("dialogs\\mahjong.xml", hud);
        // The owner lives through both passes, so the messages of the first are cleared before the
        // second is counted.
        owner.heard.clear();
        // With HudFile the layout has no blocks, so the missing tiles alone end the level. The
        // other pass gets 4 x 4 = 16 tiles, so that tiles cannot be its reason.
        Start(hud[0] ? std::vector<CMhjBlock>{} : MhjPyramid(4, 4, 1));
        // The level is already leaving when Init returns, before any frame has run, but the
        // message still comes through Update.
        EXPECT_TRUE(mhj->leaving);
        Run(64 * 2);
        EXPECT_TRUE(mhj->ended);
        EXPECT_EQ(owner.Ids(), std::vector<int>{CMhj::MSG_ENDED});
        EXPECT_FALSE(mhj->won);
        EXPECT_FALSE(mhj->skipped);
        delete mhj;
        mhj = nullptr;
        EXPECT_EQ(g_mhj, nullptr);
    }
}

TEST_F(MhjSetUp, ASmallPyramidHidesACoinUnderEachTile) {
    Start(MhjPyramid(3, 2, 1));
    int hidden = 0;
    for (const CMhjTile* t : mhj->tiles) hidden += t->hasCoin ? 1 : 0;
    EXPECT_EQ(hidden, 6);
    // With six tiles only six coins can be hidden. The rest must not wait in state 0, as no tile
    // would ever uncover them.
    int inPlay = 0;
    for (const CMhjCoin& c : mhj->coins) inPlay += c.state == 0 ? 1 : 0;
    EXPECT_EQ(inPlay, 6);
}

// ---------------------------------------------------------------- damaged layouts

TEST(MhjLayouts, DamagedBlocksAreDroppedAndAnOddLayoutIsRefused) {
    struct Case {
        const char* what;
        const char* xml;
        // The count of blocks kept is taken after the drops, and so is the test for an odd number:
        // "a place taken twice" reads three blocks, drops one and is accepted with two. A refused
        // layout returns no blocks and does not count them as dropped.
        int blocks, dropped;
        bool odd;
    } const cases[] = {
        {"good", "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"0\"/><block x=\"39\" y=\"39\" h=\"5\" t=\"17\"/></layout>", 2, 0, false},
        {"other levels skipped", "<layout level=\"2\"><block x=\"0\" y=\"0\" h=\"0\"/></layout><x/>", 0, 0, false},
        {"two layouts of one level add up",
         "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"0\"/></layout><layout level=\"1\"><block x=\"4\" y=\"0\" h=\"0\"/></layout>", 2, 0, false},
        {"outside the grid",
         "<layout level=\"1\"><block x=\"40\" y=\"0\" h=\"0\"/><block x=\"-1\" y=\"0\" h=\"0\"/><block x=\"0\" y=\"40\" h=\"0\"/>"
         "<block x=\"0\" y=\"0\" h=\"0\"/><block x=\"2\" y=\"0\" h=\"0\"/></layout>", 2, 3, false},
        {"outside the layers",
         "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"6\"/><block x=\"0\" y=\"0\" h=\"-1\"/><block x=\"0\" y=\"0\" h=\"0\"/><block x=\"2\" y=\"0\" h=\"1\"/></layout>", 2, 2, false},
        {"presets outside -1..17",
         "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"0\" t=\"18\"/><block x=\"2\" y=\"0\" h=\"0\" t=\"-2\"/><block x=\"4\" y=\"0\" h=\"0\" t=\"-1\"/><block x=\"6\" y=\"0\" h=\"0\" t=\"0\"/></layout>", 2, 2, false},
        {"a place taken twice", "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"0\"/><block x=\"0\" y=\"0\" h=\"0\"/><block x=\"4\" y=\"0\" h=\"0\"/></layout>", 2, 1, false},
        {"no coordinates", "<layout level=\"1\"><block x=\"0\" h=\"0\"/><block y=\"0\" h=\"0\"/><block x=\"0\" y=\"0\"/></layout>", 0, 3, false},
        {"odd", "<layout level=\"1\"><block x=\"0\" y=\"0\" h=\"0\"/><block x=\"2\" y=\"0\" h=\"0\"/><block x=\"4\" y=\"0\" h=\"0\"/></layout>", 0, 0, true},
        {"not XML", "<layout level=\"1\"><block x=", 0, 0, false},
        {"empty", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        const CMhjLayoutRead r = CMhj::ReadLayout(c.xml, 1);
        EXPECT_EQ(static_cast<int>(r.blocks.size()), c.blocks) << c.what;
        EXPECT_EQ(r.dropped, c.dropped) << c.what;
        EXPECT_EQ(r.oddRefused, c.odd) << c.what;
    }
    // A null text is read as a layout without blocks.
    EXPECT_TRUE(CMhj::ReadLayout(nullptr, 1).blocks.empty());
}

TEST(MhjLayouts, BlocksBeyondTheTwoHundredthAreDropped) {
    std::string xml = "<layout level=\"3\">";
    // The 210 blocks stand 20 to a row on even places, the last at column 18 of row 20, so all lie
    // inside the grid and none share a place. Only the limit of 200 can drop the last ten.
    for (int i = 0; i < 210; ++i)
        xml += "<block x=\"" + std::to_string(i % 20 * 2) + "\" y=\"" + std::to_string(i / 20 * 2) + "\" h=\"0\"/>";
    const CMhjLayoutRead r = CMhj::ReadLayout((xml + "</layout>").c_str(), 3);
    EXPECT_EQ(r.blocks.size(), 200u);
    EXPECT_EQ(r.dropped, 10);
}

}  // namespace
