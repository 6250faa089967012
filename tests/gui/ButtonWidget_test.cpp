// The button's seven-state table, its 0.18 s timing and its cross-fade.
#include <cmath>
#include <string>
#include <vector>

#include "gui/ButtonWidget.h"
#include "media/Picture.h"
#include "gui/GuiTestSupport.h"

namespace {

using B = CButtonWidget;

// The button takes the size of its pictures at the window's origin, so it covers 0 to 100 by 0 to
// 40. The sink records the commands the window sends, and tests may set the button's state fields
// directly.
class ButtonWidgetTest : public CGuiTest {
protected:
    ButtonWidgetTest() {
        AddPicture("n.png", 100, 40);
        AddPicture("l.png", 100, 40);
        AddPicture("p.png", 100, 40);
        // gtest's fatal assertions cannot be used in a constructor, so a failed load is reported
        // with EXPECT.
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"3\">"
                         "<button id=\"8\" x=\"0\" y=\"0\" normal=\"n.png\" light=\"l.png\" press=\"p.png\"/></window>",
                         &sink));
        button = static_cast<B*>(Current()->FindWidget(8));
    }
    int Commands() const { return int(sink.commands.size()); }

    CRecordingSink sink;
    B* button = nullptr;
};

// Each value is used for both x and y: 10 lies inside the button and 200 outside it on both axes.
const double In = 10, Out = 200;

}  // namespace

