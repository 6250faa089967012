// Slider and check box geometry: the knob, the drag band, the press rectangle, the centred mark.
#include <string>
#include <vector>

#include "gui/CheckBoxWidget.h"
#include "gui/GuiTestSupport.h"
#include "gui/LayoutAttributes.h"
#include "gui/SliderWidget.h"
#include "media/Picture.h"

namespace {

// Pins down the geometry and input handling of the slider and the check box in exact numbers. Each
// test builds a small window from layout text, finds the widget by its id and reads its fields. It
// may then feed in mouse events or call Render, and looks at the quads recorded and the commands
// that reached the sink. Rectangles are half-open throughout: the left and top edges belong to
// them, the right and bottom edges do not.
class SliderCheckBoxTest : public CGuiTest {
protected:
    // The expected quads follow from these sizes, so changing one changes the numbers in the
    // tests. They are registered before a window opens because the layouts name them.
    SliderCheckBoxTest() {
        AddPicture("knob.png", 30, 20);
        AddPicture("bar.png", 200, 20);
        AddPicture("mark.png", 20, 10);
    }
    // Position and size are fixed at 100..300 x 200..220, which the expected values rely on; attrs
    // adds the knob's size and the margin. The knob's size has to be given, as a slider without
    // btnh does not open.
    CSliderWidget* OpenSlider(const std::string& attrs) {
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\"><slider id=\"6\" x=\"100\" y=\"200\" w=\"200\" h=\"20\""
                         " btntex=\"knob.png\" bartex=\"bar.png\" " + attrs + "/></window>", &sink));
        return static_cast<CSliderWidget*>(Current()->FindWidget(6));
    }
    // No position is set here, so attrs has to bring x and y along with any size.
    CCheckBoxWidget* OpenCheckBox(const std::string& attrs) {
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\"><checkbox id=\"7\" tex=\"mark.png\" " + attrs + "/></window>", &sink));
        return static_cast<CCheckBoxWidget*>(Current()->FindWidget(7));
    }
    // Counts every command since the test began and is not reset, so tests compare it with an
    // earlier count.
    int Commands() const { return int(sink.commands.size()); }

    CRecordingSink sink;
};

}  // namespace

TEST_F(SliderCheckBoxTest, SliderMarginAndKnobSize) {
    struct Case {
        const char* attrs;
        int margin, knobW, knobH;
    };
    // The slider is 200 wide, so the margin rule starts at 50 a side: 49 is kept, while 80 falls
    // back to 200 / 4 = 50. A knob 100 wide is cut to 200 / 5 = 40, but its height of 7 has no
    // such limit.
    const std::vector<Case> cases = {
        {"btnw=\"30\" btnh=\"20\" sidemarginw=\"10\"", 10, 30, 20},
        {"btnw=\"30\" btnh=\"20\"", 0, 30, 20},
        // A margin of half the width or more on both sides together becomes a quarter of the width.
        {"btnw=\"30\" btnh=\"20\" sidemarginw=\"49\"", 49, 30, 20},
        {"btnw=\"30\" btnh=\"20\" sidemarginw=\"50\"", 50, 30, 20},
        {"btnw=\"30\" btnh=\"20\" sidemarginw=\"80\"", 50, 30, 20},
        // The knob is at most a fifth of the width.
        {"btnw=\"100\" btnh=\"7\"", 0, 40, 7},
    };
    for (const Case& c : cases) {
        CSliderWidget* s = OpenSlider(c.attrs);
        ASSERT_NE(s, nullptr) << c.attrs;
        EXPECT_EQ(s->margin, c.margin) << c.attrs;
        EXPECT_EQ(s->knobWidth, c.knobW) << c.attrs;
        EXPECT_EQ(s->knobHeight, c.knobH) << c.attrs;
        EXPECT_EQ(s->value, 0.5);
        g_widgetManager->DestroyPushedWindows();
    }
    // A missing knob height or a knob picture that cannot be found makes the whole window fail to
    // open.
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><slider id=\"6\" x=\"0\" y=\"0\" btntex=\"knob.png\" btnw=\"3\"/></window>"));
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><slider id=\"6\" x=\"0\" y=\"0\" btntex=\"no.png\" btnw=\"3\" btnh=\"3\"/></window>"));
    // A bar that cannot be had leaves a slider without a bar.
    ASSERT_TRUE(Open("<window w=\"1\" h=\"1\" id=\"1\"><slider id=\"6\" x=\"0\" y=\"0\" btntex=\"knob.png\" bartex=\"no.png\" btnw=\"3\" btnh=\"3\"/></window>"));
    EXPECT_EQ(static_cast<CSliderWidget*>(Current()->FindWidget(6))->bar, nullptr);
}

