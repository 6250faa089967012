// The board model: centring, the pieces made from cell attributes, the colour draw, the two board files
// and the level's set-up.
#include <map>

#include "match3/M3TestSupport.h"

namespace {

using M3Setup = CM3Fixture;

// The limits 90 and 30 are compared with timeLimit and movesLimit in the level file test, so
// change both places together.
std::string Level(const std::string& body) { return "<Level num=\"1\" TimeLimit=\"90\" MovesLimit=\"30\">" + body + "</Level>"; }
// The entries are named gem0, gem1 and so on and carry no chance attribute, so tests that use them
// rely on the loader's default chance.
std::string Palette(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<Item fname=\"gem" + std::to_string(i) + "\"/>";
    return s;
}
// A full rectangle of AnyItem cells, columns c0..c1 and rows r0..r1.
std::string Rect(int c0, int c1, int r0, int r1, const std::string& attrs = "AnyItem=\"1\"") {
    // Both bounds are inclusive, and rows are the outer elements as in a level file: Rect(0, 8, 0,
    // 7) gives 8 Line elements of 9 cells, 72 in all.
    std::string s;
    for (int r = r0; r <= r1; ++r) {
        s += "<Line num=\"" + std::to_string(r) + "\">";
        for (int c = c0; c <= c1; ++c) s += "<Cell num=\"" + std::to_string(c) + "\" " + attrs + "/>";
        s += "</Line>";
    }
    return s;
}

}  // namespace

// CentreBoard puts the middle of the occupied cells at (512, 378). In the first case columns 2 to
// 10 are 9 * 60 = 540 wide, so x is 512 - 2 * 60 - 270 = 122, and rows 1 to 9 give y = 378 - 60 -
// 270 = 48. A tall board may start above the screen: 13 rows of 64 give 378 - 416 = -38.
TEST_F(M3Setup, CentringPutsTheOccupiedRectangleOnTheBoardCentre) {
    struct Case {
        int cellW, cellH, c0, c1, r0, r1;
        double x, y;
    };
    const Case cases[] = {
        {60, 60, 2, 10, 1, 9, 122, 48},
        {61, 61, 3, 7, 0, 0, 512 - 61 * 3 - 152, 378 - 30},  // odd width: the half truncates
        {64, 64, 0, 14, 0, 12, 32, 378 - 416},
        {64, 64, 7, 7, 6, 6, 512 - 448 - 32, 378 - 384 - 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << ".." << c.c1 << " x " << c.r0 << ".." << c.r1);
        CM3& m = BareLevel();
        m.cellW = c.cellW;
        m.cellH = c.cellH;
        // Two opposite corners are enough, because the extent comes from the outermost cells and
        // the gap between them does not matter. In the last case both calls name the same cell.
        // CentreBoard has to follow the sizes and the cells, since the origin is computed from
        // both.
        m.PlaceCell(c.c0, c.r0);
        m.PlaceCell(c.c1, c.r1);
        m.CentreBoard();
        EXPECT_EQ(m.originX, c.x);
        EXPECT_EQ(m.originY, c.y);
    }
}

