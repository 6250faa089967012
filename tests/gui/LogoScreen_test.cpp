// The logo screen on the recording engine: its timeline on a simulated clock, the folder pictures and
// their order, what ends the screen, what it draws and what it hands back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/LogoGUI.h"
#include "gui/LogoWidget.h"
#include "media/Picture.h"
#include "support/TestFolders.h"
#include "gui/GuiTestSupport.h"

namespace {

// A step of 1/64 s is exact in binary, so phase ends land on known frames.
constexpr float Step = 1.0f / 64.0f;

// Gives each test a full-screen window layout, a studio logo and an empty start without folder
// pictures. The tests move the clock by calling Update with Step. Since members are destroyed in
// reverse order, logo goes before folder.
class LogoScreen : public CGuiTest {
protected:
    LogoScreen() {
        AddLayout(CLogoGUI::LayoutName, "<window id=\"1\" x=\"0\" y=\"0\" w=\"1024\" h=\"768\"/>");
        AddPicture(CLogoWidget::StudioLogoName, 1024, 768);
    }

    // A picture in the loose folder beside the program: a real image, or bytes no decoder takes.
    void AddFolderPicture(const std::string& file, bool loads = true) {
        if (loads) AddPicture("logo\\" + file, 640, 480);
        else drawing.AddFile("logo\\" + file, "png");
    }

    // Null when no window is current or when its child 100 is not a logo widget, so tests assert
    // on it before use.
    CLogoWidget* Widget() const {
        return Current() ? dynamic_cast<CLogoWidget*>(Current()->FindWidget(100)) : nullptr;
    }

    // Frames until the screen ends (or `limit` frames); the texture drawn each frame, by name.
    int RunToEnd(int limit, std::vector<std::string>* shown = nullptr) {
        // Frames count from 1, so the result includes the frame that ended the screen. A screen
        // still active after limit frames gives -1, which fails the callers' lower bounds.
        for (int frame = 1; frame <= limit; ++frame) {
            g_widgetManager->Update(Step);
            if (shown) {
                ClearQuads();
                g_renderList->DrawAll();
                const std::vector<RecordedQuad> quads = Quads();
                // The picture is drawn before its cover, so the first quad names it. Quads are
                // cleared before each draw, or an earlier frame's picture would be read here.
                const std::string name = quads.empty() ? "" : drawing.TextureName(quads[0].tex);
                // Repeats in a row are dropped, so shown lists the changes of picture and not
                // every frame.
                if (shown->empty() || shown->back() != name) shown->push_back(name);
            }
            if (!logo.active) return frame;
        }
        return -1;
    }

