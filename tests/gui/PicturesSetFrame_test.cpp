// Picture set frames: the fade messages and their timing, deletion from inside 10000, mouse gating,
// buttons, touch areas, check boxes, sliders, ghosts, and what each kind draws.
#include <cmath>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/PictureSequence.h"
#include "gui/PictureSetSupport.h"
#include "media/BitmapFont.h"

using PicturesSetFrame = CPictureSetTest;

TEST_F(PicturesSetFrame, FadeMessagesAndTheirTiming) {
    auto* set = new CPicturesSet(&messages);
    set->Show(0.5);
    std::vector<std::vector<int>> perFrame;
    for (int i = 0; i < 4; ++i) {
        messages.ids.clear();
        Frame(0.2f);
        perFrame.push_back(messages.ids);
    }
    EXPECT_EQ(perFrame, (std::vector<std::vector<int>>{{}, {}, {10001}, {}}));
    set->Hide(0.5);
    perFrame.clear();
    for (int i = 0; i < 4; ++i) {
        messages.ids.clear();
        Frame(0.2f);
        perFrame.push_back(messages.ids);
    }
    EXPECT_EQ(perFrame, (std::vector<std::vector<int>>{{}, {}, {10000}, {}}));

    // At once: no message either way.
    messages.ids.clear();
    set->Show(0);
    Frame(0.1f);
    set->Hide(0);
    Frame(0.1f);
    EXPECT_TRUE(messages.ids.empty());

    // A fade-out asked of a set already at 0 still reports, once, at the next update.
    set->Hide(0.5);
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_EQ(messages.ids, (std::vector<int>{10000}));

    // A negative time takes the set's default; a default of 0 shows at once.
    set->fadeInTime = 0;
    set->Show(-1);
    EXPECT_EQ(set->alpha, 1.0);
}

TEST_F(PicturesSetFrame, ListenerDeletesTheSetInsideFadedOut) {
    auto* set = new CPicturesSet(&messages);
    set->AddPicture(Pic("pic.png"), 1, 0, 0, 0);
    set->SetItemAutoRemove(1);
    set->AddMask(1, 2, 0);
    set->Show(0);
    set->Hide(0.1);
    messages.onMessage = [&](int id, CPicturesSet* source) {
        if (id == CPicturesSet::FadedOutId) CDeferredDelete::Delete(source);
    };
    Frame(0.2f);  // the window's update pass defers the delete until the pass is over
    EXPECT_EQ(messages.ids, (std::vector<int>{10000}));
    EXPECT_TRUE(g_picturesSets.empty());
    EXPECT_EQ(Current()->WidgetCount(), 0u);

    // Deleted outright inside the call, outside any pass: the set touches nothing of itself afterwards.
    auto* direct = new CPicturesSet(&messages);
    direct->Show(0);
    direct->Hide(0.1);
    messages.onMessage = [&](int id, CPicturesSet* source) {
        if (id == CPicturesSet::FadedOutId) delete source;
    };
    direct->Update(0.2f, true);
    EXPECT_TRUE(g_picturesSets.empty());
}

TEST_F(PicturesSetFrame, MouseGating) {
    struct Case {
        const char* what;
        double alpha;
        bool newerSet, shift;
        bool press, hover;
    };
    const std::vector<Case> cases = {
        {"fully shown", 1.0, false, false, true, true},
        {"fading in", 0.99, false, false, false, false},
        {"under a newer set", 1.0, true, false, false, false},
        {"while the shift runs presses wait, moves do not", 1.0, false, true, false, true},
    };
    for (const Case& c : cases) {
        auto* set = new CPicturesSet(&messages);
        set->AddButton(100, 100, Pic("btn.png"), 5, nullptr, nullptr, 0, 0, nullptr, -1, -1, -1, -1, 0);
        set->alpha = c.alpha;
        if (c.shift) set->StartShiftIn(1);
        CPicturesSet* newer = c.newerSet ? new CPicturesSet(nullptr) : nullptr;
        messages.ids.clear();
        Move(150, 120);
        EXPECT_EQ(set->FindItem(5)->hovered != 0, c.hover) << c.what;
        Press(150, 120);
        EXPECT_EQ(messages.ids == std::vector<int>{5}, c.press) << c.what;
        delete newer;
        delete set;
    }
}

