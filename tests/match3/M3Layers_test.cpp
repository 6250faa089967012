// The board's drawing through the real engine on the recording renderer: each kind of picture in its
// layer, every layer's quads before the next layer's; the cannons', bomb buttons' and markers' too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "match3/M3.h"
#include "match3/M3BombButton.h"
#include "match3/M3Bonus.h"
#include "match3/M3Cannon.h"
#include "media/FlyingObject.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/RecordedDrawing.h"

namespace {

// Builds small boards by hand, renders each once on a recording renderer and checks the sequence
// of textured quads instead of pixels. The fixture puts its own resource cache behind the global
// pointer for the length of a test. Each test first registers a board definition and stub images
// under the real file names, then initialises a level, places pieces and renders. The recorded
// quads go to a shared helper that finds where each picture starts and ends, and a picture passes
// when it starts after the previous one has ended.
class M3Layers : public ::testing::Test {
protected:
    M3Layers() {
        savedCache_ = g_resources;
        g_resources = &cache_;
    }
    // The global is restored in the destructor's body, before the members go, so it is never left
    // pointing at a destroyed cache.
    ~M3Layers() override { g_resources = savedCache_; }

    // Declared before the cache, so it is destroyed after it.
    CRecordedDrawing drawing;
    CResourceCache cache_;

private:
    CResourceCache* savedCache_ = nullptr;
};

// The first and last quad of each picture; every picture of `order` drawn, each after the one before.
std::map<std::string, std::pair<int, int>> ExpectDrawnInOrder(const CRecordedDrawing& drawing, const std::vector<RecordedQuad>& quads,
                                                              const std::vector<std::string>& order) {
    // Maps a texture name to the indices of its first and last quad; quads at 4, 5 and 9 give {4,
    // 9}.
    std::map<std::string, std::pair<int, int>> span;
    for (int i = 0; i < int(quads.size()); ++i) {
        const std::string name = drawing.TextureName(quads[size_t(i)].tex);
        auto it = span.find(name);
        if (it == span.end()) span[name] = {i, i};
        else it->second.second = i;
    }
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k]);
        EXPECT_TRUE(span.count(order[k]));
        // Both names are checked before indexing, because operator[] would add a missing one as
        // {0, 0} and yield a misleading order failure on top of the missing picture.
        if (k > 0 && span.count(order[k - 1]) && span.count(order[k])) {
            // Strictly less means no overlap: a picture ending at quad 8 lets the next start at 9
            // or later, and one stray late quad fails the pair.
            EXPECT_LT(span[order[k - 1]].second, span[order[k]].first);
        }
    }
    return span;
}

}  // namespace

TEST_F(M3Layers, TilesSelectionBorderPiecesIceWallsAndProjectilesDrawInLayerOrder) {
    std::string def = "<Layout CellW=\"64\" CellH=\"64\" CellOriginX=\"100\" CellOriginY=\"100\"/>";
    for (int n : {1, 2}) {
        def += "<set n=\"" + std::to_string(n) + "\" tile=\"tile.png\" glow=\"glow.png\" selected=\"selected.png\" "
               "mouse_highlight=\"hover.png\"/>";
    }
    // All twelve border types share one image, so the whole border counts as a single span
    // whichever edges the board needs.
    for (const char* type : {"lbo", "lto", "rbo", "rto", "lbi", "lti", "rbi", "rti", "b", "l", "r", "t"}) {
        def += std::string("<border type=\"") + type + "\" file=\"edge.png\" offset_x=\"0\" offset_y=\"0\"/>";
    }
    drawing.AddFile("graph\\m3\\border\\board_def.xml", def);
    // The order the board must draw them in, bottom first.
    const std::vector<std::string> order = {
        "graph\\m3\\border\\tile.png",                    // 3: tiles
        "graph\\m3\\border\\selected.png",                // 5: the selection
        "graph\\m3\\border\\edge.png",                    // 6: the border
        "graph\\m3\\fig_spec_BARREL_01.png",              // 7 to 15: pieces
        "graph\\m3\\fig_spec_ICE.png",                    // 16: ice
        "graph\\m3\\border\\fig_spec_BORDER_ver_01.png",  // 17: walls
        "graph\\m3\\Bonus\\FIG_bonus_STAR_m4.png",        // 22: projectiles
    };
    // Images and definition are registered before Init, which reads the definition.
    for (const std::string& name : order) drawing.AddImage(name, 32, 32);

    CM3 level;
    level.Init(nullptr);
    ASSERT_TRUE(level.boardDefLoaded);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            CM3Cell* cell = level.PlaceCell(c, r);
            level.CellToScreen(c, r, cell->x, cell->y);
            auto* box = new CM3BoxItem;
            // Current and target cell are set alike, so the box stands at rest and has nowhere to
            // travel.
            box->col = box->targetCol = c;
            box->row = box->targetRow = r;
            box->x = cell->x;
            box->y = cell->y;
            box->look = 0;
            box->appearing = false;
            cell->item = box;
        }
    }
    // InitLevel is not used here, so the flags of a running level are set by hand.
    level.levelLoaded = true;
    level.startLock = false;
    level.selected = true;
    level.selCol = 1;
    level.selRow = 1;
    level.At(2, 2)->iced = true;
    level.At(0, 0)->attrs[M3A_RightWall] = 1;
    auto* p = new CM3Projectile;
    p->column = 2;
    p->row = 0;
    p->projectileType = 1;
    p->path = new CFlyingObject;
    // The path ends on the corner of cell (2, 0): 100 + 2 * 64 = 228 across and 100 + 0 * 64 = 100
    // down.
    p->path->SetShallowArcPath(0, 0, 228, 100);
    level.projectiles.push_back(p);

    // Drops whatever was recorded during set-up, so the indices cover this one Render.
    drawing.ClearQuads();
    level.Render();
    const std::vector<RecordedQuad> quads = drawing.Quads();
    auto span = ExpectDrawnInOrder(drawing, quads, order);
    // Nine cells give nine tiles in a row, so the last index is the first plus 8.
    EXPECT_EQ(span["graph\\m3\\border\\tile.png"].second - span["graph\\m3\\border\\tile.png"].first, 8);  // one per cell
}