TEST_F(SliderCheckBoxTest, SliderGeometryPastIntIsHeldToTheLayoutBound) {
    EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\"><slider id=\"6\" x=\"99999999999\" y=\"-99999999999\""
                     " w=\"99999999999\" h=\"99999999999\" btntex=\"knob.png\" bartex=\"bar.png\" btnw=\"99999999999\""
                     " btnh=\"-99999999999\" sidemarginw=\"99999999999\"/></window>", &sink));
    auto* s = static_cast<CSliderWidget*>(Current()->FindWidget(6));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, LAYOUT_INT_LIMIT);
    EXPECT_EQ(s->margin, LAYOUT_INT_LIMIT / 4);  // a margin past half the width becomes a quarter
    // Two limits apply in turn: the number is first held to the layout bound, then the knob to a
    // fifth of the slider's width.
    EXPECT_EQ(s->knobWidth, int(0.2 * LAYOUT_INT_LIMIT));
    // The height is held only to the lower bound, so a negative one stays negative.
    EXPECT_EQ(s->knobHeight, -LAYOUT_INT_LIMIT);
    s->value = 1.0;
    // At 1.0 the centre is x + w - margin, with x and w both at the bound.
    EXPECT_EQ(s->KnobCentre(), 2 * LAYOUT_INT_LIMIT - LAYOUT_INT_LIMIT / 4);
    // No result is checked from here on; pressing, updating and drawing only have to get through
    // with such sizes.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 5e5f, 0.0f));
    g_widgetManager->Update(0.1f);
    s->Render();
}

TEST_F(SliderCheckBoxTest, SliderDragAndClicks) {
    // Track 100 + 10 .. 300 - 10; the knob at 0.5 is centred on 200: 185..215 x 200..220.
    CSliderWidget* s = OpenSlider("btnw=\"30\" btnh=\"20\" sidemarginw=\"10\"");
    // The track is 180 long and starts at 110, so 0.5 gives 110 + 90 = 200.
    EXPECT_EQ(s->KnobCentre(), 200);
    EXPECT_TRUE(s->InsideKnob(185, 200));
    EXPECT_FALSE(s->InsideKnob(215, 210));
    EXPECT_FALSE(s->InsideKnob(200, 220));

    auto down = [&](double x, double y) { g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, float(x), float(y))); };
    auto move = [&](double x, double y) { g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, float(x), float(y))); };

    down(200, 210);  // on the knob: a drag, no command
    EXPECT_EQ(s->dragging, 1);
    EXPECT_EQ(Commands(), 0);
    move(280, 210);
    // 280 lies 170 past the track's start at 110, out of a length of 180.
    EXPECT_NEAR(s->value, 170.0 / 180.0, 1e-9);
    EXPECT_EQ(Commands(), 1);
    // The drag band reaches 100 past the slider to the left and right and 50 above and below:
    // 0..400 x 150..270, edges included. Inside it the value is held to 0..1, so 400, which would
    // give 290 / 180, becomes 1.0.
    move(400, 270);  // the band's far corner still counts
    EXPECT_EQ(s->value, 1.0);
    EXPECT_EQ(Commands(), 2);
    move(0, 150);
    EXPECT_EQ(s->value, 0.0);
    EXPECT_EQ(Commands(), 3);
    move(401, 210);  // out of the band: the drag ends without a command
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(Commands(), 3);
    // Coming back into the band does not take the drag up again; that needs a new press on the
    // knob.
    move(200, 210);
    EXPECT_EQ(s->value, 0.0);

    // Puts the knob back at 200, so that the next press lands on it and starts a drag.
    s->value = 0.5;
    down(200, 210);
    move(200, 271);  // 51 below
    EXPECT_EQ(s->dragging, 0);
    down(200, 210);
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, 200, 210));
    EXPECT_EQ(s->dragging, 0);
    const int before = Commands();

    // The knob covers 185..215, so 120 is on the slider but off the knob. The value becomes (120 -
    // 110) / 180 with one command, and no drag begins.
    down(120, 205);  // beside the knob: jumps there
    EXPECT_NEAR(s->value, 10.0 / 180.0, 1e-9);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(Commands(), before + 1);
    down(50, 205);  // off the slider
    down(300, 205);  // right edge is outside
    EXPECT_EQ(Commands(), before + 1);
    // Stops the test if nothing was recorded, as back() on an empty vector is undefined.
    ASSERT_FALSE(sink.commands.empty());
    EXPECT_EQ(sink.commands.back().widgetId, 6);
    EXPECT_EQ(sink.commands.back().event, 1);
}