TEST_F(PicturesSetFrame, PressReportsEveryHitInListOrder) {
    CPicturesSet* set = ShownSet();
    set->SetOrigin(100, 50);
    set->AddTouch(1, 0, 0, 100, 100);
    set->AddTouch(2, 50, 50, 150, 150);
    set->AddTouch(3, 200, 200, 300, 300);
    set->AddCheckbox(0, 0, Pic("btn.png"), 4, nullptr, 90, 90, 100, 100, 0);
    set->AddTouch(5, 0, 0, 1000, 1000);
    set->SetItemActive(5, false);
    messages.onMessage = [&](int id, CPicturesSet* s) {
        // The check box has toggled before its report.
        if (id == 4) {
            EXPECT_FALSE(s->IsItemChecked(4));
        }
    };
    Press(100 + 100, 50 + 100);  // (100, 100) in the set: both edges are inside
    EXPECT_EQ(messages.ids, (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(set->mouseHeld == 0);
    messages.ids.clear();
    Press(100 + 101, 50 + 101);
    EXPECT_EQ(messages.ids, (std::vector<int>{2}));
}

TEST_F(PicturesSetFrame, ListenerMayChangeTheListDuringAPress) {
    CPicturesSet* set = ShownSet();
    set->AddTouch(1, 0, 0, 100, 100);
    set->AddTouch(2, 0, 0, 100, 100);
    set->AddTouch(3, 0, 0, 100, 100);
    messages.onMessage = [&](int id, CPicturesSet* s) {
        if (id == 1) {
            s->RemoveItem(1);  // the items behind move up
            for (int i = 0; i < 40; ++i) s->AddPicture(nullptr, 100 + i, 0, 0, 0);  // and the list grows
        }
    };
    Press(10, 10);
    // Item 2 moved into the place just served and is skipped this once; nothing is read after free.
    EXPECT_EQ(messages.ids, (std::vector<int>{1, 3}));
}

TEST_F(PicturesSetFrame, SliderValuesKnobAndDrag) {
    CPicturesSet* set = ShownSet();
    // Bar 200 wide at x 100, side margin 20: travel 160 from 120. Knob 20 x 30, 5 above the bar.
    set->AddSlider(100, 200, Pic("bar.png"), 0, -5, Pic("knob.png"), 20, 7, 0);
    struct Case {
        double x, y;
        bool reports;
        double value;
    };
    const std::vector<Case> cases = {
        {120, 210, true, 0.0}, {300, 210, true, 1.0}, {200, 210, true, 0.5}, {90, 190, true, 0.0},
        {310, 230, true, 1.0}, {311, 210, false, 1.0}, {200, 189, false, 1.0},
        // A press on the knob's own edge is no knob hit, but the hit rectangle reaches it.
        {320, 200, false, 1.0},
    };
    for (const Case& c : cases) {
        messages.ids.clear();
        Press(float(c.x), float(c.y));
        EXPECT_EQ(!messages.ids.empty(), c.reports) << c.x << "," << c.y;
        EXPECT_NEAR(set->GetItemAngle(7), c.value, 1e-12) << c.x << "," << c.y;
    }
    // Dragging follows only while held.
    set->SetItemAngle(7, 0.5);
    messages.ids.clear();
    Move(160, 210);
    EXPECT_DOUBLE_EQ(set->GetItemAngle(7), 0.5);
    Down(200, 210);
    Move(160, 210);
    EXPECT_DOUBLE_EQ(set->GetItemAngle(7), 0.25);
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, 160, 210));
    Move(280, 210);
    EXPECT_DOUBLE_EQ(set->GetItemAngle(7), 0.25);
    EXPECT_EQ(messages.ids, (std::vector<int>{7, 7}));

    // A bar no wider than its margins has one value and no division by zero.
    set->AddSlider(100, 400, Pic("bar.png"), 0, 0, nullptr, 100, 8, 0);
    Press(150, 410);
    EXPECT_EQ(set->GetItemAngle(8), 0.0);
}