// The rows form a chain in which neighbouring attributes compete, so together they fix the order
// of precedence link by link: Item, Coin, Box, Cannon, Key, Stone, Bonus, Bricks, Kaplja,
// BombBombButton, FireSource. AnyItem ranks above Box. Chain and Fog make no piece by themselves,
// which KindAt reports as 0.
TEST_F(M3Setup, OneCellMakesAtMostOnePieceByPrecedence) {
    struct Case {
        std::map<CM3Attr, int> attrs;
        int kind;
    };
    const Case cases[] = {
        {{{M3A_Item, 3}, {M3A_Coin, 1}}, M3K_STANDART},
        {{{M3A_AnyItem, 1}, {M3A_Box, 1}}, M3K_STANDART},
        {{{M3A_Coin, 1}, {M3A_Box, 1}, {M3A_Key, 1}}, M3K_COIN},
        {{{M3A_Box, 1}, {M3A_Cannon, 2}}, M3K_BOX},
        {{{M3A_Cannon, 2}, {M3A_Key, 1}}, M3K_CANNON},
        {{{M3A_Key, 1}, {M3A_Stone, 1}}, M3K_KEY},
        {{{M3A_Stone, 2}, {M3A_Bonus, 1}}, M3K_STONE},
        {{{M3A_Bonus, 3}, {M3A_Bricks, 1}}, M3K_BONUS},
        {{{M3A_Bricks, 1}, {M3A_Kaplja, 1}}, M3K_LEAF},
        {{{M3A_Kaplja, 1}, {M3A_BombBombButton, 1}}, M3K_KAPLJA},
        {{{M3A_BombBombButton, 2}, {M3A_FireSource, 1}}, M3K_BOMBBUTTON},
        {{{M3A_FireSource, 1}, {M3A_Stoned, 1}}, M3K_FIRESOURCE},
        {{{M3A_Chain, 1}, {M3A_Fog, 1}}, 0},
    };
    for (const Case& c : cases) {
        // BareLevel destroys the level of the previous round, so no reference or cell pointer may
        // be kept from one case to the next.
        CM3& m = BareLevel();
        CM3Cell* cell = m.PlaceCell(4, 4);
        for (auto [a, v] : c.attrs) cell->attrs[a] = v;
        m.PopulateBoard();
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(KindAt(m, 4, 4), c.kind);
        if (c.kind == M3K_COIN) {
            EXPECT_EQ(m.coinsPlaced, 1);
        }
    }
    // Item n is colour n - 1; with AnyItem too the colour is drawn.
    CM3& m = BareLevel();
    m.PlaceCell(0, 0)->attrs[M3A_Item] = 3;
    CM3Cell* both = m.PlaceCell(2, 0);
    both->attrs[M3A_Item] = 3;
    both->attrs[M3A_AnyItem] = 1;
    // Stoned and Chain do not compete for the cell here: they become flags on the standard piece
    // that Item makes.
    CM3Cell* crusted = m.PlaceCell(4, 0);
    crusted->attrs[M3A_Item] = 1;
    crusted->attrs[M3A_Stoned] = crusted->attrs[M3A_Chain] = 1;
    m.PopulateBoard();
    EXPECT_EQ(ColourAt(m, 0, 0), 2);
    // The cast is unchecked. It holds because a cell with Item yields a standard piece; if that
    // precedence changed, this would read the wrong type.
    auto* s = static_cast<CM3StandartItem*>(m.ItemAt(4, 0));
    EXPECT_TRUE(s->stoned && s->chained);
    EXPECT_GE(m.RandomKind(1), 0);
}

TEST_F(M3Setup, RandomKindFollowsTheChancesAndNeverGivesAColumnThreeInARow) {
    CM3& m = BareLevel(3);
    // The chances are now 1, 1 and 2, so the raw share of colour 2 is 2 / 4.
    m.palette[2].chance = 2.0;
    std::map<int, int> counts;
    for (int col = 0; col < M3_COLS; ++col) {
        // The limit on repeats is followed per column, so the count restarts here. No colour is
        // -1, so the first draw gives a run of 1, and two equal draws in a row are still allowed.
        int last = -1, run = 0;
        for (int i = 0; i < 2000; ++i) {
            const int k = m.RandomKind(col);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, 3);
            ++counts[k];
            run = k == last ? run + 1 : 1;
            last = k;
            ASSERT_LT(run, 3) << "column " << col << " draw " << i;
        }
    }
    // With 15 columns this is 30000 draws, enough for the narrow tolerances below to hold.
    const double total = 2000.0 * M3_COLS;
    // The cap on repeats pulls the heavy colour a little below its raw share of 1/2.
    EXPECT_NEAR(counts[2] / total, 0.45, 0.05);
    // Colours 0 and 1 have equal chances, so their counts may differ by less than 0.03 * 30000 =
    // 900 draws or so.
    EXPECT_NEAR(counts[0] / total, counts[1] / total, 0.03);
}

// With a single drawable colour the ban on three in a row cannot be kept, and a draw that simply
// retried would not return. Variant 0 has one palette entry; variant 1 has two, the second with
// chance 0, so the limit must look at drawable colours and not at paletteCount. Ten draws in one
// column go well past the second repeat.
TEST_F(M3Setup, RandomKindEndsWhenThePaletteHasOneColour) {
    for (int variant = 0; variant < 2; ++variant) {
        CM3& m = BareLevel(variant ? 2 : 1);
        if (variant) m.palette[1].chance = 0;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(m.RandomKind(3), 0);
    }
}

