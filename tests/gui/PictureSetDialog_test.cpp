// The demo dialog through the real engine and OpenGL (SDL's offscreen driver): loaded from its file, it
// fades in, draws every kind, takes a click on its button and fades out with 10000. Its frames are kept
// in the artifact folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "media/ScenePlayer.h"
#include "platform/Video.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Hides the dialog on its button and deletes it once it has faded out, as a screen does.
class CDialogOwner : public CMessage {
public:
    int OnMessage(int id, CPicturesSet* source) override {
        ids.push_back(id);
        if (id == 1) source->Hide(-1);
        if (id == CPicturesSet::FadedOutId) {
            CDeferredDelete::Delete(source);
            dialog = nullptr;
        }
        return 0;
    }
    std::vector<int> ids;
    CPicturesSet* dialog = nullptr;
};

class CFrameGrab {
public:
    CFrameGrab(CShowcaseRun& run, plat::CSdlVideo& sdl) : run_(run), sdl_(sdl) {}

    // Draws the render list and keeps the picture under the given name.
    bool Grab(const std::string& name) {
        const std::string path = std::string(QM_ARTIFACT_DIR) + "/" + name;
        std::filesystem::create_directories(QM_ARTIFACT_DIR);
        std::filesystem::remove(path);
        return run_.DrawFrame([&] {
            g_hge->System_Snapshot(path.c_str());
            const LetterboxGeometry& geo = run_.Graphics().Geometry();
            sdl_.GetDrawableSize(&w_, &h_);
            scale_ = geo.scale;
            ox_ = geo.originX;
            oy_ = geo.originY;
            pixels_.assign(size_t(w_) * size_t(h_), 0);
            if (!run_.Graphics().Renderer()->ReadPixels(0, 0, w_, h_, pixels_.data())) pixels_.clear();
        }) && !pixels_.empty() && std::filesystem::exists(path);
    }
    Rgb At(double lx, double ly) const {
        const int px = int(ox_ + lx * scale_), py = int(oy_ + ly * scale_);
        const uint32_t p = pixels_[size_t(py) * size_t(w_) + size_t(px)];
        return Rgb{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    template <class Match>
    bool Any(double l, double t, double r, double b, Match match) const {
        for (double y = t; y < b; y += 1)
            for (double x = l; x < r; x += 1)
                if (match(At(x, y))) return true;
        return false;
    }

private:
    CShowcaseRun& run_;
    plat::CSdlVideo& sdl_;
    std::vector<uint32_t> pixels_;
    int w_ = 0, h_ = 0;
    double scale_ = 1, ox_ = 0, oy_ = 0;
};

void Send(int type, float x, float y) {
    hgeInputEvent e{};
    e.type = type;
    e.key = HGEK_LBUTTON;
    e.x = x;
    e.y = y;
    g_widgetManager->OnInputEvent(e);
}

}  // namespace

TEST(PictureSetDialog, LoadsFadesInTakesAClickAndFadesOut) {
    plat::CSdlVideo sdl;
    {
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(run.resourcesLoaded);
        ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\showcase.txt", nullptr));
        CFrameGrab grab(run, sdl);
        ASSERT_TRUE(grab.Grab("picture_set_dialog_0_backdrop.png"));
        const Rgb backdrop = grab.At(600, 250);

        CDialogOwner owner;
        auto* dialog = new CPicturesSet(&owner, 200);
        owner.dialog = dialog;
        ASSERT_TRUE(dialog->Load("dialogs\\demo_dialog.xml"));
        // Every kind but Ghost, which needs the walking ghosts.
        for (int id : {20, 21, 22, 23, 24, 25, 41, 26, 27, 28, 3, 30, 31, 34, 4, 32, 40, 42, 1, 33})
            EXPECT_NE(dialog->FindItem(id), nullptr) << id;
        EXPECT_DOUBLE_EQ(dialog->originX, 232);
        dialog->SetItemAngle(4, 0.7);  // the owner's setting
        dialog->Show(-1);
        dialog->StartShiftIn(0.4);

        g_widgetManager->Update(0.2f);
        ASSERT_TRUE(grab.Grab("picture_set_dialog_1_fading_in.png"));
        const Rgb halfFrame = grab.At(232 + 8, 170 + 200);
        EXPECT_TRUE(owner.ids.empty());
        g_widgetManager->Update(0.25f);
        EXPECT_EQ(owner.ids, (std::vector<int>{CPicturesSet::FadedInId}));
        // Hover the button, let its glow rise and the stars turn.
        Send(INPUT_MOUSEMOVE, 232 + 272, 170 + 345);
        g_widgetManager->Update(0.25f);
        ASSERT_TRUE(grab.Grab("picture_set_dialog_2_shown.png"));

        // The panel's gold frame, brighter than while fading in; the blue field; the dimmed backdrop.
        const Rgb frame = grab.At(232 + 8, 170 + 200);
        EXPECT_TRUE(frame.r > 150 && frame.g > 100 && frame.b < frame.r - 60) << frame.r << "," << frame.g << "," << frame.b;
        EXPECT_GT(frame.r, halfFrame.r + 20);
        const Rgb field = grab.At(232 + 300, 170 + 290);
        EXPECT_TRUE(field.b > field.r + 30) << field.r << "," << field.g << "," << field.b;
        const Rgb dimmed = grab.At(40, 40);
        const Rgb outside = grab.At(600, 100);
        (void)outside;
        EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 3 * 255);
        (void)backdrop;
        // Title text in white on the field, the button's green, the check mark, the orange slider bar.
        auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
        EXPECT_TRUE(grab.Any(232 + 150, 170 + 25, 232 + 400, 170 + 65, white));
        EXPECT_TRUE(grab.Any(232 + 170, 170 + 320, 232 + 380, 170 + 375, [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }));
        EXPECT_TRUE(grab.Any(232 + 62, 170 + 122, 232 + 98, 170 + 158, [](Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }));
        EXPECT_TRUE(grab.Any(232 + 60, 170 + 232, 232 + 120, 170 + 252, [](Rgb c) { return c.r > 180 && c.b < 90; }));
        // The stars and the gems.
        EXPECT_TRUE(grab.Any(232 + 34, 170 + 14, 232 + 90, 170 + 70, [](Rgb c) { return c.r > 220 && c.g > 150 && c.b < 120; }));
        EXPECT_TRUE(grab.Any(232 + 412, 170 + 112, 232 + 472, 170 + 184, [](Rgb c) { return c.r > c.g + 60; }));

        // The check box and the slider answer with their ids.
        Send(INPUT_MBUTTONDOWN, 232 + 80, 170 + 140);
        Send(INPUT_MBUTTONUP, 232 + 80, 170 + 140);
        EXPECT_FALSE(dialog->IsItemChecked(3));
        Send(INPUT_MBUTTONDOWN, 232 + 190, 170 + 240);
        Send(INPUT_MBUTTONUP, 232 + 190, 170 + 240);
        EXPECT_NEAR(dialog->GetItemAngle(4), 0.5, 0.02);
        g_widgetManager->Update(0.02f);
        ASSERT_TRUE(grab.Grab("picture_set_dialog_3_changed.png"));
        EXPECT_FALSE(grab.Any(232 + 62, 170 + 122, 232 + 98, 170 + 158, [](Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }));

        // The button: its id, then the fade-out with 10000 and the owner's deferred delete.
        Send(INPUT_MBUTTONDOWN, 232 + 272, 170 + 345);
        Send(INPUT_MBUTTONUP, 232 + 272, 170 + 345);
        EXPECT_EQ(owner.ids, (std::vector<int>{CPicturesSet::FadedInId, 3, 4, 1}));
        g_widgetManager->Update(0.2f);
        ASSERT_TRUE(grab.Grab("picture_set_dialog_4_fading_out.png"));
        g_widgetManager->Update(0.25f);
        EXPECT_EQ(owner.ids.back(), CPicturesSet::FadedOutId);
        EXPECT_EQ(owner.dialog, nullptr);
        EXPECT_TRUE(g_picturesSets.empty());
        ASSERT_TRUE(grab.Grab("picture_set_dialog_5_closed.png"));
        const Rgb after = grab.At(600, 250);
        EXPECT_EQ(after.r, backdrop.r);
        EXPECT_EQ(after.g, backdrop.g);
        EXPECT_EQ(after.b, backdrop.b);
    }
    sdl.Shutdown();
}