// The knob takes a press only strictly inside it: here it stands above the bar, out of the hit rectangle,
// so a press on its own edge reaches nothing at all.
TEST_F(PicturesSetFrame, TheKnobTakesAPressOnlyStrictlyInsideIt) {
    CPicturesSet* set = ShownSet();
    // Bar 200 wide at x 100, margin 20, travel 160; at 0.5 the 20 x 30 knob spans 200..220 x 160..190,
    // above the hit rectangle (190..230).
    set->AddSlider(100, 200, Pic("bar.png"), 0, -40, Pic("knob.png"), 20, 7, 0);
    struct Case {
        const char* what;
        double x, y;
        bool reports;
    } cases[] = {
        {"the knob's left edge", 200, 170, false},
        {"the knob's right edge", 220, 170, false},
        {"the knob's top edge", 210, 160, false},
        {"just inside the left edge", 201, 170, true},
        {"just inside the top edge", 210, 161, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set->SetItemAngle(7, 0.5);
        messages.ids.clear();
        Press(float(c.x), float(c.y));
        EXPECT_EQ(!messages.ids.empty(), c.reports);
        if (c.reports) EXPECT_NEAR(set->GetItemAngle(7), (c.x - 120) / 160, 1e-12);
        else EXPECT_DOUBLE_EQ(set->GetItemAngle(7), 0.5);
    }
}

TEST_F(PicturesSetFrame, ButtonGlowFollowsTheHover) {
    CPicturesSet* set = ShownSet();
    set->AddButton(0, 0, Pic("btn.png"), 1, Pic("glow.png"), nullptr, 0, 0, nullptr, -1, -1, -1, -1, 0);
    Move(10, 10);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(set->FindItem(1)->glowLevel, 0.5);
    Frame(0.5f);
    EXPECT_DOUBLE_EQ(set->FindItem(1)->glowLevel, 1.0);
    Move(500, 500);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(set->FindItem(1)->glowLevel, 0.5);
    set->SetItemGlowSpeed(1, 0.1);
    Frame(0.025f);
    EXPECT_NEAR(set->FindItem(1)->glowLevel, 0.25, 1e-6);
}

// The button that opened a dialog does not stay lit under it, nor once it closes with the pointer
// elsewhere; a set shown again after being hidden starts dark too. The next move lights what it is over.
TEST_F(PicturesSetFrame, ACoveredOrReShownButtonGoesDarkUntilTheNextMove) {
    CPicturesSet* menu = ShownSet();
    menu->AddButton(0, 0, Pic("btn.png"), 1, Pic("glow.png"), nullptr, 0, 0, nullptr, -1, -1, -1, -1, 0);
    Press(10, 10);
    Frame(0.5f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 1.0);

    auto* dialog = new CPicturesSet(&messages);
    dialog->Show(0);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 0.5);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 0.0);
    delete dialog;
    Frame(0.5f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 0.0);
    Move(10, 10);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 0.5);

    Frame(0.5f);
    menu->Hide(0);
    menu->Show(0);
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(menu->FindItem(1)->glowLevel, 0.5);
}

TEST_F(PicturesSetFrame, GhostItems) {
    CPicturesSet* set = ShownSet();
    EXPECT_EQ(set->AddGhost(0, 1, 0, 0, 0), 0);  // no walking ghosts yet
    CFakeGhosts ghosts;
    g_pictureGhosts = &ghosts;
    EXPECT_EQ(set->AddGhost(7, 1, 0, 0, 0), 0);
    EXPECT_EQ(set->AddGhost(-1, 1, 0, 0, 0), 0);
    set->AddTouch(1, 0, 0, 1000, 1000);
    set->SetOrigin(200, 100);
    EXPECT_EQ(set->AddGhost(2, 2, 10, 20, 0), 2);
    set->AddTouch(3, 0, 0, 1000, 1000);
    Frame(0.1f);
    Draw();
    EXPECT_EQ(ghosts.calls, (std::vector<std::string>{"idle2", "update2", "render2"}));
    EXPECT_DOUBLE_EQ(ghosts.drawnX, 210);
    // A click on the ghost, in the coordinates it was drawn at: items before it have reported, the rest
    // never hear of the press.
    Press(220, 130);
    EXPECT_DOUBLE_EQ(ghosts.clickX, 220);
    EXPECT_DOUBLE_EQ(ghosts.clickY, 130);
    EXPECT_EQ(messages.ids, (std::vector<int>{1}));
    messages.ids.clear();
    Press(600, 600);
    EXPECT_EQ(messages.ids, (std::vector<int>{1, 3}));
}

// ---------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------

namespace {

double Left(const RecordedQuad& q) { return std::min({q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x}); }
double Top(const RecordedQuad& q) { return std::min({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y}); }
uint32_t Alpha(const RecordedQuad& q) { return q.v[0].col >> 24; }

}  // namespace

TEST_F(PicturesSetFrame, TextPlacement) {
    CBitmapFont* font = g_resources->GetFont("f");  // 8 x 16 glyphs
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* what;
        double x1, y1, x2, y2, scale;
        const char* text;
        double left, top;
    };
    const std::vector<Case> cases = {
        {"left and top", 100, 50, -2, -2, 1, "abcd", 100, 50},
        {"no box edges: the corner", -2, -2, -2, -2, 1, "abcd", 0, 0},
        {"right-aligned at x2", -2, 50, 300, -2, 1, "abcd", 300 - 32, 50},
        {"centred, rounded down at scale 1", 100, 0, 301, 40, 1, "abcd", 184, 12},
        {"centred at scale 1.5", 100, 0, 300, 48, 1.5, "abcd", 176, 12},
    };
    for (const Case& c : cases) {
        CPicturesSet* set = ShownSet();
        set->AddText(font, c.text, 1, c.x1, c.y1, c.x2, c.y2, 0);
        set->SetItemScale(1, c.scale);
        set->SetOrigin(5, 7);
        const std::vector<RecordedQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 4u) << c.what;
        EXPECT_NEAR(Left(quads[0]), c.left + 5, 1e-3) << c.what;
        EXPECT_NEAR(Top(quads[0]), c.top + 7, 1e-3) << c.what;
        delete set;
    }
    // No font or no text: nothing.
    CPicturesSet* set = ShownSet();
    set->AddText(nullptr, "abcd", 1, 10, 10, -1, -1, 0);
    set->AddText(font, nullptr, 2, 10, 10, -1, -1, 0);
    set->AddText(font, "", 3, 10, 10, -1, -1, 0);
    EXPECT_TRUE(Draw().empty());
    g_resources->ReleaseFont(font);
}