// The handlers are called without any Update, so the clock changes only when a handler changes it:
// 0 for a morph started fresh, 0.18 - 0.05 = 0.13 for one turned back, 0.05 where it is left
// alone.
TEST_F(ButtonWidgetTest, StateTable) {
    enum Op { Move, Down, Up };
    struct Case {
        int state;
        Op op;
        double at;  // In or Out
        int state2;
        double clock2;
        bool armed2;
    };
    // Every case starts at clock 0.05 with armed clear; turning a morph back gives 0.13.
    const std::vector<Case> cases = {
        {B::Normal, Move, In, B::ToLight, 0, false},          {B::Normal, Move, Out, B::Normal, 0.05, false},
        {B::Normal, Down, In, B::ToPressed, 0, true},         {B::Normal, Down, Out, B::Normal, 0.05, false},
        {B::Normal, Up, In, B::Normal, 0.05, false},

        {B::ToLight, Move, Out, B::LightToNormal, 0.13, false}, {B::ToLight, Move, In, B::ToLight, 0.05, false},
        {B::ToLight, Down, In, B::ToPressed, 0, true},          {B::ToLight, Down, Out, B::LightToNormal, 0.13, false},
        {B::ToLight, Up, Out, B::LightToNormal, 0.13, false},   {B::ToLight, Up, In, B::ToLight, 0.05, false},

        {B::Light, Move, Out, B::LightToNormal, 0, false},     {B::Light, Move, In, B::Light, 0.05, false},
        {B::Light, Down, In, B::ToPressed, 0, true},           {B::Light, Down, Out, B::Light, 0.05, false},
        {B::Light, Up, Out, B::LightToNormal, 0, false},       {B::Light, Up, In, B::Light, 0.05, false},

        {B::ToPressed, Move, Out, B::ToPressed, 0.05, true},   {B::ToPressed, Move, In, B::ToPressed, 0.05, false},
        {B::ToPressed, Down, Out, B::ToPressed, 0.05, true},   {B::ToPressed, Up, In, B::ToPressed, 0.05, true},

        {B::Pressed, Move, Out, B::Pressed, 0.05, true},       {B::Pressed, Move, In, B::Pressed, 0.05, false},
        {B::Pressed, Down, In, B::Pressed, 0.05, true},        {B::Pressed, Up, Out, B::Pressed, 0.05, true},

        {B::PressedToNormal, Down, In, B::ToPressed, 0.13, false}, {B::PressedToNormal, Down, Out, B::PressedToNormal, 0.05, false},
        {B::PressedToNormal, Move, In, B::PressedToNormal, 0.05, false}, {B::PressedToNormal, Up, In, B::PressedToNormal, 0.05, false},

        {B::LightToNormal, Move, In, B::ToLight, 0.13, false},  {B::LightToNormal, Move, Out, B::LightToNormal, 0.05, false},
        {B::LightToNormal, Down, In, B::ToPressed, 0, false},   {B::LightToNormal, Down, Out, B::LightToNormal, 0.05, false},
        {B::LightToNormal, Up, In, B::ToLight, 0.13, true},     {B::LightToNormal, Up, Out, B::LightToNormal, 0.05, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // One button serves all cases, so all three fields are set anew. Since armed starts clear,
        // a true afterwards was set by the handler under test.
        button->state = c.state;
        button->clock = 0.05;
        button->armed = false;
        if (c.op == Move) button->OnMouseMove(c.at, c.at);
        if (c.op == Down) button->OnMouseDown(c.at, c.at);
        if (c.op == Up) button->OnMouseUp(c.at, c.at);
        EXPECT_EQ(button->state, c.state2) << "case " << i;
        EXPECT_NEAR(button->clock, c.clock2, 1e-12) << "case " << i;
        EXPECT_EQ(button->armed, c.armed2) << "case " << i;
    }
    // A morph past its length turns back to its start.
    button->state = B::ToLight;
    // Plain mirroring would give 0.18 - 0.2 = -0.02, so the result has to be held at 0.
    button->clock = 0.2;
    button->OnMouseMove(Out, Out);
    EXPECT_EQ(button->state, B::LightToNormal);
    EXPECT_EQ(button->clock, 0.0);
    // None of the handler calls above sends a command; the next tests show commands going out on
    // Update.
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ButtonWidgetTest, APressCommandsOnTheUpdateAfterThePressedMorphEvenWhenReleasedOutside) {
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 10, 10));
    EXPECT_EQ(button->state, B::ToPressed);
    // The press from Normal has already armed the button, so a release far outside neither cancels
    // the press nor changes the state.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, 500, 500));
    g_widgetManager->Update(0.1f);
    EXPECT_EQ(button->state, B::ToPressed);
    g_widgetManager->Update(0.1f);  // 0.2 s: the morph has completed
    EXPECT_EQ(button->state, B::Pressed);
    EXPECT_EQ(Commands(), 0);
    // Reaching Pressed and sending the command take separate updates; a step as short as 0.01 s is
    // enough for the second.
    g_widgetManager->Update(0.01f);
    ASSERT_EQ(Commands(), 1);
    EXPECT_EQ(sink.commands[0].windowId, 3);
    EXPECT_EQ(sink.commands[0].widgetId, 8);
    EXPECT_EQ(sink.commands[0].event, 1);
    // Back to normal, not to light, over 0.18 s.
    EXPECT_EQ(button->state, B::PressedToNormal);
    // The clock restarts with the command: 0.17 s is still short of 0.18 and 0.19 is past it. Had
    // the 0.2 s of the press been carried over, the morph would be finished at once.
    g_widgetManager->Update(0.17f);
    EXPECT_EQ(button->state, B::PressedToNormal);
    g_widgetManager->Update(0.02f);
    EXPECT_EQ(button->state, B::Normal);
    EXPECT_EQ(Commands(), 1);

    // Armed stays set: a press from the fading light, which arms nothing, commands without a release.
    button->OnMouseMove(In, In);
    // A step past 0.18 s completes the morph to Light, so that leaving the button starts the
    // light-to-normal morph.
    g_widgetManager->Update(0.2f);
    button->OnMouseMove(Out, Out);
    ASSERT_EQ(button->state, B::LightToNormal);
    button->OnMouseDown(In, In);
    // The updates reach 0.1 s, then 0.2 s and Pressed, and the third sends the command. No release
    // came in between, so the flag left over from the first press is what lets it through.
    for (int i = 0; i < 3; ++i) g_widgetManager->Update(0.1f);
    EXPECT_EQ(Commands(), 2);
}

TEST_F(ButtonWidgetTest, AFirstPressFromTheFadingLightWaitsForTheRelease) {
    // Pressed from the light-to-normal morph, a button never pressed before is not armed: it stays
    // pressed until the release arms it.
    button->OnMouseMove(In, In);
    g_widgetManager->Update(0.2f);
    EXPECT_EQ(button->state, B::Light);
    button->OnMouseMove(Out, Out);
    EXPECT_EQ(button->state, B::LightToNormal);
    button->OnMouseDown(In, In);
    g_widgetManager->Update(0.2f);
    // The first step reaches Pressed. This one would send the command if the button were armed, so
    // it shows that being in Pressed is not enough.
    g_widgetManager->Update(0.2f);
    EXPECT_EQ(button->state, B::Pressed);
    EXPECT_EQ(Commands(), 0);
    button->OnMouseUp(In, In);
    g_widgetManager->Update(0.01f);
    EXPECT_EQ(Commands(), 1);
}

