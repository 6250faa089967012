// The demo's menu texts read against what is behind them: each is drawn through OpenGL (SDL's offscreen
// driver) with the demo pack, once with the text and once without it; the pixels that differ are the
// text's, and their luminance against the same pixels without the text gives the contrast ratio (the
// relative luminance of sRGB colours, (L1 + 0.05) / (L2 + 0.05)). The glyphs' solid cores must reach
// 4.5:1, the least for normal text. Frames are kept as "contrast_<name>.png" in the artifact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"

namespace {

double Linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an 0xAARRGGBB pixel.
double Luminance(uint32_t p) {
    return 0.2126 * Linear(p >> 16 & 0xFF) + 0.7152 * Linear(p >> 8 & 0xFF) + 0.0722 * Linear(p & 0xFF);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The median contrast of the text's solid pixels: those whose luminance the text changes by at least
// half of the most it changes any pixel (the glyphs' cores, not their soft edges); 0 without text pixels.
double TextContrast(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without) {
    double most = 0;
    for (size_t i = 0; i < with.size(); ++i) most = std::max(most, std::fabs(Luminance(with[i]) - Luminance(without[i])));
    if (most < 0.01) return 0;
    std::vector<double> ratios;
    for (size_t i = 0; i < with.size(); ++i) {
        const double lw = Luminance(with[i]), lb = Luminance(without[i]);
        if (std::fabs(lw - lb) >= most / 2) ratios.push_back(Contrast(lw, lb));
    }
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

struct TextCase {
    const char* name;
    const char* file;
    const char* text;   // the text item's own text, or the text put into item `id`
    int id;             // 0: the item is found by its text
    int citySeason;     // the season's city behind the set; -1 for none
    const char* under = nullptr;  // a set drawn between the city and this one
};

const TextCase Cases[] = {
    {"first_name_title", "dialogs\\first_name.xml", "Welcome to Quillmoor!", 0, 2},
    {"first_name_line", "dialogs\\first_name.xml", "Type your name and press Enter", 0, 2},
    {"new_name_title", "dialogs\\new_name.xml", "A new player", 0, 2},
    {"players_title", "dialogs\\change_name.xml", "Players", 0, 2},
    {"welcome", "dialogs\\logomenu.xml", "WELCOME: Penny", 6, 2},
    {"help_quick_start", "helps\\8.xml", "Quick start", 0, 2, "helps\\help_back.xml"},
    {"help_rule", "helps\\8.xml", "Swap two neighbouring gems to make a row of three.", 0, 2, "helps\\help_back.xml"},
    {"help_store", "helps\\8.xml", "Pyramid patience", 0, 2, "helps\\help_back.xml"},
    {"build_first", "scenary\\build_something.xml", "Build before you play on", 0, 2},
    {"exit_line", "dialogs\\exit_confirm.xml", "Leave Quillmoor for now?", 0, 2},
    {"options_line", "dialogs\\options.xml", "Sound effects", 0, 2},
    {"player_summer", "dialogs\\citymenu.xml", "Penny", 6, 2},
    {"player_spring", "dialogs\\citymenu.xml", "Penny", 6, 1},
    {"player_winter", "dialogs\\citymenu.xml", "Penny", 6, 4},
    {"player_start", "dialogs\\citymenu.xml", "Penny", 6, 0},
};

class DemoContrast : public ::testing::Test {
protected:
    DemoContrast() : run(&sdl) {}

    plat::CSdlVideo sdl;
    CShowcaseRun run;
};

TEST_F(DemoContrast, MenuTextsStandOutFromWhatIsBehindThem) {
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(run.packOpened);
    ASSERT_TRUE(run.resourcesLoaded);
    ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr));
    std::filesystem::create_directories(QM_ARTIFACT_DIR);
    // The city behind is loaded again only when the season changes: its pictures are the slow part.
    std::unique_ptr<CPicturesSet> city;
    int citySeason = -1;
    for (const TextCase& c : Cases) {
        SCOPED_TRACE(c.name);
        if (c.citySeason != citySeason) {
            city.reset();
            citySeason = c.citySeason;
            if (c.citySeason >= 0) {
                city = std::make_unique<CPicturesSet>(nullptr, 5);
                ASSERT_TRUE(city->Load(("graph\\city\\" + std::to_string(c.citySeason) + ".xml").c_str()));
                city->Show(0);
            }
        }
        CPicturesSet* under = nullptr;
        if (c.under) {
            under = new CPicturesSet(nullptr, 90);
            ASSERT_TRUE(under->Load(c.under));
            under->Show(0);
        }
        auto* set = new CPicturesSet(nullptr, 100);
        ASSERT_TRUE(set->Load(c.file));
        if (c.id) set->SetItemText(c.id, c.text);
        // The menus slide in from off the screen: shown as they stand once in.
        set->SetShiftState(false, 1.0);
        set->StartShiftIn(set->shiftLength);
        set->Show(0);
        for (int i = 0; i < 40; ++i) g_widgetManager->Update(1.0f / 20.0f);
        CPictureItem* item = c.id ? set->FindItem(c.id) : nullptr;
        for (size_t i = 0; !item && i < set->ItemCount(); ++i) {
            if (set->ItemAt(i).text == c.text) item = &set->ItemAt(i);
        }
        ASSERT_NE(item, nullptr);
        const std::string path = std::string(QM_ARTIFACT_DIR) + "/contrast_" + c.name + ".png";
        std::filesystem::remove(path);
        const std::vector<uint32_t> with = run.DrawAndRead(path);
        const double alpha = item->alpha;
        item->alpha = item->anim.value = 0;
        const std::vector<uint32_t> without = run.DrawAndRead();
        item->alpha = item->anim.value = alpha;
        ASSERT_EQ(with.size(), without.size());
        ASSERT_FALSE(with.empty());
        const double ratio = TextContrast(with, without);
        EXPECT_GE(ratio, 4.5) << "\"" << c.text << "\" in " << c.file;
        delete set;
        delete under;
    }
}

}  // namespace