TEST_F(M3Setup, TheSameSeedDealsTheSameBoard) {
    WriteBoardDef();
    // InitLevel takes the ordinal of a row, not the file number: ordinal 1 is this first row,
    // whose number 4 leads to level/004.xml.
    Write("level/levels.xml", "<Levels><Level number=\"4\"/></Levels>");
    Write("level/004.xml", Level(Rect(0, 8, 0, 7) + Palette(5)));
    auto deal = [&](int seed) {
        // The generator is seeded before the level exists, so that whatever set-up draws starts
        // from the same state in both deals.
        g_hge->Random_Seed(seed);
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(1);
        std::vector<int> colours;
        for (int c = 0; c <= 8; ++c) {
            for (int r = 0; r <= 7; ++r) colours.push_back(ColourAt(m, c, r));
        }
        // The colours are returned by value because the next deal destroys this level and its
        // pieces.
        return colours;
    };
    EXPECT_EQ(deal(11), deal(11));
    EXPECT_NE(deal(11), deal(12));
}

TEST_F(M3Setup, AfterSetUpTheBoardHasNoRunAndAtLeastOneMove) {
    WriteBoardDef();
    Write("level/levels.xml", "<Levels><Level number=\"2\"/><Level number=\"3\"/></Levels>");
    // Five colours on the whole board make runs likely; a narrow board makes moves scarce.
    Write("level/002.xml", Level(Rect(0, 14, 0, 12) + Palette(5)));
    // Three columns by six rows in six colours leave few swaps that match, so set-up has to make
    // sure of a move itself.
    Write("level/003.xml", Level(Rect(5, 7, 0, 5) + Palette(6)));
    for (int ordinal : {1, 2}) {
        for (int seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << ordinal << " seed " << seed);
            g_hge->Random_Seed(seed);
            CM3& m = NewLevel();
            m.Init(nullptr);
            m.InitLevel(ordinal);
            // Stop here if loading failed: an empty board would pass the check for runs without
            // proving anything.
            ASSERT_TRUE(m.levelLoaded);
            CM3Snapshot snap;
            m.SnapshotItems(snap);
            EXPECT_EQ(m.FindMatches(snap, nullptr), 0);
            EXPECT_GE(m.CountPossibleMoves(), 1);
        }
    }
}

// Two cells cannot hold a run of three, so no swap counts as a move. The bonus is still
// selectable, which leaves the player something to do, and PopulateBoard must return despite the
// count of 0.
TEST_F(M3Setup, ABoardWhoseOnlyMovesAreBonusesStillStarts) {
    CM3& m = BareLevel(2);
    m.PlaceCell(0, 0)->attrs[M3A_Bonus] = 1;
    m.PlaceCell(1, 0)->attrs[M3A_AnyItem] = 1;
    m.PopulateBoard();
    EXPECT_EQ(KindAt(m, 0, 0), M3K_BONUS);
    EXPECT_EQ(m.CountPossibleMoves(), 0);
    EXPECT_TRUE(m.IsCellSelectable(0, 0));
}

