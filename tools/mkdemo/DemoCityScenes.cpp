// DemoCityScenes.cpp: the city's animated scenes under "graph\city\anim\" and their textures under
// "graph\scene_tex\": the calendar (texture slot 0 the gear, slot 1 the page, both swapped by the city
// with the season), the flower bed (slot 0 the season's flowers), the plane taking off from its stand
// and landing on it, and the summer butterflies.
//
// Scene space is y-up with its origin where the city set places the item.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/mkdemo/DemoCity.h"
#include "tools/mkdemo/SceneFile.h"

namespace {

constexpr double Pi = 3.141592653589793;

bool WriteCityScene(const std::string& out, const std::string& name, const SceneFile& scene) {
    return WriteDemoBytes(out, "graph\\city\\anim\\" + name, CSceneFileWriter::Write(scene));
}

// The plane on its wheels, as it stands and rolls; the flying picture has none.
CDemoImage MakePlaneOnWheels() {
    CDemoImage plane(250, 130);
    CDemoImage art(250, 130);
    const DemoRgba ink = PaintRgb(44, 30, 24);
    PaintLine(art, 150, 70, 140, 112, 3, ink);
    PaintLine(art, 172, 70, 180, 112, 3, ink);
    PaintEllipse(art, 140, 114, 11, 11, ink);
    PaintEllipse(art, 180, 114, 11, 11, ink);
    PaintEllipse(art, 140, 114, 5, 5, PaintRgb(160, 160, 170));
    PaintEllipse(art, 180, 114, 5, 5, PaintRgb(160, 160, 170));
    PaintLine(art, 28, 62, 22, 86, 3, ink);
    PaintEllipse(art, 22, 88, 5, 5, ink);
    PaintImage(plane, art, 0, 0);
    return plane;
}

// The butterfly's wing, drawn once and narrowed per frame by the scene to flap.
CDemoImage MakeWing() {
    CDemoImage img(64, 64);
    PaintEllipse(img, 34, 22, 26, 20, PaintRgb(60, 40, 30));
    PaintEllipse(img, 34, 22, 23, 17, [](double x, double y) { return PaintMix(PaintRgb(255, 200, 60), PaintRgb(240, 110, 40), (x + y) / 80); });
    PaintEllipse(img, 28, 46, 18, 14, PaintRgb(60, 40, 30));
    PaintEllipse(img, 28, 46, 15, 11, PaintRgb(250, 150, 60));
    PaintEllipse(img, 40, 20, 6, 6, PaintRgb(255, 250, 230));
    return img;
}

SceneFileMatrix Place(double x, double y, double s, double angle = 0) {
    return SceneTransform(float(angle), float(s), float(x), float(y));
}

}  // namespace

bool GenerateDemoCityScenes(const std::string& out) {
    bool ok = true;
    ok = PaintSave(MakeWing(), out, "graph\\scene_tex\\city_butterfly.png") && ok;

    // The calendar: its page above, the gear turning at its upper right; the page sits where building 1's
    // slab is (the site's middle is 19 pixels below the page's).
    {
        SceneFile s;
        s.materials = {{{1.0}, "city_calendar_gear.png"}, {{1.0}, "city_calendar_page.png"}};
        s.meshes = {SceneQuad(48, 48, 0), SceneQuad(104, 104, 1)};
        s.tracks = {{{Place(44, 62, 1)}, 0}, {{Place(0, 19, 1)}, 1}};
        ok = WriteCityScene(out, "calendar.scn", s) && ok;
    }
    // The flower bed in front of the square.
    {
        SceneFile s;
        s.materials = {{{1.0}, "city_flowers.png"}};
        s.meshes = {SceneQuad(170, 56, 0)};
        s.tracks = {{{SceneIdentity()}, 0}};
        ok = WriteCityScene(out, "flower_bed.scn", s) && ok;
    }
    // The plane: 90 frames of the take-off from the stand, rolling right, lifting and climbing away; the
    // landing comes in from the upper left and ends where the take-off begins.
    const double size = 0.6;
    {
        SceneFile s;
        s.frameCount = 90;
        SceneFileMaterial m{{}, "city_plane.png"};
        SceneFileTrack t{{}, 0};
        for (int f = 0; f < 90; ++f) {
            const double u = f / 89.0;
            const double x = 700 * u * u, lift = std::max(0.0, u - 0.45);
            const double y = 520 * lift * lift, climb = std::min(0.3, lift * 1.2);
            t.matrices.push_back(Place(x, y, size * (1 - 0.35 * lift), climb));
            m.opacity.push_back(u < 0.8 ? 1.0 : (1 - u) / 0.2);
        }
        s.materials = {m};
        s.meshes = {SceneQuad(250, 130, 0)};
        s.tracks = {t};
        ok = WriteCityScene(out, "plane_takeoff.scn", s) && ok;
    }
    {
        SceneFile s;
        s.frameCount = 90;
        SceneFileMaterial m{{}, "city_plane.png"};
        SceneFileTrack t{{}, 0};
        for (int f = 0; f < 90; ++f) {
            const double u = 1 - f / 89.0;  // distance still to go
            const double x = -700 * u * (2 - u) * 0.9, y = 300 * u * u, descent = -std::min(0.2, u * 0.5);
            t.matrices.push_back(Place(x, y, size * (1 - 0.25 * u), descent));
            m.opacity.push_back(u > 0.8 ? (1 - u) / 0.2 : 1.0);
        }
        s.materials = {m};
        s.meshes = {SceneQuad(250, 130, 0)};
        s.tracks = {t};
        ok = WriteCityScene(out, "plane_landing.scn", s) && ok;
    }
    // Butterflies: two wings that flap by narrowing, 12 frames a beat; the second kind beats slower.
    for (int kind = 0; kind < 2; ++kind) {
        SceneFile s;
        const int frames = kind ? 16 : 12;
        s.frameCount = uint32_t(frames);
        s.materials = {{{1.0}, "city_butterfly.png"}};
        SceneFileMesh left = SceneQuad(32, 32, 0), right = SceneQuad(32, 32, 0);
        for (SceneFileVertex& v : left.vertices) {
            v.x = v.x - 16;
            v.u = 1 - v.u;  // the left wing mirrors the right one
        }
        for (SceneFileVertex& v : right.vertices) v.x = v.x + 16;
        s.meshes = {left, right};
        SceneFileTrack tl{{}, 0}, tr{{}, 1};
        for (int f = 0; f < frames; ++f) {
            const double beat = 0.25 + 0.75 * std::fabs(std::cos(Pi * f / frames));
            SceneFileMatrix m = SceneIdentity();
            m[0] = float(beat);
            tl.matrices.push_back(m);
            tr.matrices.push_back(m);
        }
        s.tracks = {tl, tr};
        ok = WriteCityScene(out, std::string("butterfly_") + std::to_string(kind + 1) + ".scn", s) && ok;
    }
    return ok;
}

bool GenerateDemoCitySceneTextures(const std::string& out, const CDemoImage& plane, const CDemoImage& gear,
                                   const CDemoImage& page, const CDemoImage& flowers) {
    CDemoImage onWheels = MakePlaneOnWheels();
    PaintImage(onWheels, plane, 0, 0);
    bool ok = PaintSave(onWheels, out, "graph\\scene_tex\\city_plane.png");
    ok = PaintSave(gear, out, "graph\\scene_tex\\city_calendar_gear.png") && ok;
    ok = PaintSave(page, out, "graph\\scene_tex\\city_calendar_page.png") && ok;
    return PaintSave(flowers, out, "graph\\scene_tex\\city_flowers.png") && ok;
}
