// The "ElementsList" loader: which kind takes which optional attribute (one table over small in-memory
// files), the defaults and rules of each element, and hostile files.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/PictureSequence.h"
#include "gui/PictureSetSupport.h"
#include "media/BeamSystem.h"
#include "media/ParticleSystem.h"

namespace {

// This fixture puts the pictures and both effect files in place before a test body runs, so a test
// only has to write the elements it is about. The numbers in the effect files matter later:
// particle life is fixed at 1, which decides how long the tests must update before a stopped
// effect is gone.
class PicturesSetLoad : public CPictureSetTest {
protected:
    PicturesSetLoad() {
        // Two consecutive numbers, so that the pattern "seq%d.png" in the tests below finds a
        // sequence of two frames.
        AddPicture("seq1.png", 8, 8);
        AddPicture("seq2.png", 8, 8);
        AddPicture("spark.png", 16, 16);
        drawing.AddFile("fx.psi", "<ps Tex=\"spark.png\" BlendMode=\"0\" ParticleHotX=\"8\" ParticleHotY=\"8\" ParticleWidth=\"16\""
            " ParticleHeight=\"16\" nEmission=\"20\" bRelative=\"0\" Lifetime=\"-1\" ParticleLifeMin=\"1\""
            " ParticleLifeMax=\"1\" Direction=\"0\" Spread=\"1\" SpeedMin=\"1\" SpeedMax=\"2\" GravityMin=\"0\""
            " GravityMax=\"0\" RadialAccelMin=\"0\" RadialAccelMax=\"0\" TangentialAccelMin=\"0\""
            " TangentialAccelMax=\"0\" SizeStart=\"1\" SizeEnd=\"1\" SizeVar=\"0\" SpinStart=\"0\" SpinEnd=\"0\""
            " SpinVar=\"0\" ColorVar=\"0\" AlphaVar=\"0\" ColorStartR=\"1\" ColorStartG=\"1\" ColorStartB=\"1\""
            " ColorStartA=\"1\" ColorEndR=\"1\" ColorEndG=\"1\" ColorEndB=\"1\" ColorEndA=\"1\"/>");
        drawing.AddFile("fx.psb", "<ps Tex=\"spark.png\" BlendMode=\"0\" nEmission=\"5\" Tx=\"0\" Ty=\"0\" Lifetime=\"-1\""
            " ParticleLifeMin=\"1\" ParticleLifeMax=\"1\" Direction=\"0\" Spread=\"1\" BeamWidthMin=\"4\""
            " BeamWidthMax=\"4\" BeamLengthMin=\"20\" BeamLengthMax=\"20\" SpawnRadiusMin=\"0\" SpawnRadiusMax=\"0\""
            " BeamEndWidenMin=\"1\" BeamEndWidenMax=\"1\" BeamLScaleMin=\"1\" BeamLScaleMax=\"1\" BeamWScaleMin=\"1\""
            " BeamWScaleMax=\"1\" AppearingInterval=\"0.1\" StartRotVelMin=\"0\" StartRotVelMax=\"0\" RotAccelMin=\"0\""
            " RotAccelMax=\"0\" ColorVar=\"0\" AlphaVar=\"0\" ColorStartR=\"1\" ColorStartG=\"1\" ColorStartB=\"1\""
            " ColorStartA=\"1\" ColorEndR=\"1\" ColorEndG=\"1\" ColorEndB=\"1\" ColorEndA=\"1\"/>");
        // The loader reaches the ghosts through this global, so it has to be set before a Ghost
        // element is loaded. It points at a member and is therefore good only while the fixture
        // lives.
        g_pictureGhosts = &ghosts;
    }
    // Wraps the elements in a single list. A test that needs attributes on the list, or several
    // lists, calls LoadSet with the whole document instead.
    CPicturesSet* Load(const std::string& elements, bool* loaded = nullptr) {
        return LoadSet("<ElementsList>" + elements + "</ElementsList>", loaded);
    }
    CFakeGhosts ghosts;
};

// The state an optional attribute can leave on an item.
std::vector<double> Snapshot(const CPictureItem& i) {
    // Kinds without a sequence record a frame duration of 0 both before and after, so an fps
    // attribute on them shows as no change.
    const CPictureSequence* seq = i.Sequence();
    // Everything becomes a double so that two items can be compared with one vector comparison. An
    // attribute whose field is not listed here would look ignored by every kind, so a new optional
    // attribute needs its field added as well as a row in the table.
    return {i.alpha,
            double(i.anim.motionOn),
            i.anim.amplitudeX,
            i.anim.rateX,
            seq ? seq->frameDuration : 0.0,
            double(i.ownsObject),
            i.scale,
            double(i.additive),
            i.angle,
            double(i.anim.spinOn),
            double(i.anim.swingOn),
            i.shiftX,
            double(i.active),
            i.glowRate,
            double(i.checked)};
}

}  // namespace