TEST_F(M3Layers, FuseTileTargetsIceBombBombCannonAndBallDrawInLayerOrder) {
    std::string def = "<Layout CellW=\"64\" CellH=\"64\" CellOriginX=\"100\" CellOriginY=\"100\"/>";
    for (int n : {1, 2}) {
        def += "<set n=\"" + std::to_string(n) + "\" tile=\"tile.png\" glow=\"glow.png\" selected=\"selected.png\" "
               "mouse_highlight=\"hover.png\"/>";
    }
    drawing.AddFile("graph\\m3\\border\\board_def.xml", def);
    const std::vector<std::string> order = {
        "graph\\m3\\border\\iFace_mainTile_Cannon.png",  // 0: the fuse tile
        "graph\\m3\\border\\white_square.png",           // 0: its flash
        "graph\\m3\\Button1.png",                        // 3: a target, with the cell tiles
        "graph\\m3\\IceBomb\\IceBombCenter.png",         // 4: the ice bomb
        "graph\\m3\\Bomb1-1.png",                        // 7: the bomb button
        "graph\\m3\\Cannon.png",                         // 10: the cannon
        "graph\\m3\\fig_spec_BARREL_01.png",             // 11: the box it aims at
        "graph\\m3\\Ball.png",                           // 24: the ball in flight
    };
    for (const std::string& name : order) drawing.AddImage(name, 32, 32);
    // Registered but left out of the order: tiles share layer 3 with the target, so their quads
    // may interleave and neither has to finish first.
    drawing.AddImage("graph\\m3\\border\\tile.png", 64, 64);

    CM3 level;
    level.Init(nullptr);
    ASSERT_TRUE(level.boardDefLoaded);
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 3; ++r) {
            CM3Cell* cell = level.PlaceCell(c, r);
            cell->looks = 0;
        }
    }
    // Stands a piece on its cell and returns it as the base type, which is why the callers cast
    // back to the type they just created.
    auto put = [&](int c, int r, CM3Item* piece) {
        piece->col = piece->targetCol = c;
        piece->row = piece->targetRow = r;
        piece->x = level.At(c, r)->x;
        piece->y = level.At(c, r)->y;
        level.At(c, r)->item = piece;
        return piece;
    };
    // The fuse tile needs both the cell's cannon attribute and a piece in state 1; the cannon that
    // fires is a separate piece in state 2.
    level.At(2, 1)->attrs[M3A_Cannon] = 1;
    static_cast<CM3CannonItem*>(put(2, 1, new CM3CannonItem))->SetState(1);
    auto* cannon = static_cast<CM3CannonItem*>(put(1, 1, new CM3CannonItem));
    cannon->SetState(2);
    cannon->appearing = false;
    auto* box = static_cast<CM3BoxItem*>(put(4, 1, new CM3BoxItem));
    box->look = 0;
    box->appearing = false;
    auto* button = static_cast<CM3BombBombButtonItem*>(put(5, 0, new CM3BombBombButtonItem));
    button->variant = 1;
    button->appearing = false;
    level.At(3, 0)->PlaceMarker(1);
    level.At(4, 2)->PlaceMarker(3);
    level.levelLoaded = true;
    level.startLock = false;
    CM3Mask fuse{};
    // Marks the cell directly left of the cannon at (1, 1), which is enough to set it off.
    fuse[M3Index(0, 1)] = 1;
    level.FireCannons(fuse);
    // Without a shot there would be no ball to look for, so the test stops here rather than fail
    // later on a missing picture.
    ASSERT_TRUE(cannon->firing);

    drawing.ClearQuads();
    level.Render();
    const std::vector<RecordedQuad> quads = drawing.Quads();
    auto span = ExpectDrawnInOrder(drawing, quads, order);
    // The fuse cell shows the cannon tile in place of its own tile: one tile fewer than cells.
    const auto tiles = span["graph\\m3\\border\\tile.png"];
    int tileQuads = 0;
    // Counts by name rather than subtracting the ends, since quads of other pictures can lie
    // between the first and last tile.
    for (int i = tiles.first; i <= tiles.second; ++i) {
        tileQuads += drawing.TextureName(quads[size_t(i)].tex) == "graph\\m3\\border\\tile.png" ? 1 : 0;
    }
    // 6 columns by 3 rows are 18 cells, less the one at (2, 1).
    EXPECT_EQ(tileQuads, 17);
}