    CTempFolder folder;
    CLogoGUI logo;
};

TEST_F(LogoScreen, WithoutFolderPicturesTheStudioLogoAloneLasts385Seconds) {
    logo.Start();
    ASSERT_TRUE(logo.active);
    ASSERT_NE(Widget(), nullptr);
    EXPECT_EQ(Widget()->phase, CLogoWidget::PHASE_LOGO_IN);
    EXPECT_TRUE(hge->System_GetStateBool(HGE_DONTSUSPEND));

    // Sampled along the way: phase and level by time.
    struct Sample {
        int frame, phase;
        double level;
    } samples[] = {
        {56, CLogoWidget::PHASE_LOGO_IN, 56 * Step / 1.75},
        {112, CLogoWidget::PHASE_LOGO_HOLD, 1.0},
        {166, CLogoWidget::PHASE_LOGO_HOLD, 1.0},
        {167, CLogoWidget::PHASE_LOGO_OUT, 1.0},
        {207, CLogoWidget::PHASE_LOGO_OUT, 1 - 40 * Step / 1.25},
    };
    int frame = 0;
    for (const Sample& s : samples) {
        while (frame < s.frame) {
            g_widgetManager->Update(Step);
            ++frame;
        }
        EXPECT_EQ(Widget()->phase, s.phase) << "frame " << s.frame;
        EXPECT_NEAR(Widget()->level, s.level, 1e-9) << "frame " << s.frame;
        EXPECT_TRUE(logo.active) << "frame " << s.frame;
    }
    // The fade-out takes 80 more frames, so the end falls on frame 247, at 3.859 s. If the screen
    // never ended, the -1 would give 206 frames, or 3.22 s, and fail the first check.
    const int end = frame + RunToEnd(1000);
    EXPECT_GE(end * Step, 3.85);
    EXPECT_LT(end * Step, 3.85 + Step);
    // The end clears active but leaves the window and its widget in place, so the phase can still
    // be read.
    EXPECT_EQ(Widget()->phase, CLogoWidget::PHASE_DONE);
}

TEST_F(LogoScreen, FolderPicturesShowInByteOrderOfTheirNamesThenTheStudioLogo) {
    // Files are added out of order, so the expected list cannot come from the order of adding.
    AddFolderPicture("b.jpg");
    AddFolderPicture("a.png");
    AddFolderPicture("C.png");
    AddFolderPicture("D.PNG");                 // the pattern ignores letter case
    AddFolderPicture("broken.png", false);    // does not load: skipped
    AddFolderPicture("notes.txt");             // matches neither pattern
    drawing.AddFile("logo\\dir.png\\inner", "x");  // a folder, not a picture
    logo.Start();
    ASSERT_NE(Widget(), nullptr);
    std::vector<std::string> names;
    for (const CLogoWidget::Entry& e : Widget()->images) names.push_back(e.name);
    // Capitals have lower byte values than small letters, so C and D come before a and b. The
    // names keep their folder prefix.
    EXPECT_EQ(names, (std::vector<std::string>{"logo\\C.png", "logo\\D.PNG", "logo\\a.png", "logo\\b.jpg"}));
    EXPECT_EQ(Widget()->phase, CLogoWidget::PHASE_IMAGE_IN);
}

TEST_F(LogoScreen, TwoFolderPicturesEachFadeInHoldAndFadeOutBeforeTheStudioLogo) {
    AddFolderPicture("second.png");
    AddFolderPicture("first.png");
    logo.Start();
    std::vector<std::string> shown;
    const int end = RunToEnd(2000, &shown);
    // Each folder picture 1 + 0.9 + 1 s, the studio logo 3.85 s; each phase ends on its first frame at or
    // past its length.
    EXPECT_EQ(shown, (std::vector<std::string>{"logo\\first.png", "logo\\second.png", CLogoWidget::StudioLogoName}));
    // By frames: 64 + 58 + 64 = 186 for each folder picture and 247 for the logo, 619 in all, or
    // 9.67 s against the exact 9.65 s. The upper bound leaves room for more than the three holds'
    // overshoot.
    EXPECT_GE(end * Step, 2 * 2.9 + 3.85);
    EXPECT_LT(end * Step, 2 * 2.9 + 3.85 + 6 * Step);
}

TEST_F(LogoScreen, EscAndClicksEndTheScreenOnlyWhereTheyMay) {
    enum Input { ESC, CLICK, ENTER };
    // Esc works in every phase but the folder picture's fade-in, a click only in the two holds,
    // and Enter in neither hold.
    struct Case {
        int phase;
        Input input;
        bool ends;
    } cases[] = {
        {CLogoWidget::PHASE_IMAGE_IN, ESC, false},  {CLogoWidget::PHASE_IMAGE_HOLD, ESC, true},
        {CLogoWidget::PHASE_IMAGE_OUT, ESC, true},  {CLogoWidget::PHASE_LOGO_IN, ESC, true},
        {CLogoWidget::PHASE_LOGO_HOLD, ESC, true},  {CLogoWidget::PHASE_LOGO_OUT, ESC, true},
        {CLogoWidget::PHASE_IMAGE_IN, CLICK, false}, {CLogoWidget::PHASE_IMAGE_HOLD, CLICK, true},
        {CLogoWidget::PHASE_IMAGE_OUT, CLICK, false}, {CLogoWidget::PHASE_LOGO_IN, CLICK, false},
        {CLogoWidget::PHASE_LOGO_HOLD, CLICK, true}, {CLogoWidget::PHASE_LOGO_OUT, CLICK, false},
        {CLogoWidget::PHASE_IMAGE_HOLD, ENTER, false}, {CLogoWidget::PHASE_LOGO_HOLD, ENTER, false},
    };
    // With a folder picture present, the image phases set below have a picture to refer to.
    AddFolderPicture("one.png");
    for (const Case& c : cases) {
        CLogoGUI screen;
        screen.Start();
        ASSERT_NE(Widget(), nullptr);
        // The phase is set directly instead of being reached by frames, so each case depends on
        // the phase and the input alone.
        Widget()->phase = c.phase;
        const hgeInputEvent event = c.input == CLICK ? Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 500, 400)
                                                     : Event(INPUT_KEYDOWN, c.input == ESC ? HGEK_ESCAPE : HGEK_ENTER);
        g_widgetManager->OnInputEvent(event);
        EXPECT_EQ(!screen.active, c.ends) << "phase " << c.phase << " input " << c.input;
        // The window's sink points at this iteration's screen, so the window must close before the
        // screen goes out of scope.
        g_widgetManager->CloseAll();
    }
}

