// M3Shards.h: the burst of fragment pictures that flies apart when a piece or cover breaks (CM3Shards).
#pragma once

#include "match3/M3Types.h"

class CM3Shards {
public:
    struct Fragment {
        double x = 0, y = 0;
        double angle = 0, spin = 0;
        double speed = 0, heading = 0, accel = 0;
        double vx = 0, vy = 0, ax = 0, ay = 0;
        double fadeStart = 0, fadeEnd = 0;
    };

    // (x, y): the top-left pixel position of the broken piece's cell. The set is borrowed, not copied.
    void Init(double x, double y, const CM3PieceSet* set);
    void Update(double dt);
    void Render() const;
    // The alpha fragment i is drawn with.
    double FragmentAlpha(int i) const;

    bool finished = false;
    double gravity = 500.0;
    double elapsed = 0;
    const CM3PieceSet* pieces = nullptr;
    int count = 0;
    Fragment fragments[10];
};
