// The building strip of the city menu: where it scrolls to, how it eases and follows a held arrow, what it
// draws for each building (icon look, shrink toward the ends, tick and lock), which icons take a click,
// and its drawing from the city menu's post-render callback.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "city/BuildingsTestSupport.h"

namespace {

class BuildingStrip : public CBuildingsTest {
protected:
    BuildingStrip() {
        LoadBuildings(ChainXml());
        // A city menu with the strip's arrows (9 left, 8 right) and the sliding item 20; its presses of
        // 8 and 9 scroll the strip, as the city menu's do.
        menu = LoadSet(
            "<ElementsList fadein=\"0\">"
            "<Texture id=\"20\" fname=\"pic.png\" x=\"0\" y=\"640\" z=\"1\" shift_y=\"100\" shift_time1=\"0\" shift_time2=\"1\"/>"
            "<Button id=\"9\" fname=\"btn.png\" x=\"100\" y=\"690\"/>"
            "<Button id=\"8\" fname=\"btn.png\" x=\"800\" y=\"690\"/>"
            "</ElementsList>");
        menu->Show(0);
        menu->SetShiftState(true, 1.0);
        messages.onMessage = [](int id, CPicturesSet*) {
            if (id == CBuildingStrip::RightArrowId) g_buildingStrip->ScrollRight();
            if (id == CBuildingStrip::LeftArrowId) g_buildingStrip->ScrollLeft();
        };
        g_buildingStrip = new CBuildingStrip;
        g_buildingStrip->Init(menu);
        strip = g_buildingStrip;
    }
    void Up(float x, float y) { g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, x, y)); }
    // One frame of the strip's own update, as the city menu gives it.
    void Step(double dt) { strip->Update(dt); }
    // The quads of one strip drawing at the shift.
    std::vector<RecordedQuad> Drawn(double shift = 0) {
        ClearQuads();
        strip->Render(shift);
        return Quads();
    }
    const RecordedQuad* Find(const std::vector<RecordedQuad>& quads, const std::string& texture) {
        for (const RecordedQuad& q : quads) {
            if (TextureOf(q) == texture) return &q;
        }
        return nullptr;
    }
    static std::string On(int n) { return "graph\\Buildings\\on" + std::to_string(n) + ".png"; }
    static std::string Off(int n) { return "graph\\Buildings\\off" + std::to_string(n) + ".png"; }
    static constexpr const char* Tick = "graph\\i\\iFace_blng_ok.png";
    static constexpr const char* Lock = "graph\\i\\iFace_blng_lock.png";

    CPicturesSet* menu = nullptr;
    CBuildingStrip* strip = nullptr;
};

struct FirstFreeCase {
    const char* what;
    bool everyoneNeeds30;  // buildings 2..29 need 30, 30 needs 29: nothing is free once 1 is built
    std::vector<int> built;
    double offset;
};

TEST_F(BuildingStrip, ScrollToFirstFreeJumpsToTheFirstBuyableSlot) {
    std::string locked = "<Buildings>" + BuildingXml(1, 10, 100);
    for (int n = 2; n <= 30; ++n) locked += BuildingXml(n, 10, 100, n < 30 ? "<Need num=\"30\"/>" : "<Need num=\"29\"/>");
    locked += "</Buildings>";
    std::vector<int> all;
    for (int n = 1; n <= 30; ++n) all.push_back(n);
    const FirstFreeCase cases[] = {
        {"nothing built", false, {}, 0},
        {"the first built", false, {1}, 108},
        // Slot 5 holds building 15, which needs 14: the first free one is 6 in slot 6.
        {"five built", false, {1, 2, 3, 4, 5}, 648},
        {"every building: the last slot, held at the end", false, all, 2700},
        {"none free: the last built", true, {1}, 0},
        {"none free: the last built in strip order", true, {1, 5, 3}, 432},
    };
    for (const FirstFreeCase& c : cases) {
        LoadBuildings(c.everyoneNeeds30 ? locked : ChainXml());
        Build(c.built);
        strip->offset = 1000;
        strip->target = 1200;
        strip->ScrollToFirstFree();
        EXPECT_EQ(strip->offset, c.offset) << c.what;
        EXPECT_EQ(strip->target, c.offset) << c.what;
        for (int n = 1; n <= 30; ++n) g_profiles->SetBuilding(n, 0);
    }
}

TEST_F(BuildingStrip, ArrowsMoveTheTargetOneSlotWithinTheEnds) {
    strip->offset = strip->target = 0;
    strip->ScrollLeft();
    EXPECT_EQ(strip->target, 0);
    strip->ScrollRight();
    EXPECT_EQ(strip->target, 108);
    strip->target = 2650;
    strip->ScrollRight();
    EXPECT_EQ(strip->target, 2700);
    strip->ScrollLeft();
    EXPECT_EQ(strip->target, 2592);
}