TEST_F(LogoScreen, WithoutItsLayoutTheWindowStaysCurrentAndEscStillEndsTheScreen) {
    drawing.RemoveFile(CLogoGUI::LayoutName);
    logo.Start();
    ASSERT_NE(Current(), nullptr);
    // The window must get its sink and its widget even when the layout cannot be read; without the
    // sink, Esc would have nobody to tell that the screen is over.
    EXPECT_EQ(Current()->sink, &logo);
    ASSERT_NE(Widget(), nullptr);
    g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, HGEK_ESCAPE));
    EXPECT_FALSE(logo.active);
}

TEST_F(LogoScreen, StartRetiresTheCurrentWindow) {
    ASSERT_TRUE(Open("<window id=\"9\" w=\"1024\" h=\"768\"/>"));
    CWidgetMainWnd* before = Current();
    logo.Start();
    EXPECT_NE(Current(), before);
    // The old window is set aside in the retired list, not deleted at once, so the pointer held in
    // before can still be compared.
    ASSERT_EQ(g_widgetManager->retired.size(), 1u);
    EXPECT_EQ(g_widgetManager->retired[0], before);
}

TEST_F(LogoScreen, DrawsThePictureUnderABlackCoverOfTheMissingLevel) {
    AddFolderPicture("one.png");
    logo.Start();
    // 32 steps are 0.5 s of the folder picture's one-second fade-in, so the level is 0.5.
    for (int i = 0; i < 32; ++i) g_widgetManager->Update(Step);  // half of the fade-in
    ClearQuads();
    g_renderList->DrawAll();
    ASSERT_EQ(Quads().size(), 2u);
    const RecordedQuad picture = Quads()[0];
    const RecordedQuad cover = Quads()[1];
    EXPECT_NE(picture.tex, 0u);
    // The picture itself is drawn opaque and unshaded; the fade comes only from the black quad
    // over it.
    EXPECT_EQ(picture.v[0].col, 0xFFFFFFFFu);
    EXPECT_EQ(cover.tex, 0u);
    // 0.5 * 255 = 127.5, which rounds to 128, or 0x80, in the alpha byte.
    EXPECT_EQ(cover.v[0].col, 0x80000000u);  // alpha 1 - 0.5, rounded
    for (const RecordedQuad* q : {&picture, &cover}) {
        EXPECT_EQ(q->blend, BLEND_DEFAULT);
        EXPECT_FLOAT_EQ(q->v[0].x, 0);
        EXPECT_FLOAT_EQ(q->v[0].y, 0);
        // Vertex 2 is the corner opposite vertex 0: the 640 by 480 picture is stretched over the
        // whole 1024 by 768 screen.
        EXPECT_FLOAT_EQ(q->v[2].x, 1024);
        EXPECT_FLOAT_EQ(q->v[2].y, 768);
    }

    // Fully shown: no cover at all.
    for (int i = 0; i < 40; ++i) g_widgetManager->Update(Step);
    ClearQuads();
    g_renderList->DrawAll();
    EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(LogoScreen, AMissingStudioLogoLeavesOnlyTheCoverFading) {
    drawing.RemoveFile(CLogoWidget::StudioLogoName);
    logo.Start();
    for (int i = 0; i < 20; ++i) g_widgetManager->Update(Step);
    ClearQuads();
    g_renderList->DrawAll();
    // Only the cover: no white untextured quad where the logo would be.
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].tex, 0u);
    // 20 steps are 0.3125 s, so the level is about 0.179 and the cover's alpha 0.821 * 255 =
    // 209.5, which comes out as 209 since the exact product is just below the half.
    EXPECT_EQ(Quads()[0].v[0].col, uint32_t(AlphaToByte(1 - 20 * Step / 1.75)) << 24);  // 209
    // The timeline does not depend on the picture: it still runs to its end.
    EXPECT_GT(RunToEnd(1000), 0);
}

TEST_F(LogoScreen, TheWindowsEndHandsEveryPictureBack) {
    AddFolderPicture("one.png");
    AddFolderPicture("two.png");
    logo.Start();
    // Two folder pictures and the studio logo: Start loads all of them up front, not each as its
    // turn comes.
    EXPECT_EQ(drawing.LiveTextures(), 3);
    g_widgetManager->CloseAll();
    EXPECT_EQ(drawing.LiveTextures(), 0);
}

}  // namespace
