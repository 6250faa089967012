// MhjTestSupport.h: the mahjong level on the recording engine with the real sound system: fixture
// pyramids, a HUD with the ids the level addresses, clicks at a tile's face and frames counted in steps.
#pragma once

#include <string>
#include <vector>

#include "gui/PopupTestSupport.h"
#include "modes/Mhj.h"

// A pyramid of w x h tiles on its bottom layer, each layer above one tile smaller each way and shifted by
// half a tile, so every upper tile covers up to four below.
inline std::vector<CMhjBlock> MhjPyramid(int w, int h, int layers, int x0 = 2, int y0 = 2) {
    std::vector<CMhjBlock> blocks;
    for (int l = 0; l < layers; ++l)
        for (int j = 0; j < h - l; ++j)
            for (int i = 0; i < w - l; ++i) blocks.push_back({x0 + 2 * i + l, y0 + 2 * j + l, l, -1});
    return blocks;
}

inline std::string MhjLayoutXml(int level, const std::vector<CMhjBlock>& blocks) {
    std::string xml = "<layout level=\"" + std::to_string(level) + "\">";
    for (const CMhjBlock& b : blocks)
        xml += "<block x=\"" + std::to_string(b.x) + "\" y=\"" + std::to_string(b.y) + "\" h=\"" +
               std::to_string(b.h) + "\" t=\"" + std::to_string(b.t) + "\"/>";
    return xml + "</layout>";
}

class CMhjTest : public CPopupTest {
protected:
    static constexpr const char* HudFile =
        "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">"
        "<Texture id=\"20\" fname=\"panel.png\" x=\"900\" y=\"0\" shift_x=\"200\" shift_time1=\"0\" shift_time2=\"0.5\"/>"
        "<Button id=\"3\" fname=\"b1.png\" x=\"900\" y=\"400\"/><Button id=\"4\" fname=\"b1.png\" x=\"900\" y=\"450\"/>"
        "<Texture id=\"5\" fname=\"panel.png\" x=\"900\" y=\"650\"/>"
        "<Button id=\"101\" fname=\"b1.png\" x=\"900\" y=\"500\"/><Button id=\"102\" fname=\"b1.png\" x=\"900\" y=\"550\"/>"
        "<Button id=\"104\" fname=\"b1.png\" x=\"900\" y=\"600\"/>"
        "<Text id=\"38\" font=\"f\" txt=\" \" x1=\"900\" y1=\"20\"/><Text id=\"100\" font=\"f\" txt=\" \" x1=\"10\" y1=\"740\"/>"
        "</ElementsList>";
    static constexpr const char* EndFile =
        "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">"
        "<Button id=\"1\" fname=\"b1.png\" x=\"300\" y=\"400\"/><Button id=\"2\" fname=\"b1.png\" x=\"500\" y=\"400\"/>"
        "</ElementsList>";

    CMhjTest() {
        AddFont();
        drawing.AddFile("dialogs\\mahjong.xml", HudFile);
        drawing.AddFile("dialogs\\no_more_moves.xml", EndFile);
        g_profiles->AddProfile("M", false);
        g_profiles->SelectProfile(0);
        hge->Random_Seed(7);
    }
    ~CMhjTest() override { delete mhj; }

    // A level on the given blocks (level number 5: no tutorial hints), seeded.
    CMhj* Start(const std::vector<CMhjBlock>& blocks, int seed = 7, int level = 5) {
        drawing.AddFile("graph\\pyramid\\Layout.xml", MhjLayoutXml(level, blocks));
        hge->Random_Seed(seed);
        mhj = new CMhj;
        mhj->Init(&owner, level);
        return mhj;
    }
    // One frame of the window (the HUD and pop-ups) and of the level, as the menu runs them.
    void Run(int frames) {
        for (int i = 0; i < frames && mhj && !mhj->ended; ++i) {
            Frames(1);
            mhj->Update(Step);
        }
    }
    // Past the intro: the tiles have flown in.
    void SkipIntro() { Run(4 * 64 + 4); }
    // A press at the middle of the tile's face, through the level's click.
    void ClickTileFace(const CMhjTile* t) { mhj->OnClick(t->x + 60, t->y + 46); }
    void Hud(int id) { mhj->OnMessage(id, mhj->hud); }
    CMhjTile* TileAt(int layer, int col, int row) { return mhj->At(layer, col, row); }

    CMhj* mhj = nullptr;
};