// Loads each kind once bare and once with each attribute, then compares the two snapshots with the
// table. It fails both ways: when a kind ignores an attribute it should take, and when it takes
// one it should not. With 11 kinds and 14 attributes that makes 154 comparisons. Touch stands in
// no row, so nothing may change it.
TEST_F(PicturesSetLoad, WhichKindTakesWhichAttribute) {
    // Each kind with what it needs to load (scenes need the real engine: PictureSetDialog tests them).
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"Ghost", "num=\"1\""},
        {"Texture", "fname=\"pic.png\""},
        {"Mask", ""},
        {"Sequence", "fname=\"seq%d.png\""},
        {"Psb", "fname=\"fx.psb\""},
        {"Ps", "fname=\"fx.psi\""},
        {"Text", "font=\"f\" txt=\"Hi\""},
        {"Button", "fname=\"btn.png\""},
        {"Touch", "tx1=\"0\" ty1=\"0\" tx2=\"5\" ty2=\"5\""},
        {"Checkbox", "fname=\"btn.png\""},
        {"Slider", "bar=\"bar.png\" slider=\"knob.png\""},
    };
    // Attribute -> the kinds it changes ("Mask" takes its alpha as an argument of its add).
    const std::vector<std::pair<std::string, std::string>> attributes = {
        {"alpha=\"0.5\"", "Ghost Texture Mask Sequence Psb Ps Text Button Checkbox Slider"},
        {"period_x=\"2\" a_x=\"5\"", "Ghost Texture Sequence Psb Ps Text Button Checkbox"},
        {"period_x=\"2\" min_x=\"10\" max_x=\"50\"", "Ghost Texture Ps"},
        {"fps=\"10\"", "Sequence"},
        {"autoremove=\"1\"", "Texture Sequence Button Checkbox Slider"},
        {"scale=\"2\"", "Texture Sequence Text Button Checkbox"},
        {"additive=\"1\"", "Texture Text Button Checkbox"},
        {"angle=\"90\"", "Texture Sequence Button Checkbox"},
        {"rotating=\"3\"", "Texture Sequence Button Checkbox"},
        {"flash=\"1\"", "Texture Mask Sequence Text Button Checkbox"},
        {"shift_x=\"7\"", "Texture Sequence Psb Ps Text Button"},
        {"active=\"0\"", "Button Checkbox Slider"},
        {"glow_speed=\"0.25\"", "Button"},
        {"checked=\"0\"", "Checkbox"},
    };
    for (const auto& [kind, needs] : kinds) {
        // The tag is left open here, so that an attribute can be appended before the closing "/>".
        const std::string base = "<" + kind + " id=\"5\" " + needs;
        CPicturesSet* plain = Load(base + "/>");
        // An assertion that stops the test, because the next line reads item 0.
        ASSERT_EQ(plain->ItemCount(), 1u) << kind;
        // The snapshot holds copied values, so it stays usable after the plain set is deleted.
        const std::vector<double> before = Snapshot(plain->ItemAt(0));
        delete plain;
        for (const auto& [attr, takers] : attributes) {
            CPicturesSet* set = Load(base + " " + attr + "/>");
            ASSERT_EQ(set->ItemCount(), 1u) << kind << " " << attr;
            // This works because the values in the table differ from the defaults. A check box
            // starts checked and a button active, so their rows use 0; a value equal to the
            // default would pass for an ignored attribute.
            const bool changed = Snapshot(set->ItemAt(0)) != before;
            // Both strings are padded with spaces so that whole names match. Without that, "Ps"
            // would be found inside "Psb" and the two effect kinds could not be told apart.
            const bool expected = (" " + takers + " ").find(" " + kind + " ") != std::string::npos;
            EXPECT_EQ(changed, expected) << kind << " with " << attr;
            delete set;
        }
    }
}