// At 0.05 s alpha is trunc(0.05 / 0.18 * 255 + 0.5) = 71, and at 0.13 s it is 184. Alpha weights
// the second texture, so the light picture has 71 on the way in and 255 - 184 = 71 on the way
// back, and the image does not jump.
TEST_F(ButtonWidgetTest, TurningAMorphBackKeepsTheBlend) {
    const CPicture* light = button->light;
    button->OnMouseMove(In, In);
    button->Update(0.05f, true);
    button->Render();
    button->OnMouseMove(Out, Out);
    EXPECT_EQ(button->state, B::LightToNormal);
    button->Render();
    ASSERT_EQ(CrossFades().size(), 2u);
    // Normal to light at 0.05 s, then light to normal at 0.13 s: the light picture's weight is the same.
    const hgeQuadCrossFade toLight = CrossFades()[0];
    const hgeQuadCrossFade back = CrossFades()[1];
    EXPECT_EQ(toLight.tex2, light->texture);
    EXPECT_EQ(back.tex, light->texture);
    const int a1 = int(toLight.v[0].col >> 24), a2 = int(back.v[0].col >> 24);
    EXPECT_EQ(a1, int(0.05f / 0.18 * 255 + 0.5));
    EXPECT_EQ(a1, 255 - a2);
}

TEST_F(ButtonWidgetTest, EachStateDrawsItsPictureOrCrossFade) {
    struct Case {
        // Either single is set, or from and to are; the loop picks its checks by single.
        int state;
        const CPicture* single;  // a plain quad of this picture
        const CPicture* from;    // or a cross-fade
        const CPicture* to;
    };
    const std::vector<Case> cases = {
        {B::Normal, button->normal, nullptr, nullptr},
        {B::ToLight, nullptr, button->normal, button->light},
        {B::Light, button->light, nullptr, nullptr},
        {B::ToPressed, nullptr, button->light, button->press},
        {B::Pressed, button->press, nullptr, nullptr},
        {B::PressedToNormal, nullptr, button->press, button->normal},
        {B::LightToNormal, nullptr, button->light, button->normal},
    };
    for (const Case& c : cases) {
        ClearQuads();
        
        button->state = c.state;
        // Half of the 0.18 s, which gives both pictures of a morph equal weight; the resting
        // states draw the same at any clock.
        button->clock = 0.09;
        button->Render();
        if (c.single) {
            ASSERT_EQ(Quads().size(), 1u) << c.state;
            EXPECT_EQ(Quads()[0].tex, c.single->texture);
            EXPECT_EQ(Quads()[0].blend, BLEND_DEFAULT);
            EXPECT_EQ(Quads()[0].v[2].x, 100.0f);
            EXPECT_EQ(Quads()[0].v[2].y, 40.0f);
            // The 100 x 40 picture sits in a 128 x 64 texture, so its coordinates stop short of 1:
            // 100 / 128 across and 40 / 64 down.
            EXPECT_FLOAT_EQ(Quads()[0].v[2].tx, 100.0f / 128.0f);
            EXPECT_EQ(Quads()[0].v[0].col, 0xFFFFFFFFu);
        } else {
            ASSERT_EQ(CrossFades().size(), 1u) << c.state;
            const hgeQuadCrossFade q = CrossFades()[0];
            EXPECT_EQ(q.tex, c.from->texture);
            EXPECT_EQ(q.tex2, c.to->texture);
            EXPECT_EQ(q.blend, BLEND_DEFAULT);
            EXPECT_EQ(q.v[0].col, 0x80FFFFFFu);  // half-way: trunc(0.5 * 255 + 0.5) = 128
            EXPECT_EQ(q.v[1].x, 100.0f);
            EXPECT_FLOAT_EQ(q.v[2].ty2, 40.0f / 64.0f);
            EXPECT_EQ(q.v[3].z, 0.0f);
        }
    }
}

TEST_F(ButtonWidgetTest, AMissingPictureFailsTheLoad) {
    for (const char* attr : {"normal", "light", "press"}) {
        std::string xml = "<window w=\"1\" h=\"1\" id=\"1\"><button id=\"1\" x=\"0\" y=\"0\" normal=\"n.png\" light=\"l.png\" press=\"p.png\"/></window>";
        const std::string good = std::string(attr) + "=\"";
        // The attribute stays and only its file name changes, for instance from "n.png" to
        // "gonen.png", a picture that was not added.
        xml.replace(xml.find(good), good.size(), std::string(attr) + "=\"gone");
        EXPECT_FALSE(Open(xml)) << attr;
        // A failed load must leave no widget behind in the current window.
        EXPECT_EQ(Current()->WidgetCount(), 0u);
    }
}
