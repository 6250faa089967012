// PicturesSetLoad.cpp: the "ElementsList" file loader of picture sets.
//
// Each element name has one entry in ElementKinds: the routine that reads what the kind needs, creates its
// object and adds the item, and the set of optional attributes the kind takes. The optional attributes are
// then applied in one fixed order by one routine, so which kind reads which attribute is visible in one
// table rather than spread over twelve branches.
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/PictureSequence.h"
#include "gui/PictureSetEffects.h"
#include "gui/PicturesSet.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

namespace {

// Degrees become radians with the single-precision pi the authored angles were made with.
constexpr double Pi = double(3.1415927410125732f);
// Counted in bytes, as strlen counts them: a txt of 120 bytes keeps its first 99.
constexpr size_t MaxLoadedText = 99;

// ---------------------------------------------------------------------------------------------------------
// Reading attributes
// ---------------------------------------------------------------------------------------------------------

double Double(const TiXmlElement& e, const char* name, double fallback) {
    // The value counts only when the query reports success, so whatever a failed query leaves in v
    // is not used.
    double v = fallback;
    return XmlQueryDouble(&e, name, &v) ? v : fallback;
}

// Follows the same rule as Double. A caller cannot tell a missing attribute from one that spells
// out the fallback value.
int Int(const TiXmlElement& e, const char* name, int fallback) {
    int v = fallback;
    return XmlQueryInt(&e, name, &v) ? v : fallback;
}

// Null when the attribute is absent. Otherwise the text belongs to the element and lives no longer
// than the document that Load holds.
const char* String(const TiXmlElement& e, const char* name) { return e.Attribute(name); }

bool Reserved(int id) { return id == CPicturesSet::FadedOutId || id == CPicturesSet::FadedInId; }

// Null for a missing name or when there is no resource cache, so callers can pass an optional
// attribute straight in. A texture that the set then refuses goes back through Release.
CPicture* Texture(const char* name) { return name && g_resources ? g_resources->GetTexture(name, false) : nullptr; }

// Null is accepted, so a failure path can pass every picture it asked for without checking which
// ones were found.
void Release(CPicture* picture) {
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
}

// a + b held within int, for corners from authored sizes.
int SaturatingAdd(int a, int b) {
    // Both sides are widened before adding, because signed int overflow is undefined. For example,
    // 2147483600 + 100 gives 2147483647 instead of wrapping to a negative corner.
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return int(sum);
}

// The file's hit rectangle rule of Button, Touch and Checkbox.
struct HitRect {
    // Top left and bottom right corners. A corner value that the file does not give is -1.
    int x1, y1, x2, y2;
};

// A width and height of at least 1 take precedence over tx2 and ty2. With x 100, y 50, width 80,
// height 30 and no tx1 or ty1, the result is 100, 50, 180, 80. Without a usable size the four t
// values are returned as read, and x and y play no part.
HitRect ReadHitRect(const TiXmlElement& e, int x, int y) {
    HitRect r{Int(e, "tx1", -1), Int(e, "ty1", -1), Int(e, "tx2", -1), Int(e, "ty2", -1)};
    const int w = Int(e, "width", -1), h = Int(e, "height", -1);
    if (w >= 1 && h >= 1) {
        // One negative value replaces the whole corner: tx1 20 without ty1 gives x, y and not 20,
        // y.
        if (r.x1 < 0 || r.y1 < 0) {
            r.x1 = x;
            r.y1 = y;
        }
        r.x2 = SaturatingAdd(r.x1, w);
        r.y2 = SaturatingAdd(r.y1, h);
    }
    return r;
}

// Cuts toward zero, so -3.7 gives -3. Converting a double outside int's range is undefined, so
// such values are held at the nearest limit first: 1e12 gives INT32_MAX. NaN fails every
// comparison here and ends as 0.
int Trunc(double v) {
    if (!(v > double(INT32_MIN) && v < double(INT32_MAX))) return v > 0 ? INT32_MAX : (v < 0 ? INT32_MIN : 0);
    return int(std::trunc(v));
}

// ---------------------------------------------------------------------------------------------------------
// The kinds
// ---------------------------------------------------------------------------------------------------------

// What an element's add leaves for the optional attributes.
struct Added {
    int id = 0;  // 0: nothing added
    // The position as read from the file. SetItemMoveRange gets it along with the range in
    // ApplyOptional.
    double x = 0, y = 0;
    // Filled in by AddSequence alone, as scene is by AddScn, so that fps and loop can go to the
    // object itself and not through the set.
    CPictureSequence* sequence = nullptr;
    CScenePlayer* scene = nullptr;
};

struct Common {
    int id, z;
    double x, y;
};

// Everything missing reads as 0. AddScn, AddText and AddTouch need other defaults for the position
// and therefore read their attributes themselves.
Common ReadCommon(const TiXmlElement& e) { return {Int(e, "id", 0), Int(e, "z", 0), Double(e, "x", 0), Double(e, "y", 0)}; }

Added AddGhost(CPicturesSet& set, const TiXmlElement& e) {
    const Common c = ReadCommon(e);
    return {set.AddGhost(Int(e, "num", 0), c.id, c.x, c.y, c.z), c.x, c.y};
}

// A picture that is not found is still passed on, as null, and AddPicture's return decides whether
// there is an item. AddButton and AddCheckbox stop at that point instead.
Added AddTexture(CPicturesSet& set, const TiXmlElement& e) {
    const Common c = ReadCommon(e);
    CPicture* picture = Texture(String(e, "fname"));
    return {set.AddPicture(picture, c.id, c.x, c.y, c.z), c.x, c.y};
}

// Alpha goes in when the mask is created, which is why the Mask row of ElementKinds does without
// OptAlpha. The position is carried along but AddMask takes none.
Added AddMask(CPicturesSet& set, const TiXmlElement& e) {
    const Common c = ReadCommon(e);
    return {set.AddMask(Double(e, "alpha", 1.0), c.id, c.z), c.x, c.y};
}

Added AddSequence(CPicturesSet& set, const TiXmlElement& e) {
    const char* pattern = String(e, "fname");
    // Tested before anything is allocated, so a missing or malformed pattern leaves nothing to
    // clean up. The empty Added has id 0, which Load takes as no item.
    if (!pattern || !CPictureSequence::IsValidPattern(pattern)) return {};
    const Common c = ReadCommon(e);
    auto* sequence = new CPictureSequence;
    sequence->LoadFrames(pattern);
    return {set.AddSequence(sequence, c.id, c.x, c.y, c.z), c.x, c.y, sequence};
}

Added AddScn(CPicturesSet& set, const TiXmlElement& e) {
    const char* name = String(e, "fname");
    if (!name) return {};
    CScenePlayer* player = PictureSetFx::CreateScenePlayer(name);
    if (!player) return {};
    // A scene without x or y goes to 512, 384, not to the 0, 0 that ReadCommon would give.
    const Common c{Int(e, "id", 0), Int(e, "z", 0), Double(e, "x", 512), Double(e, "y", 384)};
    Added added{set.AddScene(player, c.id, c.x, c.y, c.z), c.x, c.y, nullptr, player};
    // The loader made the player: the set deletes it, and with it hands its scene back.
    if (added.id) set.items.back().ownsObject = 1;
    return added;
}

Added AddPsb(CPicturesSet& set, const TiXmlElement& e) {
    const char* name = String(e, "fname");
    if (!name) return {};
    const Common c = ReadCommon(e);
    CBeamSystem* beam = PictureSetFx::CreateBeam(name, c.x, c.y);
    if (!beam) return {};
    // Fired before it joins the set. A missing fire attribute counts as 0 and leaves the beam
    // unfired.
    if (Int(e, "fire", 0) != 0) PictureSetFx::FireBeam(beam);
    Added added{set.AddBeamSystem(beam, c.id, c.x, c.y, c.z), c.x, c.y};
    // An accepted beam is marked on the item just appended. A refused one has no item to hold it,
    // so it is deleted here.
    if (added.id) set.items.back().holdsResource = 1;
    else PictureSetFx::DeleteBeam(beam, true);
    return added;
}

// Takes the same steps as AddPsb, with the particle system calls in place of the beam calls, so a
// change to the order or clean-up of one usually belongs in the other.
Added AddPs(CPicturesSet& set, const TiXmlElement& e) {
    const char* name = String(e, "fname");
    if (!name) return {};
    const Common c = ReadCommon(e);
    CParticleSystem* system = PictureSetFx::CreateParticles(name, c.x, c.y);
    if (!system) return {};
    if (Int(e, "fire", 0) != 0) PictureSetFx::FireParticles(system);
    Added added{set.AddParticleSystem(system, c.id, c.x, c.y, c.z), c.x, c.y};
    // As in AddPsb, either the item takes over the system or it is deleted at once.
    if (added.id) set.items.back().holdsResource = 1;
    else PictureSetFx::DeleteParticles(system, true);
    return added;
}

Added AddText(CPicturesSet& set, const TiXmlElement& e) {
    const char* fontName = String(e, "font");
    CBitmapFont* font = fontName && g_resources ? g_resources->GetFont(fontName) : nullptr;
    // Nothing has been taken yet at this point, so there is nothing to give back.
    if (!font) return {};
    double x = Double(e, "x", -2), y = Double(e, "y", -2);
    // x1 wins over x, and x over -2: x 10 with x1 40 gives 40, x 10 alone gives 10, and neither
    // gives -2. The y pair works the same way.
    x = Double(e, "x1", x);
    y = Double(e, "y1", y);
    const double x2 = Double(e, "x2", -2), y2 = Double(e, "y2", -2);
    const char* txt = String(e, "txt");
    std::string text;
    // The cut copy lives only until this function returns. Without txt the set is handed null, not
    // an empty string.
    if (txt) text.assign(txt, std::min(std::strlen(txt), MaxLoadedText));
    Added added{set.AddText(font, txt ? text.c_str() : nullptr, Int(e, "id", 0), x, y, x2, y2, Int(e, "z", 0)), x, y};
    if (added.id) {
        // From here the item answers for the font reference. When the set refuses the text, the
        // branch below gives the font back instead.
        set.items.back().holdsResource = 1;
        // Set only when the file supplied a text; an item added with null has none to own.
        if (txt) set.items.back().ownsObject = 1;
    } else if (g_resources) {
        g_resources->ReleaseFont(font);
    }
    return added;
}

Added AddButton(CPicturesSet& set, const TiXmlElement& e) {
    CPicture* picture = Texture(String(e, "fname"));
    // The main picture is required. Checking it before the other textures are fetched means there
    // is nothing to release on this path.
    if (!picture) return {};
    const Common c = ReadCommon(e);
    CPicture* glow = Texture(String(e, "glow"));
    const char* titleName = String(e, "title");
    CPicture* title = Texture(titleName);
    // The offsets are looked up only when a title is named; otherwise they are 0.
    const double titleX = titleName ? Double(e, "title_x", 0) : 0, titleY = titleName ? Double(e, "title_y", 0) : 0;
    CPicture* disabled = Texture(String(e, "fname_d"));
    // The hit rectangle is in whole units while the item keeps its fractional position: x 100.8
    // draws from 100.8, and its rectangle starts at 100.
    const HitRect r = ReadHitRect(e, Trunc(c.x), Trunc(c.y));
    const int id = set.AddButton(c.x, c.y, picture, c.id, glow, title, titleX, titleY, disabled, r.x1, r.y1, r.x2,
                                 r.y2, c.z);
    if (!id) {
        // With no item to hold them, all four references go back. Glow, title and disabled may be
        // null, which Release accepts.
        for (CPicture* p : {picture, glow, title, disabled}) Release(p);
    }
    return {id, c.x, c.y};
}

Added AddTouch(CPicturesSet& set, const TiXmlElement& e) {
    // The position defaults to -1 here, not 0. An element with only width 50 and height 40 gets
    // -1, -1, 49, 39.
    const HitRect r = ReadHitRect(e, Int(e, "x", -1), Int(e, "y", -1));
    // The position stays 0, 0 because Touch takes no optional attribute that would use it.
    return {set.AddTouch(Int(e, "id", 0), r.x1, r.y1, r.x2, r.y2), 0, 0};
}

Added AddCheckbox(CPicturesSet& set, const TiXmlElement& e) {
    CPicture* picture = Texture(String(e, "fname"));
    if (!picture) return {};
    const Common c = ReadCommon(e);
    // Optional, unlike fname: without it the set receives null for the unchecked picture.
    CPicture* unchecked = Texture(String(e, "fname_off"));
    const HitRect r = ReadHitRect(e, Trunc(c.x), Trunc(c.y));
    const int id = set.AddCheckbox(c.x, c.y, picture, c.id, unchecked, r.x1, r.y1, r.x2, r.y2, c.z);
    if (!id) {
        Release(picture);
        Release(unchecked);
    }
    return {id, c.x, c.y};
}

Added AddSlider(CPicturesSet& set, const TiXmlElement& e) {
    const char* barName = String(e, "bar");
    const char* knobName = String(e, "slider");
    if (!barName || !knobName) return {};
    CPicture* bar = Texture(barName);
    CPicture* knob = Texture(knobName);
    // A slider needs both pictures. When just one was found, it must be given back before leaving;
    // the null one is ignored by Release.
    if (!bar || !knob) {
        Release(bar);
        Release(knob);
        return {};
    }
    const Common c = ReadCommon(e);
    // The side margin is read as a double and then cut, so 12.9 becomes 12.
    const int id = set.AddSlider(c.x, c.y, bar, Double(e, "slider_offset_x", 0), Double(e, "slider_offset_y", 0), knob,
                                 Trunc(Double(e, "sidemarginw", 0)), c.id, c.z);
    if (!id) {
        Release(bar);
        Release(knob);
    }
    return {id, c.x, c.y};
}

// ---------------------------------------------------------------------------------------------------------
// The optional attributes
// ---------------------------------------------------------------------------------------------------------

enum : uint32_t {
    // Each bit switches on one step of ApplyOptional. A new attribute needs a bit here, a step
    // there and the bit in the row of every kind that takes it.
    OptAlpha = 1u << 0,
    OptOscillation = 1u << 1,
    OptMoveRange = 1u << 2,
    OptFps = 1u << 3,
    OptLoop = 1u << 4,
    OptAutoRemove = 1u << 5,
    OptScale = 1u << 6,
    OptAdditive = 1u << 7,
    OptAngle = 1u << 8,
    OptRotating = 1u << 9,
    OptFlash = 1u << 10,
    OptShift = 1u << 11,
    OptActive = 1u << 12,
    OptGlowSpeed = 1u << 13,
    OptChecked = 1u << 14,
};

struct ElementKind {
    // Compared exactly, so case matters.
    const char* name;
    // Returns an Added with id 0 when no item came of the element, having read and created
    // whatever the kind needs.
    Added (*add)(CPicturesSet&, const TiXmlElement&);
    uint32_t optional;
};

// Which element takes which optional attribute.
const ElementKind ElementKinds[] = {
    {"Ghost", AddGhost, OptAlpha | OptOscillation | OptMoveRange},
    {"Texture", AddTexture,
     OptAlpha | OptOscillation | OptMoveRange | OptAutoRemove | OptScale | OptAdditive | OptAngle | OptRotating |
         OptFlash | OptShift},
    {"Mask", AddMask, OptFlash},
    {"Sequence", AddSequence,
     OptAlpha | OptOscillation | OptFps | OptAutoRemove | OptScale | OptAngle | OptRotating | OptFlash | OptShift},
    {"Scn", AddScn,
     OptAlpha | OptOscillation | OptFps | OptLoop | OptAutoRemove | OptScale | OptAngle | OptRotating | OptFlash |
         OptShift | OptActive},
    {"Psb", AddPsb, OptAlpha | OptOscillation | OptShift},
    {"Ps", AddPs, OptAlpha | OptOscillation | OptMoveRange | OptShift},
    {"Text", AddText, OptAlpha | OptOscillation | OptScale | OptAdditive | OptFlash | OptShift},
    {"Button", AddButton,
     OptAlpha | OptOscillation | OptAutoRemove | OptScale | OptAdditive | OptAngle | OptRotating | OptFlash | OptShift |
         OptActive | OptGlowSpeed},
    {"Touch", AddTouch, 0},
    {"Checkbox", AddCheckbox,
     OptAlpha | OptOscillation | OptAutoRemove | OptScale | OptAdditive | OptAngle | OptRotating | OptFlash | OptActive |
         OptChecked},
    {"Slider", AddSlider, OptAlpha | OptAutoRemove | OptActive},
};

// In this order, each where the kind takes it.
void ApplyOptional(CPicturesSet& set, const TiXmlElement& e, uint32_t take, const Added& added) {
    const int id = added.id;
    if (take & OptAlpha) {
        const double v = Double(e, "alpha", 1.0);
        // The default value makes no call, so the item keeps the alpha it was added with. Scale,
        // angle, rotating, flash and glow_speed follow the same pattern.
        if (v != 1.0) set.SetItemAlpha(id, v);
    }
    // Read outside both blocks because oscillation and move range share the two periods.
    const double periodX = Double(e, "period_x", 0), periodY = Double(e, "period_y", 0);
    if (take & OptOscillation) {
        const double ax = Double(e, "a_x", 0), ay = Double(e, "a_y", 0);
        // An axis counts only with both a period and an amplitude, and one such axis is enough.
        // With period_x 2 and a_x 5 alone, the call passes 2, 5, 0, 0.
        if ((periodX != 0 && ax != 0) || (periodY != 0 && ay != 0)) set.SetItemOscillation(id, periodX, ax, periodY, ay);
    }
    if (take & OptMoveRange) {
        const double minX = Double(e, "min_x", 0), maxX = Double(e, "max_x", 0);
        const double minY = Double(e, "min_y", 0), maxY = Double(e, "max_y", 0);
        // The test uses the period and the minimum of each axis; the maximum is passed on but does
        // not count here.
        if ((periodX != 0 && minX != 0) || (periodY != 0 && minY != 0))
            set.SetItemMoveRange(id, periodX, minX, maxX, periodY, minY, maxY, added.x, added.y);
    }
    if (take & OptFps) {
        const double fps = Double(e, "fps", 0);
        if (fps != 0) {
            // At most one of the two pointers is set. With fps missing or 0, neither object is
            // touched.
            if (added.sequence) added.sequence->SetFps(fps);
            if (added.scene) PictureSetFx::InitScenePlayer(added.scene, fps);
        }
    }
    // Called for every scene, whether or not the attribute is there: a scene loops unless the file
    // says loop 0.
    if ((take & OptLoop) && added.scene) PictureSetFx::SetSceneLoop(added.scene, Int(e, "loop", 1) != 0);
    if ((take & OptAutoRemove) && Int(e, "autoremove", 0) != 0) set.SetItemAutoRemove(id);
    if (take & OptScale) {
        const double v = Double(e, "scale", 1.0);
        if (v != 1.0) set.SetItemScale(id, v);
    }
    if ((take & OptAdditive) && Int(e, "additive", 0) != 0) set.SetItemAdditive(id, true);
    if (take & OptAngle) {
        const double v = Double(e, "angle", 0);
        // The file gives degrees: 90 becomes about 1.5708.
        if (v != 0) set.SetItemAngle(id, v * Pi / 180.0);
    }
    if (take & OptRotating) {
        const double v = Double(e, "rotating", 0);
        // Passed on as written, without the conversion that angle gets.
        if (v != 0) set.SetItemRotating(id, v);
    }
    if (take & OptFlash) {
        const double v = Double(e, "flash", 0);
        if (v != 0) set.SetItemFlash(id, v, 0, 1);
    }
    // The one step without a test: the call is made even when all four attributes are missing, and
    // then passes zeros.
    if (take & OptShift)
        set.SetItemShift(id, Double(e, "shift_x", 0), Double(e, "shift_y", 0), Double(e, "shift_time1", 0),
                         Double(e, "shift_time2", 0));
    // Items stay active unless the file says 0, so a missing attribute makes no call. The checked
    // attribute works alike.
    if ((take & OptActive) && Int(e, "active", 1) == 0) set.SetItemActive(id, false);
    if (take & OptGlowSpeed) {
        const double v = Double(e, "glow_speed", 0);
        if (v != 0) set.SetItemGlowSpeed(id, v);
    }
    if ((take & OptChecked) && Int(e, "checked", 1) == 0) set.SetItemChecked(id, false);
}

// Null for a name that is not in the table, which makes Load pass over the element without
// failing.
const ElementKind* KindOf(const char* name) {
    for (const ElementKind& kind : ElementKinds)
        if (std::strcmp(kind.name, name) == 0) return &kind;
    return nullptr;
}

}  // namespace