struct EaseCase {
    double offset, target, dt, after;
};

TEST_F(BuildingStrip, TheOffsetEasesToItsTargetAndStopsOnIt) {
    const EaseCase cases[] = {
        {0, 108, 0.1, 54},       // dt x 5 x d
        {108, 0, 0.1, 54},
        {0, 2700, 0.1, 150},     // d held to 300
        {2700, 0, 0.01, 2685},
        {0, 0.5, 0.1, 0.3},      // at least 0.3 a frame
        {10, 9.5, 0.1, 9.7},
        {0, 0.2, 0.1, 0.2},      // a step that passes the target stops on it
        {0, 108, 0.5, 108},
        {300, 300, 0.1, 300},
    };
    for (const EaseCase& c : cases) {
        strip->offset = c.offset;
        strip->target = c.target;
        Step(c.dt);
        EXPECT_NEAR(strip->offset, c.after, 1e-9) << c.offset << " -> " << c.target;
    }
}

TEST_F(BuildingStrip, AHeldArrowRepeatsEveryFifthOfASecondAtAFlatSpeed) {
    strip->offset = strip->target = 0;
    Move(850, 700);
    Down(850, 700);  // the press itself: one slot
    EXPECT_EQ(strip->target, 108);
    const double dt = 1.0 / 64;
    for (int i = 0; i < 12; ++i) Step(dt);
    EXPECT_EQ(strip->target, 108);
    Step(dt);  // 13 frames: past 0.2 s
    EXPECT_EQ(strip->target, 216);
    EXPECT_NEAR(strip->offset, 500 * 13 * dt, 1e-6);  // 500 pixels a second, not the easing
    for (int i = 0; i < 13; ++i) Step(dt);
    EXPECT_EQ(strip->target, 324);
    // Off the arrow with the button still down: the repeat stops and the offset eases again.
    Move(500, 300);
    for (int i = 0; i < 20; ++i) Step(0.02);
    EXPECT_EQ(strip->target, 324);
    Move(850, 700);
    Up(850, 700);
    for (int i = 0; i < 100; ++i) Step(0.02);
    EXPECT_EQ(strip->target, 324);
    EXPECT_EQ(strip->offset, 324);
    EXPECT_EQ(strip->holdTime, 0);

    // Leftward, down to the end: the target stops at 0 and the offset eases onto it.
    Move(150, 700);
    Down(150, 700);
    for (int i = 0; i < 200; ++i) Step(0.02);
    EXPECT_EQ(strip->target, 0);
    EXPECT_EQ(strip->offset, 0);
}

TEST_F(BuildingStrip, IconsShowWhetherEachBuildingIsBuiltBuyableOrLocked) {
    Build({1});
    SetCoins(15);  // building 2 (20) too dear; building 3 locked behind 2
    strip->offset = strip->target = 0;
    auto quads = Drawn();
    ASSERT_NE(Find(quads, On(1)), nullptr);  // built: the lit icon and a tick
    EXPECT_EQ(Find(quads, Off(1)), nullptr);
    ASSERT_NE(Find(quads, Tick), nullptr);
    EXPECT_FLOAT_EQ(Find(quads, Tick)->v[0].x, 232 + 72);
    EXPECT_FLOAT_EQ(Find(quads, Tick)->v[0].y, 708);
    ASSERT_NE(Find(quads, Off(2)), nullptr);  // unlocked but too dear: dark, still clickable
    EXPECT_FLOAT_EQ(Find(quads, Off(2))->v[0].x, 340);
    EXPECT_FLOAT_EQ(Find(quads, Off(2))->v[0].y, 681);
    ASSERT_NE(Find(quads, Off(3)), nullptr);  // locked: dark with the lock
    ASSERT_NE(Find(quads, Lock), nullptr);
    EXPECT_FLOAT_EQ(Find(quads, Lock)->v[0].x, 448 + 33);
    EXPECT_FLOAT_EQ(Find(quads, Lock)->v[0].y, 691);
    EXPECT_EQ(strip->HitTest(400, 720), 2);
    EXPECT_EQ(strip->HitTest(300, 720), 0);  // built
    EXPECT_EQ(strip->HitTest(500, 720), 0);  // locked

    SetCoins(20);
    quads = Drawn();
    EXPECT_NE(Find(quads, On(2)), nullptr);
    EXPECT_EQ(Find(quads, Off(2)), nullptr);
}