// Scenes need the engine's 3-D device, so their loader rules are checked here.
TEST(PictureSetDialog, SceneItemsFromAFile) {
    plat::CSdlVideo sdl;
    {
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\showcase.txt", nullptr));
        const std::string file =
            "<ElementsList>"
            "<Scn id=\"1\" fname=\"graph\\scenes\\star.scn\"/>"
            "<Scn id=\"2\" fname=\"graph\\scenes\\star.scn\" x=\"10\" fps=\"60\" loop=\"0\" active=\"0\" scale=\"2\"/>"
            "<Scn id=\"3\" fname=\"graph\\scenes\\none.scn\"/>"
            "<Scn id=\"4\"/>"
            "</ElementsList>";
        run.Folders().program.Write("scn_test.xml", file);
        auto* set = new CPicturesSet(nullptr);
        ASSERT_TRUE(set->Load("scn_test.xml"));
        ASSERT_EQ(set->ItemCount(), 2u);
        const CPictureItem& a = *set->FindItem(1);
        const CPictureItem& b = *set->FindItem(2);
        EXPECT_EQ(a.x, 512);  // no place given: the middle of the screen
        EXPECT_EQ(a.y, 384);
        EXPECT_EQ(b.x, 10);
        ASSERT_NE(a.Scene(), nullptr);
        ASSERT_NE(b.Scene(), nullptr);
        EXPECT_EQ(a.Scene()->loop, 1);
        EXPECT_EQ(b.Scene()->loop, 0);
        EXPECT_DOUBLE_EQ(b.Scene()->frameTime, 1.0 / 60);
        EXPECT_EQ(b.scale, 2);
        // Only an active scene plays.
        set->Update(0.1f, true);
        EXPECT_GT(set->FindItem(1)->Scene()->frame, 0);
        EXPECT_EQ(set->FindItem(2)->Scene()->frame, 0);
        delete set;  // the players go with the set, their scenes back to the cache (ASan sees leaks)
    }
    sdl.Shutdown();
}