// Adds to whatever the set already holds. True means the file was read, parsed and has a root
// element; it does not promise that any item was added, since unknown or failed elements are
// skipped silently.
bool CPicturesSet::Load(const char* fileName) {
    char* text = CResourceCache::LoadTextFile(fileName);
    if (!text) return false;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    // Freed before the result is looked at, so that a failed parse gives the buffer back too.
    std::free(text);
    if (!parsed || !doc.FirstChildElement()) return false;

    // A file may have several lists side by side; they are loaded in order into the same set.
    for (const TiXmlElement* list = doc.FirstChildElement(); list; list = list->NextSiblingElement()) {
        if (std::strcmp(list->Value(), "ElementsList") != 0) continue;
        const double fadeIn = Double(*list, "fadein", -1), fadeOut = Double(*list, "fadeout", -1);
        // A missing or negative time keeps the set's own, while 0 is accepted as a time.
        if (fadeIn >= 0) fadeInTime = fadeIn;
        if (fadeOut >= 0) fadeOutTime = fadeOut;
        // The present origin is the fallback, so a second list without x or y keeps what the first
        // one set.
        originX = Double(*list, "x", originX);
        originY = Double(*list, "y", originY);

        for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const ElementKind* kind = KindOf(e->Value());
            // Ids of the set's own messages are refused before anything is created for them.
            if (!kind || Reserved(Int(*e, "id", 0))) continue;
            const Added added = kind->add(*this, *e);
            // The setters find the item by its id, so they can run only after a successful add.
            if (added.id) ApplyOptional(*this, *e, kind->optional, added);
        }
    }
    return true;
}