TEST_F(SliderCheckBoxTest, SliderDrawsTheFilledBarAndTheKnob) {
    CSliderWidget* s = OpenSlider("btnw=\"30\" btnh=\"20\" sidemarginw=\"10\"");
    s->value = 0.25;
    s->Render();
    // An ASSERT, because both quads are indexed below. The bar comes first, so the knob is drawn
    // over it.
    ASSERT_EQ(Quads().size(), 2u);
    const RecordedQuad bar = Quads()[0];
    EXPECT_EQ(bar.tex, s->bar->texture);
    EXPECT_EQ(bar.v[0].x, 100.0f);
    EXPECT_EQ(bar.v[0].y, 200.0f);
    // The bar is filled by the full width, margins left out of account: 100 + 0.25 * 200 = 150.
    // The knob's centre uses the track and so sits at 155.
    EXPECT_EQ(bar.v[2].x, 150.0f);
    EXPECT_EQ(bar.v[2].y, 220.0f);
    // The picture is cut, not squeezed: a quarter of the bar shows a quarter of its 200 pixels, in
    // a texture 256 wide.
    EXPECT_FLOAT_EQ(bar.v[1].tx, 0.25f * 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(bar.v[3].tx, 0.0f);
    const RecordedQuad knob = Quads()[1];
    EXPECT_EQ(knob.tex, s->knob->texture);
    EXPECT_EQ(knob.v[0].x, 140.0f);  // centre floor(180 * 0.25 + 110) = 155, less 15
    EXPECT_EQ(knob.v[0].y, 202.0f);  // floor(210) - 10 + 2
    EXPECT_EQ(knob.v[2].x, 170.0f);
    EXPECT_EQ(knob.v[2].y, 222.0f);
}

TEST_F(SliderCheckBoxTest, CheckBoxRectanglesFromItsAttributes) {
    struct Case {
        const char* attrs;
        double hitL, hitT, hitR, hitB;
        float quadL, quadT, quadR, quadB;
    };
    // The mark keeps its 20 x 10 size and is centred in the widget, whatever the press rectangle
    // is. In the last case 50 + (41 - 20) / 2 = 60.5 goes up to 61, and the top likewise from 70.5
    // to 71.
    const std::vector<Case> cases = {
        // No size: the picture's, for the widget and its press rectangle.
        {"x=\"50\" y=\"60\"", 50, 60, 70, 70, 50, 60, 70, 70},
        // A press rectangle of its own; the mark centred in 50..90 x 60..90.
        {"x=\"50\" y=\"60\" w=\"40\" h=\"30\" pressx=\"0\" pressy=\"5\" pressw=\"200\" pressh=\"100\"", 0, 5, 200, 105, 60, 70, 80, 80},
        // A press size of 0 in one direction takes the picture's size in both.
        {"x=\"50\" y=\"60\" w=\"40\" h=\"30\" pressw=\"200\" pressh=\"0\"", 50, 60, 70, 70, 60, 70, 80, 80},
        // The press rectangle defaults to the widget's.
        {"x=\"50\" y=\"60\" w=\"41\" h=\"31\"", 50, 60, 91, 91, 61, 71, 81, 81},
    };
    for (const Case& c : cases) {
        CCheckBoxWidget* box = OpenCheckBox(c.attrs);
        ASSERT_NE(box, nullptr) << c.attrs;
        EXPECT_EQ(box->hitLeft, c.hitL) << c.attrs;
        EXPECT_EQ(box->hitTop, c.hitT) << c.attrs;
        EXPECT_EQ(box->hitRight, c.hitR) << c.attrs;
        EXPECT_EQ(box->hitBottom, c.hitB) << c.attrs;
        // The quad is read without a call to Render, so it must already be placed when the window
        // has opened.
        EXPECT_EQ(box->quad.v[0].x, c.quadL) << c.attrs;
        EXPECT_EQ(box->quad.v[0].y, c.quadT) << c.attrs;
        EXPECT_EQ(box->quad.v[2].x, c.quadR) << c.attrs;
        EXPECT_EQ(box->quad.v[2].y, c.quadB) << c.attrs;
        g_widgetManager->DestroyPushedWindows();
    }
}

TEST_F(SliderCheckBoxTest, CheckBoxStartsCheckedAndEachClickInsideToggles) {
    CCheckBoxWidget* box = OpenCheckBox("x=\"50\" y=\"60\" w=\"40\" h=\"30\" pressx=\"0\" pressy=\"0\" pressw=\"200\" pressh=\"100\"");
    EXPECT_TRUE(box->checked);
    box->Render();
    EXPECT_EQ(Quads().size(), 1u);

    // The press alone toggles the box, with no release needed. 199, 99 is the last whole pixel
    // inside 0..200 x 0..100.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 199, 99));
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(Commands(), 1);
    // Without this the mark drawn earlier would still be in the record and the check for no quads
    // would fail.
    ClearQuads();
    box->Render();
    EXPECT_TRUE(Quads().empty());  // the mark shows only while checked

    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 200, 50));  // just outside
    EXPECT_FALSE(box->checked);
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 0, 0));
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(Commands(), 2);
    EXPECT_EQ(sink.commands[1].widgetId, 7);

    // A check box needs a picture: with tex left out, or naming one that cannot be found, the
    // window does not open.
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><checkbox id=\"7\" x=\"0\" y=\"0\"/></window>"));
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><checkbox id=\"7\" x=\"0\" y=\"0\" tex=\"none.png\"/></window>"));
}

TEST_F(SliderCheckBoxTest, CheckMarkScalesWithTheScreen) {
    // Twice 1024 x 768, so every layout number doubles. It is set before the window opens because
    // the rectangles are read straight afterwards.
    SetScreenSize(2048, 1536);
    CCheckBoxWidget* box = OpenCheckBox("x=\"50\" y=\"60\" w=\"40\" h=\"30\" pressx=\"10\" pressy=\"10\" pressw=\"5\" pressh=\"5\"");
    EXPECT_EQ(box->hitLeft, 20);
    // The right edge is (10 + 5) * 2 = 30: position and size are both scaled.
    EXPECT_EQ(box->hitRight, 30);
    // Widget 100..180 x 120..180; the mark 40 x 20 centred.
    EXPECT_EQ(box->quad.v[0].x, 120.0f);
    // The widget's centre is 140, 150, and the doubled mark reaches 20 to each side and 10 up and
    // down.
    EXPECT_EQ(box->quad.v[0].y, 140.0f);
    EXPECT_EQ(box->quad.v[2].x, 160.0f);
    EXPECT_EQ(box->quad.v[2].y, 160.0f);
}
