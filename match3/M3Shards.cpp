// M3Shards.cpp: a shard burst's launch, flight and fade.
#include "match3/M3Shards.h"

#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "media/Picture.h"
#include "runtime/Globals.h"

namespace {

// Throws a broken piece's fragments outward from its cell's centre, then lets them fall, spin and
// fade. Init fixes each fragment's random launch values once, Update moves them and raises
// finished, and Render draws them at FragmentAlpha's opacity. Render reads the borrowed set again,
// so the set must outlive the burst.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }

}  // namespace

void CM3Shards::Init(double x, double y, const CM3PieceSet* set) {
    finished = false;
    gravity = 500.0;
    elapsed = 0;
    count = 0;
    pieces = set;
    // Without a set the count stays 0, and the first Update with a non-negative step finishes the
    // burst.
    if (!set) return;
    const int hw = g_m3 ? g_m3->cellW / 2 : 32, hh = g_m3 ? g_m3->cellH / 2 : 32;
    const double bx = x + hw, by = y + hh;
    for (int i = 0; i < set->count && i < 10; ++i) {
        const CM3PieceFragment& e = set->fragments[i];
        // Stopping at the first gap, not skipping it, keeps fragment i paired with picture i,
        // which Render relies on.
        if (!e.picture) break;
        Fragment& f = fragments[count++];
        f.x = x + e.dx;
        f.y = y + e.dy;
        double w = 0, h = 0;
        e.picture->GetSize(w, h);
        const double cx = f.x + w / 2, cy = f.y + h / 2;
        f.angle = 0;
        f.spin = RandomFloat(5, 7);
        if (RandomInt(0, 1) != 0) f.spin = -f.spin;
        f.heading = std::atan2(cy - by, cx - bx);
        f.speed = RandomFloat(100, 150);
        f.vx = f.speed * std::cos(f.heading);
        f.vy = f.speed * std::sin(f.heading);
        f.accel = RandomFloat(80, 100);
        f.ax = f.accel * std::cos(f.heading);
        f.ay = f.accel * std::sin(f.heading);
        // Fading starts 0.2 to 0.4 seconds in and lasts 0.2, so a burst is over within about 0.6
        // seconds.
        f.fadeStart = RandomFloat(0, 0.2f) + 0.2;
        f.fadeEnd = f.fadeStart + 0.2;
    }
}

void CM3Shards::Update(double dt) {
    elapsed += dt;
    double lastFade = 0;
    for (int i = 0; i < count; ++i) {
        Fragment& f = fragments[i];
        f.x += f.vx * dt;
        f.vx += f.ax * dt;
        f.y += f.vy * dt;
        f.vy += (f.ay + gravity) * dt;
        f.angle += f.spin * dt;
        lastFade = std::max(lastFade, f.fadeEnd);
    }
    // Once the last fragment has faded the burst has nothing left to show, and the level lets it go.
    if (elapsed >= lastFade) finished = true;
}

double CM3Shards::FragmentAlpha(int i) const {
    const Fragment& f = fragments[i];
    if (elapsed <= f.fadeStart) return 1;
    // With a fade from 0.3 to 0.5, elapsed 0.4 gives 0.5.
    return std::max(0.0, 1 - (elapsed - f.fadeStart) / (f.fadeEnd - f.fadeStart));
}

void CM3Shards::Render() const {
    for (int i = 0; i < count; ++i) {
        const Fragment& f = fragments[i];
        pieces->fragments[i].picture->Render(f.x, f.y, FragmentAlpha(i), 1.0, f.angle);
    }
}
