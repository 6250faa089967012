// Cannons, bomb buttons and markers drawn through the real engine on the recording renderer, each in its
// layer: the fuse tile and its flash first, the targets with the cell tiles, the ice bomb above them, then
// the bomb, the cannon, the box it aims at, and its ball last.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "match3/M3.h"
#include "match3/M3BombButton.h"
#include "match3/M3Cannon.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/RecordedDrawing.h"

namespace {

class M3BombsLayers : public ::testing::Test {
protected:
    M3BombsLayers() {
        savedCache_ = g_resources;
        g_resources = &cache_;
    }
    ~M3BombsLayers() override { g_resources = savedCache_; }

    CRecordedDrawing drawing;
    CResourceCache cache_;

private:
    CResourceCache* savedCache_ = nullptr;
};

}  // namespace

TEST_F(M3BombsLayers, FuseTileTargetsIceBombBombCannonAndBallDrawInLayerOrder) {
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
    auto put = [&](int c, int r, CM3Item* piece) {
        piece->col = piece->targetCol = c;
        piece->row = piece->targetRow = r;
        piece->x = level.At(c, r)->x;
        piece->y = level.At(c, r)->y;
        level.At(c, r)->item = piece;
        return piece;
    };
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
    fuse[M3Index(0, 1)] = 1;
    level.FireCannons(fuse);
    ASSERT_TRUE(cannon->firing);

    drawing.ClearQuads();
    level.Render();
    const std::vector<RecordedQuad> quads = drawing.Quads();
    std::map<std::string, std::pair<int, int>> span;  // first and last quad of each picture
    for (int i = 0; i < int(quads.size()); ++i) {
        const std::string name = drawing.TextureName(quads[size_t(i)].tex);
        auto it = span.find(name);
        if (it == span.end()) span[name] = {i, i};
        else it->second.second = i;
    }
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k]);
        ASSERT_TRUE(span.count(order[k]));
        if (k > 0) {
            EXPECT_LT(span[order[k - 1]].second, span[order[k]].first);
        }
    }
    // The fuse cell shows the cannon tile in place of its own tile: one tile fewer than cells.
    const auto tiles = span["graph\\m3\\border\\tile.png"];
    int tileQuads = 0;
    for (int i = tiles.first; i <= tiles.second; ++i) {
        tileQuads += drawing.TextureName(quads[size_t(i)].tex) == "graph\\m3\\border\\tile.png" ? 1 : 0;
    }
    EXPECT_EQ(tileQuads, 17);
}