// One document holds an element per rule, each under its own id, and the checks then look the
// items up by that id. Elements do not depend on each other, so a new rule can be added at the end
// with a fresh id.
TEST_F(PicturesSetLoad, ElementDefaultsAndRules) {
    CPicturesSet* set = Load(
        "<Text id=\"1\" font=\"f\" x1=\"30\" txt=\"a\"/>"
        "<Text id=\"2\" font=\"f\" x=\"9\" y=\"8\" x1=\"100\" x2=\"300\"/>"
        "<Button id=\"3\" fname=\"btn.png\" x=\"10.5\" y=\"20\" width=\"100\" height=\"40\"/>"
        "<Button id=\"4\" fname=\"btn.png\" x=\"10\" y=\"20\" width=\"100\"/>"
        "<Touch id=\"5\" width=\"30\" height=\"20\"/>"
        "<Touch id=\"6\" x=\"50\" y=\"60\" width=\"30\" height=\"20\"/>"
        "<Touch id=\"7\" tx1=\"-5\" ty1=\"4\" tx2=\"-1\" ty2=\"8\"/>"
        "<Texture id=\"8\" fname=\"missing.png\" angle=\"90\"/>"
        "<Checkbox id=\"9\" fname=\"btn.png\"/>"
        "<Button id=\"10\" fname=\"btn.png\" title=\"title.png\" title_x=\"40\" title_y=\"45\"/>"
        "<Button id=\"11\" fname=\"btn.png\" title_x=\"40\" title_y=\"45\"/>"
        "<Slider id=\"12\" bar=\"bar.png\" slider=\"knob.png\" sidemarginw=\"7.9\" slider_offset_y=\"-3\"/>"
        "<Mask id=\"13\"/>");
    const CPictureItem& t1 = *set->FindItem(1);
    EXPECT_EQ(t1.x, 30);
    // Text coordinates that the element leaves out come back as -2, unlike the -1 of a touch area
    // below.
    EXPECT_EQ(t1.y, -2);
    EXPECT_EQ(t1.x2, -2);
    EXPECT_EQ(t1.y2, -2);
    const CPictureItem& t2 = *set->FindItem(2);
    EXPECT_EQ(t2.x, 100);  // x1 overrides x
    // With no y1 in the element, y stands.
    EXPECT_EQ(t2.y, 8);
    // Element 2 has no txt attribute: the item is still made, but is marked as having no text.
    EXPECT_FALSE(t2.hasText);
    struct Rect {
        int id, x1, y1, x2, y2;
    };
    // Buttons 3 and 4 reach the same rectangle by different routes. For 3, x = 10.5 becomes 10 and
    // 10 + 100 = 110, 20 + 40 = 60. For 4 the picture, 100 x 40, supplies the size. Touch 5 counts
    // from -1, so -1 + 30 = 29 and -1 + 20 = 19. Touch 7 shows that negative corners given
    // outright are kept, even a far one of -1.
    for (const Rect& r : std::vector<Rect>{{3, 10, 20, 110, 60},  // from width and height at the truncated place
                                           {4, 10, 20, 110, 60},  // no height: the picture's rectangle
                                           {5, -1, -1, 29, 19},   // a touch with no place keeps -1
                                           {6, 50, 60, 80, 80},
                                           {7, -5, 4, -1, 8}}) {
        const CPictureItem& i = *set->FindItem(r.id);
        EXPECT_EQ(i.hitX1, r.x1) << r.id;
        EXPECT_EQ(i.hitY1, r.y1) << r.id;
        EXPECT_EQ(i.hitX2, r.x2) << r.id;
        EXPECT_EQ(i.hitY2, r.y2) << r.id;
    }
    // A missing picture still takes its id; degrees with the single-precision pi.
    ASSERT_NE(set->FindItem(8), nullptr);
    EXPECT_EQ(set->FindItem(8)->object, nullptr);
    // 90 degrees is half of pi. The single-precision pi differs from the double one at the eighth
    // decimal place of the result, which is enough to fail this comparison.
    EXPECT_DOUBLE_EQ(set->GetItemAngle(8), double(3.1415927410125732f) / 2);
    EXPECT_TRUE(set->IsItemChecked(9));
    // A button keeps the place of its title in x2 and y2.
    EXPECT_EQ(set->FindItem(10)->x2, 40);
    EXPECT_EQ(set->FindItem(11)->x2, 0);  // title_x is read only with a title
    // A slider keeps its side margin in glowLevel as a whole number, so 7.9 is cut to 7, and its
    // knob offset in y2.
    EXPECT_EQ(set->FindItem(12)->glowLevel, 7);
    EXPECT_EQ(set->FindItem(12)->y2, -3);
    EXPECT_EQ(set->FindItem(13)->alpha, 1.0);
}