TEST_F(BuildingStrip, TheClickableRectangleIsStrictAndOnlyForWholeIcons) {
    Build({1});
    strip->offset = strip->target = 0;
    Drawn();
    // Building 2 in slot 1: the icon at x 340, its rectangle 360..448 x 681..761.
    EXPECT_EQ(strip->HitTest(361, 682), 2);
    EXPECT_EQ(strip->HitTest(447.5, 760.5), 2);
    for (auto [x, y] : {std::pair{360.0, 700.0}, {448.0, 700.0}, {400.0, 681.0}, {400.0, 761.0}})
        EXPECT_EQ(strip->HitTest(x, y), 0) << x << "," << y;
    // Shifted down with the menu: the rectangle follows.
    Drawn(30);
    EXPECT_EQ(strip->HitTest(400, 700), 0);
    EXPECT_EQ(strip->HitTest(400, 790), 2);
    // Half a slot on, building 2 is half-way to the left end and shrinks: no longer clickable, and the
    // slots that left the window are dropped.
    strip->offset = strip->target = 162;
    Drawn();
    EXPECT_EQ(strip->HitTest(300, 720), 0);
    EXPECT_EQ(strip->HitTest(200, 720), 0);
    EXPECT_EQ(g_buildings->Record(1)->iconRect[0], BUILDING_NO_RECT);
}

TEST_F(BuildingStrip, IconsShrinkAndFadeTowardBothEnds) {
    strip->offset = strip->target = 54;
    auto quads = Drawn();
    // Slot 0 at X 178: s = 0.5 + 0.5 x 78 / 132.
    const double s = 0.5 + 0.5 * 78 / 132;
    const RecordedQuad* first = Find(quads, On(1));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->v[0].x, 178 + 110 * (1 - s), 1e-3);
    EXPECT_NEAR(first->v[0].y, 681 + 40 * (1 - s), 1e-3);
    EXPECT_NEAR(first->v[1].x - first->v[0].x, 108 * s, 1e-3);
    EXPECT_NEAR((first->v[0].col >> 24) / 255.0, (s - 0.7) / 0.3, 0.01);
    // Slot 4 at X 610 stays whole; slot 5 at X 718 shrinks toward the right end.
    const double r = 0.5 - 0.5 * (718 - 780) / 116.0;
    const RecordedQuad* fifth = Find(quads, Off(15));
    ASSERT_NE(fifth, nullptr);
    EXPECT_NEAR(fifth->v[0].x, 718 + 20 * (1 - r), 1e-3);
    EXPECT_NEAR(fifth->v[1].x - fifth->v[0].x, 108 * r, 1e-3);
    EXPECT_NEAR(Find(quads, Off(5))->v[1].x - Find(quads, Off(5))->v[0].x, 108, 1e-3);
    // Slot 6 (X 826) is past the window and not drawn.
    EXPECT_EQ(Find(quads, Off(6)), nullptr);
}

TEST_F(BuildingStrip, AMovingStripDrawsWholeIconsOnWholePixels) {
    strip->offset = strip->target = 0.4;
    EXPECT_NEAR(Find(Drawn(), Off(3))->v[0].x, 447.6, 1e-3);
    strip->target = 108;
    EXPECT_FLOAT_EQ(Find(Drawn(), Off(3))->v[0].x, 448);
}

TEST_F(BuildingStrip, TheCityMenuDrawsTheStripAfterItselfAtItsSlide) {
    menu->SetPostRenderCallback(&RenderBuildingStripCallback);
    strip->offset = strip->target = 0;
    auto quads = Draw();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(TextureOf(quads.front()), "pic.png");  // the menu first
    const RecordedQuad* first = Find(quads, On(1));
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->v[0].y, 681);
    EXPECT_EQ(strip->HitTest(300, 720), 1);
    // Slid out: item 20's shift is at its full 100 pixels, and the icons go down with it.
    menu->SetShiftState(false, 1.0);
    quads = Draw();
    EXPECT_FLOAT_EQ(Find(quads, On(1))->v[0].y, 781);
    EXPECT_EQ(strip->HitTest(300, 720), 0);
    // Without a strip the callback draws nothing.
    delete g_buildingStrip;
    EXPECT_EQ(g_buildingStrip, nullptr);  // a deleted strip is not reached again
    quads = Draw();
    EXPECT_EQ(Find(quads, On(1)), nullptr);
}

TEST_F(BuildingStrip, ANewStripTakesNoClickBeforeItHasDrawn) {
    strip->offset = strip->target = 0;
    Drawn();
    EXPECT_EQ(strip->HitTest(300, 720), 1);
    delete g_buildingStrip;
    g_buildingStrip = strip = new CBuildingStrip;
    strip->Init(menu);
    EXPECT_EQ(strip->HitTest(300, 720), 0);
}

TEST_F(BuildingStrip, MarksGoBackToTheCache) {
    const int before = drawing.LiveTextures();
    auto* other = new CBuildingStrip;
    other->Init(menu);
    other->Init(menu);
    delete other;
    EXPECT_EQ(g_buildingStrip, strip);  // only its own pointer is cleared
    EXPECT_EQ(drawing.LiveTextures(), before);
}

}  // namespace