TEST_F(PicturesSetFrame, WhatEachKindDraws) {
    CPicturesSet* set = ShownSet();
    set->SetOrigin(10, 0);
    set->AddMask(0.5, 1, 0);
    set->AddPicture(Pic("pic.png"), 2, 100, 100, 0);
    set->AddPicture(Pic("pic.png"), 3, 1100, 100, 0);  // off the screen: culled
    set->AddPicture(nullptr, 4, 100, 100, 0);
    set->AddButton(200, 100, Pic("btn.png"), 5, Pic("glow.png"), Pic("title.png"), 220, 110, Pic("off.png"), -1, -1, -1, -1, 0);
    set->AddCheckbox(300, 300, Pic("btn.png"), 6, Pic("off.png"), -1, -1, -1, -1, 0);
    set->SetItemChecked(6, false);
    set->AddTouch(7, 0, 0, 100, 100);
    set->AddSlider(400, 400, Pic("bar.png"), 0, 0, Pic("knob.png"), 0, 8, 0);
    set->SetItemAngle(8, 0.25);
    set->alpha = 0.8;
    std::vector<RecordedQuad> q = Draw();
    // Mask, picture, button (disabled look absent while active) + its title, unchecked look, bar part, knob.
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(q[0].tex, 0u);
    EXPECT_EQ(Alpha(q[0]), uint32_t(std::lround(0.4 * 255)));
    EXPECT_DOUBLE_EQ(Left(q[0]), 0);  // the mask ignores the origin
    EXPECT_DOUBLE_EQ(Left(q[1]), 110);
    EXPECT_DOUBLE_EQ(Left(q[3]), 230);  // the title at its own point
    EXPECT_EQ(q[4].tex, Pic("off.png")->texture);
    EXPECT_NEAR(std::max({q[5].v[0].x, q[5].v[1].x, q[5].v[2].x}) - Left(q[5]), 50, 1e-3);  // a quarter of the bar
    EXPECT_EQ(Alpha(q[6]), uint32_t(std::lround(0.64 * 255)));  // the knob at the set alpha squared
    EXPECT_DOUBLE_EQ(Left(q[6]), 410 + 50);

    // Glow while hovered, disabled look while inactive.
    set->alpha = 1;
    Move(250, 110);
    Frame(0.25f);
    q = Draw();
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q[3].tex, Pic("glow.png")->texture);
    EXPECT_EQ(Alpha(q[3]), uint32_t(std::lround(0.5 * 255)));
    set->SetItemActive(5, false);
    q = Draw();
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(q[2].tex, Pic("off.png")->texture);
    for (int i = 0; i < 10; ++i) g_resources->ReleaseTexture(Pic("pic.png"));
}

TEST_F(PicturesSetFrame, SetAlphaMultipliesAndItemAnimationsDrive) {
    CPicturesSet* set = new CPicturesSet(&messages);
    set->AddPicture(Pic("pic.png"), 1, 100, 100, 0);
    set->SetItemOscillation(1, 2, 10, 0, 0);
    set->Show(1.0);
    Frame(0.5f);
    std::vector<RecordedQuad> q = Draw();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Alpha(q[0]), 128u);  // half-way through the fade
    EXPECT_NEAR(Left(q[0]), 110, 1e-3);  // the wobble at its crest
    set->FadeOutItem(1, 1.0);
    Frame(0.25f);
    q = Draw();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Alpha(q[0]), uint32_t(std::lround(0.75 * 0.75 * 255)));
}

TEST_F(PicturesSetFrame, ListenerDeletesTheSetDuringAPress) {
    CPicturesSet* set = ShownSet();
    set->AddTouch(1, 0, 0, 100, 100);
    set->AddButton(0, 0, Pic("btn.png"), 2, nullptr, nullptr, 0, 0, nullptr, -1, -1, -1, -1, 0);
    set->SetItemAutoRemove(2);
    messages.onMessage = [&](int id, CPicturesSet* s) {
        if (id == 1) CDeferredDelete::Delete(s);
    };
    Press(10, 10);
    // The press finished on the live set; the set went when the window's pass closed.
    EXPECT_EQ(messages.ids, (std::vector<int>{1, 2}));
    EXPECT_TRUE(g_picturesSets.empty());
    EXPECT_EQ(Current()->WidgetCount(), 0u);
}