// Covers what lies around the elements: which lists are read, how list attributes add up over
// several lists, and what Load returns for documents that hold nothing usable.
TEST_F(PicturesSetLoad, DocumentLevel) {
    bool loaded = false;
    CPicturesSet* set = LoadSet(
        "<?xml version=\"1.0\"?>"
        "<Scenary><ElementsList><Texture id=\"99\"/></ElementsList></Scenary>"
        "<ElementsList fadein=\"-1\" fadeout=\"0\" x=\"15\"><Texture/><texture id=\"98\"/><Unknown/><Mask/></ElementsList>"
        "<ElementsList y=\"25\"><Touch/></ElementsList>",
        &loaded);
    EXPECT_TRUE(loaded);
    // The three are the Texture without attributes, the Mask and the Touch. They take -1, -2 and
    // -3, so the skipped elements between them use up no automatic id.
    ASSERT_EQ(set->ItemCount(), 3u);
    EXPECT_EQ(set->FindItem(99), nullptr);  // only top-level lists count; names are case-sensitive
    EXPECT_EQ(set->FindItem(98), nullptr);
    EXPECT_EQ(set->ItemAt(2).id, -3);  // automatic ids go on across lists
    // A negative fadein leaves the time at 0.5, whereas a fadeout of 0 is a real value and is
    // kept.
    EXPECT_EQ(set->fadeInTime, 0.5);
    EXPECT_EQ(set->fadeOutTime, 0.0);
    EXPECT_EQ(set->originX, 15);
    // The x came from the first list and the y from the second, so a list that omits one of them
    // must not reset it.
    EXPECT_EQ(set->originY, 25);
    set->Show(0);
    set->Hide(-1);  // a zero default hides at once
    // No Update runs between Hide and this check, so the alpha must reach 0 without waiting for
    // one.
    EXPECT_EQ(set->alpha, 0);

    // A null xml stands for a file that is not there, which is a different case from an empty
    // file.
    struct Bad {
        const char* what;
        const char* xml;
        bool loads;
    };
    // The dividing line is whether the document parses to an element at all: a well-formed
    // document without a list loads and is merely empty. In the malformed row a Texture has been
    // opened before the error, and it must not be left behind as an item.
    const std::vector<Bad> bad = {
        {"no file", nullptr, false},
        {"empty", "", false},
        {"only a declaration", "<?xml version=\"1.0\"?>", false},
        {"malformed", "<ElementsList><Texture></ElementsList>", false},
        {"no list", "<Other/>", true},
    };
    for (const Bad& b : bad) {
        if (b.xml) drawing.AddFile("dialogs\\b.xml", b.xml);
        else drawing.RemoveFile("dialogs\\b.xml");
        // A new set per row, so a count of 0 cannot be owed to an earlier row.
        CPicturesSet* s = new CPicturesSet(nullptr);
        EXPECT_EQ(s->Load("dialogs\\b.xml"), b.loads) << b.what;
        EXPECT_EQ(s->ItemCount(), 0u) << b.what;
        delete s;
    }
}