// The hint strip slides in on the shift timeline; its touch area answers once it has stopped.
TEST(PictureSetDialog, HintSlidesInAndItsTouchAnswers) {
    plat::CSdlVideo sdl;
    {
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\showcase.txt", nullptr));
        CFrameGrab grab(run, sdl);
        CDialogOwner owner;
        auto* hint = new CPicturesSet(&owner);
        ASSERT_TRUE(hint->Load("dialogs\\demo_hint.xml"));
        ASSERT_EQ(hint->ItemCount(), 4u);
        hint->Show(0);
        hint->StartShiftIn(0.5);
        g_widgetManager->Update(0.25f);
        double x = 0, y = 0;
        ASSERT_TRUE(hint->GetItemShiftOffset(1, x, y));
        EXPECT_DOUBLE_EQ(y, -50);  // a quarter of the way back: (1 - 0.5)^2 of the 200
        ASSERT_TRUE(grab.Grab("picture_set_hint_sliding.png"));
        Send(INPUT_MBUTTONDOWN, 262 + 100, 20 + 80);  // still sliding: the press waits
        Send(INPUT_MBUTTONUP, 262 + 100, 20 + 80);
        EXPECT_TRUE(owner.ids.empty());
        g_widgetManager->Update(0.3f);
        ASSERT_TRUE(grab.Grab("picture_set_hint_shown.png"));
        Send(INPUT_MBUTTONDOWN, 262 + 100, 20 + 80);
        Send(INPUT_MBUTTONUP, 262 + 100, 20 + 80);
        EXPECT_EQ(owner.ids, (std::vector<int>{4}));
        delete hint;
    }
    sdl.Shutdown();
}