TEST_F(M3Setup, LevelFileReadingRulesAndRejectedElements) {
    WriteBoardDef();
    struct Case {
        const char* label;
        std::string body;
        int palette;             // entries read
        std::vector<int> cells;  // cells expected, as col * 13 + row
    };
    // A refused entry is dropped and the load still succeeds. An Item without fname is harsher: it
    // ends the read, so the Line and the palette entry after it are lost. Item="3" with two
    // colours is refused even though the palette follows the board, so that check cannot be made
    // while the cell is being read. Coin="8" is the highest state accepted here.
    const Case cases[] = {
        {"plain", "<Line num=\"2\"><Cell num=\"3\" Item=\"1\"/></Line>" + Palette(1), 1, {3 * 13 + 2}},
        {"Item without fname stops the read",
         Palette(2) + "<Item chance=\"2\"/><Line num=\"0\"><Cell num=\"0\"/></Line>" + Palette(1), 2, {}},
        {"a second Cell replaces the first",
         "<Line num=\"1\"><Cell num=\"1\" Box=\"1\"/><Cell num=\"1\" Coin=\"1\"/></Line>" + Palette(1), 1, {1 * 13 + 1}},
        {"row out of range",
         "<Line num=\"13\"><Cell num=\"0\"/></Line><Line num=\"-1\"><Cell num=\"0\"/></Line><Line><Cell num=\"0\"/></Line>" +
             Palette(1), 1, {}},
        {"column out of range",
         "<Line num=\"0\"><Cell num=\"15\"/><Cell num=\"-1\"/><Cell/><Cell num=\"14\"/></Line>" + Palette(1), 1, {14 * 13}},
        {"eleventh Item", Palette(11), 10, {}},
        {"colour beyond the palette, the palette after the board",
         "<Line num=\"0\"><Cell num=\"0\" Item=\"3\"/><Cell num=\"1\" Item=\"2\"/><Cell num=\"2\" Item=\"-1\"/></Line>" +
             Palette(2), 2, {1 * 13}},
        {"coin states", "<Line num=\"0\"><Cell num=\"0\" Coin=\"9\"/><Cell num=\"1\" Coin=\"-2\"/><Cell num=\"2\" Coin=\"8\"/></Line>" +
             Palette(1), 1, {2 * 13}},
        {"negative chance, unsafe names",
         "<Item fname=\"a\" chance=\"-1\"/><Item fname=\"..\\..\\etc\"/><Item fname=\"\\abs\"/><Item fname=\"ok\" chance=\"0.5\"/>",
         1, {}},
        {"other children and elements skipped", "<Other/><Line num=\"0\"><Other num=\"0\"/></Line>" + Palette(1), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Write("level/007.xml", Level(c.body));
        CM3& m = NewLevel();
        ASSERT_TRUE(m.LoadLevelFile(7));
        EXPECT_EQ(m.paletteCount, c.palette);
        std::vector<int> cells;
        // The indices are gathered in ascending order, so the expected lists must be sorted too.
        // Column 3, row 2 is 3 * 13 + 2 = 41.
        for (int i = 0; i < M3_CELLS; ++i) {
            if (m.cells[i]) cells.push_back(i);
        }
        EXPECT_EQ(cells, c.cells);
    }
    // The second cell replaced the first with its attributes.
    Write("level/007.xml", Level("<Line num=\"1\"><Cell num=\"1\" Box=\"1\"/><Cell num=\"1\" Coin=\"1\"/></Line>"));
    CM3& m = NewLevel();
    m.LoadLevelFile(7);
    EXPECT_EQ(m.At(1, 1)->Attr(M3A_Box), 0);
    EXPECT_EQ(m.At(1, 1)->Attr(M3A_Coin), 1);
    EXPECT_EQ(m.timeLimit, 90);
    EXPECT_EQ(m.movesLimit, 30);
    // "ok" with its own chance survived the refused entries.
    Write("level/007.xml", Level("<Item fname=\"a\" chance=\"-1\"/><Item fname=\"ok\" chance=\"0.5\"/>"));
    CM3& n = NewLevel();
    n.LoadLevelFile(7);
    ASSERT_EQ(n.paletteCount, 1);
    // The refused entry takes no slot, so "ok" moves up to index 0.
    EXPECT_EQ(n.palette[0].name, "ok");
    EXPECT_EQ(n.palette[0].chance, 0.5);
}

TEST_F(M3Setup, BoardDefinitionSetsAndBorderPieces) {
    CM3& m = NewLevel();
    EXPECT_FALSE(m.LoadBoardDef());  // required: missing is a failure, and the cell size keeps its default
    EXPECT_EQ(m.cellW, 64);
    WriteBoardDef("<set n=\"3\" tile=\"a\" glow=\"b\" selected=\"c\" mouse_highlight=\"d\"/>"
                  "<set n=\"1\" tile=\"a\" glow=\"b\" selected=\"c\"/>"
                  "<set n=\"2\" tile=\"..\\x\" glow=\"b\" selected=\"c\" mouse_highlight=\"d\"/>"
                  "<border offset_x=\"1\" offset_y=\"2\" type=\"xx\" file=\"f.png\"/>"
                  "<border offset_x=\"-3\" offset_y=\"4\" type=\"rti\" file=\"f.png\"/>"
                  "<border offset_y=\"4\" type=\"t\" file=\"f.png\"/>");
    CM3& n = NewLevel();
    // Faulty set and border entries do not fail the load.
    EXPECT_TRUE(n.LoadBoardDef());
    // The type text selects the slot: "rti" is 7 and "t" is 11.
    EXPECT_EQ(n.border[7].offsetX, -3);
    EXPECT_EQ(n.border[7].offsetY, 4);
    // The "t" entry has no offset_x and is refused whole, so its offset_y of 4 is not kept either.
    EXPECT_EQ(n.border[11].offsetY, 0);
    // Sizes of zero or below are ignored and the default of 64 stays.
    Write("graph/m3/border/board_def.xml", "<Layout CellW=\"0\" CellH=\"-5\"/>");
    CM3& o = NewLevel();
    o.LoadBoardDef();
    EXPECT_EQ(o.cellW, 64);
    EXPECT_EQ(o.cellH, 64);
}

TEST_F(M3Setup, ALevelThatCannotStartFailsWithoutABoard) {
    struct Case {
        const char* label;
        bool boardDef;
        const char* levels;
        const char* file;  // level\001.xml, null: missing
    };
    const Case cases[] = {
        {"no board definition", false, "<Levels><Level number=\"1\"/></Levels>", "<Level><Item fname=\"a\"/></Level>"},
        {"level file missing", true, "<Levels><Level number=\"1\"/></Levels>", nullptr},
        {"level file malformed", true, "<Levels><Level number=\"1\"/></Levels>", "<Level><Line num=\"0\">"},
        {"no colour to draw", true, "<Levels><Level number=\"1\"/></Levels>",
         "<Level><Item fname=\"a\" chance=\"0\"/><Line num=\"0\"><Cell num=\"0\" AnyItem=\"1\"/></Line></Level>"},
        {"empty palette", true, "<Levels><Level number=\"1\"/></Levels>", "<Level><Line num=\"0\"><Cell num=\"0\" Coin=\"1\"/></Line></Level>"},
        {"no such row", true, "<Levels><Level number=\"1\"/></Levels><Levels/>", "<Level/>"},
        {"number 0", true, "<Levels><Level number=\"0\"/></Levels>", "<Level/>"},
        {"levels.xml missing", true, nullptr, "<Level/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All three files are removed first, so that a case does not find what an earlier one
        // wrote. Removing a file that is not there merely returns an error, which is ignored.
        temp_.Write("graph/m3/border/board_def.xml", "");
        std::remove(temp_.File("graph/m3/border/board_def.xml").c_str());
        std::remove(temp_.File("level/levels.xml").c_str());
        std::remove(temp_.File("level/001.xml").c_str());
        if (c.boardDef) WriteBoardDef();
        if (c.levels) Write("level/levels.xml", c.levels);
        if (c.file) Write("level/001.xml", c.file);
        // The removals above bypass Write, which clears the path cache itself, so it is cleared
        // again once the files are final.
        plat::ClearResourcePathCache();
        CM3& m = NewLevel();
        m.Init(nullptr);
        // The ordinal is chosen by the label text, so renaming that case would make it ask for row
        // 1, which exists.
        m.InitLevel(std::string(c.label) == "no such row" ? 2 : 1);
        EXPECT_FALSE(m.levelLoaded);
        EXPECT_TRUE(m.loadFailed);
        EXPECT_FALSE(m.won);
        // No coins are left on an empty board, so a win judged by coins alone would be declared
        // during this step.
        m.Update(1.5);
        EXPECT_FALSE(m.won);  // an empty board is not a won level
        EXPECT_EQ(m.CoinsLeft(), 0);
    }
}

TEST_F(M3Setup, ClearBoardResetsThePlacedCoinsAndTheDestructorClearsTheGlobal) {
    CM3& m = BareLevel();
    m.PlaceCell(0, 0)->attrs[M3A_Coin] = 1;
    m.PopulateBoard();
    EXPECT_EQ(m.coinsPlaced, 1);
    m.ClearBoard();
    EXPECT_EQ(m.coinsPlaced, 0);
    // BareLevel had set startLock to false, so the true seen here comes from ClearBoard.
    EXPECT_TRUE(m.startLock);
    EXPECT_EQ(g_m3, &m);
    // After this m refers to a destroyed level and must not be used. The fixture's destructor
    // resets the pointer again, which does nothing when it is empty.
    level_.reset();
    EXPECT_EQ(g_m3, nullptr);
}