// Loads out-of-range and contradictory values together in one file. Some elements must be refused
// and others kept with tamed values, and the good Ghost at the end proves that a refusal does not
// stop the rest from loading.
TEST_F(PicturesSetLoad, HostileFiles) {
    const int texturesBefore = drawing.LiveTextures();
    const std::string longText(500, 'x');
    CPicturesSet* set = Load(
        "<Sequence id=\"1\" fname=\"seq%s%n.png\"/>"
        "<Sequence id=\"2\" fname=\"seq%d%d.png\"/>"
        "<Ghost id=\"3\" num=\"7\"/>"
        "<Ghost id=\"4\" num=\"-1\"/>"
        "<Texture id=\"10000\" fname=\"pic.png\"/>"
        "<Button id=\"10001\" fname=\"btn.png\"/>"
        "<Texture id=\"5\" shift_x=\"50\" shift_time1=\"1\" shift_time2=\"1\"/>"
        "<Text id=\"6\" font=\"f\" txt=\"" + longText + "\"/>"
        "<Touch id=\"7\" tx1=\"2147483000\" ty1=\"0\" width=\"2147483000\" height=\"5\"/>"
        "<Slider id=\"8\" bar=\"bar.png\" slider=\"nope.png\"/>"
        "<Texture id=\"9\" period_x=\"-1\" min_x=\"5\" max_x=\"5\" rotating=\"-2\" flash=\"-4\"/>"
        "<Text id=\"11\" font=\"nofont\" txt=\"x\"/>"
        "<Ghost id=\"12\" num=\"2\"/>");
    // The name pattern must hold exactly one %d: other conversions, or a second %d, refuse the
    // element.
    EXPECT_EQ(set->FindItem(1), nullptr);
    EXPECT_EQ(set->FindItem(2), nullptr);
    // Ghost numbers 7 and -1 are out of range, while the 2 of the last element is accepted.
    EXPECT_EQ(set->FindItem(3), nullptr);
    EXPECT_EQ(set->FindItem(4), nullptr);
    EXPECT_EQ(set->FindItem(10000), nullptr);
    EXPECT_EQ(set->FindItem(10001), nullptr);
    // The bar picture exists but the knob does not. The whole slider is refused, and the bar must
    // be handed back, which the texture count further down confirms.
    EXPECT_EQ(set->FindItem(8), nullptr);
    EXPECT_EQ(set->FindItem(11), nullptr);
    ASSERT_NE(set->FindItem(12), nullptr);
    ASSERT_NE(set->FindItem(6), nullptr);
    // The loader keeps the first 99 of the 500 characters.
    EXPECT_EQ(set->FindItem(6)->text, std::string(99, 'x'));
    // 2147483000 + 2147483000 does not fit in an int, so the far edge stops at the largest int
    // instead of wrapping to a negative one.
    EXPECT_EQ(set->FindItem(7)->hitX2, 2147483647);
    // Nothing that moves runs away or turns into NaN.
    set->Show(0);
    // Item 5 has equal shift times, so its ramp has zero length and a plain division by it would
    // give NaN or infinity. The times fall on both sides of that moment and exactly on it.
    for (double t : {0.0, 0.5, 1.0, 2.0}) {
        set->shiftTime = t;
        set->Update(0.25f, true);
        double x = 0, y = 0;
        ASSERT_TRUE(set->GetItemShiftOffset(5, x, y));
        // At exactly 1.0 the item is already in place. The 0.5 case stays below 1 even with the
        // 0.25 step added.
        EXPECT_EQ(x, t < 1.0 ? 50 : 0) << t;
        const CPictureItem& i = *set->FindItem(9);
        double ox = 0, oy = 0, spin = 0;
        i.anim.GetOffset(ox, oy);
        i.anim.GetSpin(spin);
        // The range runs from 5 to 5, so there is no distance to move, whatever the negative
        // period would do to the phase.
        EXPECT_EQ(ox, 0);
        EXPECT_TRUE(std::isfinite(spin) && std::isfinite(i.alpha));
    }
    // Sends the surviving odd items through drawing too; the quads themselves are not checked.
    Draw();
    delete set;
    // The refused elements left no picture held.
    EXPECT_EQ(drawing.LiveTextures(), texturesBefore);
    // Without walking ghosts a Ghost element is skipped.
    g_pictureGhosts = nullptr;
    CPicturesSet* noGhosts = Load("<Ghost id=\"1\" num=\"0\"/>");
    EXPECT_EQ(noGhosts->ItemCount(), 0u);
}

