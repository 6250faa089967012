// Every control of the showcase drawn through the engine into the recording renderer: the quads each
// control sends, with the button's cross-fade.
#include <vector>

#include "gui/CheckBoxWidget.h"
#include "gui/ShowcaseFixture.h"
#include "media/BitmapFont.h"
#include "platform/GlRecordingRenderer.h"

namespace {

struct Quad {
    float l, t, r, b;
    uint32_t texture, colour;
};

// The quads of every batch, in drawing order.
std::vector<Quad> QuadsOf(const plat::CGlRecordingRenderer& rec) {
    std::vector<Quad> quads;
    for (const auto& d : rec.draws) {
        if (d.kind != plat::CGlRecordingRenderer::DrawRecord::Batch || d.primitive != plat::GlPrimitive::Quads) continue;
        for (size_t i = 0; i + 3 < d.vertices.size(); i += 4)
            quads.push_back({d.vertices[i].x, d.vertices[i].y, d.vertices[i + 2].x, d.vertices[i + 2].y, d.state.texture,
                             d.vertices[i].col});
    }
    return quads;
}

bool Has(const std::vector<Quad>& quads, float l, float t, float r, float b, uint32_t* texture = nullptr,
         uint32_t* colour = nullptr) {
    for (const Quad& q : quads) {
        if (q.l == l && q.t == t && q.r == r && q.b == b) {
            if (texture) *texture = q.texture;
            if (colour) *colour = q.colour;
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ShowcaseRecording, EveryControlSendsItsQuads) {
    plat::CHeadlessVideo video;
    CShowcaseRun run(&video);
    ASSERT_TRUE(run.initiated);
    ASSERT_TRUE(run.packOpened);
    ASSERT_TRUE(run.resourcesLoaded);
    ASSERT_TRUE(run.Open());
    EXPECT_EQ(run.edit->text, "Quillmoor");
    EXPECT_NEAR(run.slider->value, 0.7, 1e-9);
    EXPECT_EQ(run.button->state, CButtonWidget::ToLight);

    auto* rec = dynamic_cast<plat::CGlRecordingRenderer*>(run.Graphics().Renderer());
    ASSERT_NE(rec, nullptr);
    rec->ClearRecords();
    ASSERT_TRUE(run.DrawFrame([] {}));
    const std::vector<Quad> quads = QuadsOf(*rec);

    uint32_t tex = 1, colour = 0;
    // The backdrop: a plain rectangle in its colour, drawn first (z 10).
    ASSERT_FALSE(quads.empty());
    EXPECT_TRUE(Has(quads, 0, 0, 1024, 768, &tex, &colour));
    EXPECT_EQ(tex, 0u);
    EXPECT_EQ(colour, 0xFF203040u);
    EXPECT_EQ(quads.front().colour, 0xFF203040u);
    // The images, the second at half alpha.
    EXPECT_TRUE(Has(quads, 800, 100, 860, 160, &tex, &colour));
    EXPECT_NE(tex, 0u);
    EXPECT_TRUE(Has(quads, 880, 100, 940, 160, nullptr, &colour));
    EXPECT_EQ(colour, 0x80FFFFFFu);
    EXPECT_TRUE(Has(quads, 400, 160, 720, 162, nullptr, &colour));
    EXPECT_EQ(colour, 0xFFFAD66Eu);
    // The check mark, the list's thumb, the slider's knob and bar.
    EXPECT_TRUE(Has(quads, 620, 270, 680, 330));
    EXPECT_TRUE(Has(quads, 450, 520, 480, 550));
    const float knobLeft = float(run.slider->KnobCentre() - 20);
    EXPECT_TRUE(Has(quads, knobLeft, 282, knobLeft + 40, 322));
    EXPECT_TRUE(Has(quads, 40, 280, 390, 320));  // the bar, filled to 0.7

    // Text: glyphs of the three fonts, and the edit box's caret at the end of its text.
    int glyphs = 0;
    for (const char* name : {"bold", "main", "small"}) {
        CBitmapFont* font = g_resources->GetFont(name);
        ASSERT_NE(font, nullptr);
        const uint32_t fontTexture = run.Graphics().RendererTexture(font->texture);
        for (const Quad& q : quads) glyphs += q.texture == fontTexture ? 1 : 0;
        g_resources->ReleaseFont(font);
    }
    EXPECT_GE(glyphs, 60);
    bool caret = false;
    for (const Quad& q : quads) caret = caret || (q.texture == 0 && q.t == 120 && q.r - q.l == 3 && (q.colour & 0xFFFFFF) == 0xFFFF00);
    EXPECT_TRUE(caret);

    // The button half-way from its normal picture to its light one.
    int crossFades = 0;
    for (const auto& d : rec->draws) {
        if (d.kind != plat::CGlRecordingRenderer::DrawRecord::CrossFade) continue;
        ++crossFades;
        EXPECT_EQ(d.crossFade[0].x, 40.0f);
        EXPECT_EQ(d.crossFade[0].y, 100.0f);
        EXPECT_EQ(d.crossFade[2].x, 340.0f);
        EXPECT_EQ(d.crossFade[2].y, 200.0f);
        EXPECT_EQ(d.crossFade[0].col, 0x80FFFFFFu);
        EXPECT_NE(d.crossFade[0].u, d.crossFade[0].u2);  // two regions of one pack
    }
    EXPECT_EQ(crossFades, 1);

    // The check box's press rectangle takes in its label: a click on the words toggles it.
    auto* box = static_cast<CCheckBoxWidget*>(g_widgetManager->current->FindWidget(12));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->checked);
    hgeInputEvent click{};
    click.type = INPUT_MBUTTONDOWN;
    click.key = HGEK_LBUTTON;
    click.x = 850;
    click.y = 310;
    g_widgetManager->OnInputEvent(click);
    EXPECT_FALSE(box->checked);
}