// Compares the number of live textures before loading and after deletion. The sequence has no
// autoremove, yet its frames must go too, because a set owns its sequences.
TEST_F(PicturesSetLoad, LoadedItemsGiveBackWhatTheyHold) {
    const int texturesBefore = drawing.LiveTextures();
    CPicturesSet* set = Load(
        "<Button id=\"1\" fname=\"btn.png\" glow=\"glow.png\" title=\"title.png\" fname_d=\"off.png\" autoremove=\"1\"/>"
        "<Checkbox id=\"2\" fname=\"btn.png\" fname_off=\"off.png\" autoremove=\"1\"/>"
        "<Slider id=\"3\" bar=\"bar.png\" slider=\"knob.png\" autoremove=\"1\"/>"
        "<Sequence id=\"4\" fname=\"seq%d.png\"/>"
        "<Texture id=\"5\" fname=\"pic.png\" autoremove=\"1\"/>"
        "<Text id=\"6\" font=\"f\" txt=\"x\"/>");
    ASSERT_EQ(set->ItemCount(), 6u);
    // Guards against an empty success: without loaded pictures the final comparison would hold
    // trivially.
    EXPECT_GT(drawing.LiveTextures(), texturesBefore);
    delete set;
    EXPECT_EQ(drawing.LiveTextures(), texturesBefore);
    EXPECT_NE(g_resources->GetFont("f"), nullptr);  // the font list's own holder keeps the font
}


// Effects run on whether or not their item is active: an inactive item's particles are still born and
// age, so the effect is where it should be when the item comes back.
TEST_F(PicturesSetLoad, AnInactiveEffectItemStillUpdates) {
    CPicturesSet* set = Load("<Ps id=\"1\" fname=\"fx.psi\" x=\"100\" y=\"50\" fire=\"1\"/>"
                             "<Psb id=\"2\" fname=\"fx.psb\" x=\"300\" y=\"60\" fire=\"1\"/>");
    ASSERT_EQ(set->ItemCount(), 2u);
    set->Show(0);
    // Both items are switched off before the first Update, so whatever is alive later was born
    // while they were inactive.
    set->SetItemActive(1, false);
    set->SetItemActive(2, false);
    CParticleSystem* particles = set->FindItem(1)->Particles();
    CBeamSystem* beam = set->FindItem(2)->Beam();
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(beam, nullptr);
    // Five steps make 0.5, less than the particle life of 1, so what was born has not yet died
    // when it is counted.
    for (int i = 0; i < 5; ++i) set->Update(0.1f, true);
    EXPECT_GT(particles->Alive(), 0);
    EXPECT_GT(beam->Alive(), 0);
    delete set;
}

TEST_F(PicturesSetLoad, EffectsFireStopAndGoBack) {
    const int texturesBefore = drawing.LiveTextures();
    CPicturesSet* set = Load("<Ps id=\"1\" fname=\"fx.psi\" x=\"100\" y=\"50\" fire=\"1\"/>"
                             "<Psb id=\"2\" fname=\"fx.psb\" x=\"300\" y=\"60\"/>"
                             "<Ps id=\"3\" fname=\"none.psi\"/><Psb id=\"4\"/>");
    // Unlike a Texture with a missing picture, an effect whose file is missing or not named makes
    // no item.
    ASSERT_EQ(set->ItemCount(), 2u);
    set->Show(0);
    set->SetOrigin(10, 20);
    for (int i = 0; i < 5; ++i) set->Update(0.1f, true);
    std::vector<RecordedQuad> q = Draw();
    EXPECT_FALSE(q.empty());  // the fired particles, none of the beam yet
    const size_t particles = q.size();
    // Item 2 was loaded without fire, so it stays silent until this call.
    set->FireItemEffect(2);
    for (int i = 0; i < 5; ++i) set->Update(0.1f, true);
    q = Draw();
    EXPECT_GT(q.size(), particles);
    // Drawn where the item stands, the origin added.
    double minX = 1e9;
    for (const RecordedQuad& quad : q)
        for (const hgeVertex& v : quad.v) minX = std::min(minX, double(v.x));
    // The bound is 70. The particles start at 110, reach half of their 16 pixels to the left and
    // drift at most about 2, so the margin of 40 is ample.
    EXPECT_GT(minX, 100 + 10 - 40);
    set->StopItemEffect(1);
    set->StopItemEffect(2);
    // Thirty steps make 3, well past the particle life of 1, so everything born before the stop
    // has died.
    for (int i = 0; i < 30; ++i) set->Update(0.1f, true);
    EXPECT_TRUE(Draw().empty());
    delete set;
    // The systems went, and with them the descriptions and their picture.
    EXPECT_EQ(drawing.LiveTextures(), texturesBefore);
}
