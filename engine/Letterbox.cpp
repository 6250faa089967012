// Letterbox.cpp: the wide-screen geometry and the mode search.
#include "engine/Letterbox.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------------------

void LetterboxOffsets(int modeWidth, int modeHeight, int logicalWidth, int logicalHeight, int* translateX,
                      int* translateY) {
    // Both offsets stay 0 if any size is zero or negative, which also keeps the divisions below
    // valid.
    int tx = 0, ty = 0;
    if (modeWidth > 0 && modeHeight > 0 && logicalWidth > 0 && logicalHeight > 0) {
        // The axis with the larger ratio fills the mode and the other gets the margin. For 1024 x
        // 768 in 1920 x 1080, kx is 0.533 and ky 0.711, so tx = 0.711 * (1920 - 1440) * 0.5 =
        // 170.67, cut to 170, and ty stays 0.
        const double ky = static_cast<double>(logicalHeight) / modeHeight;
        const double kx = static_cast<double>(logicalWidth) / modeWidth;
        // The offsets are logical units: the margin in mode pixels times k, halved.
        if (ky <= kx) ty = static_cast<int>(kx * (modeHeight - logicalHeight / kx) * 0.5);
        else tx = static_cast<int>(ky * (modeWidth - logicalWidth / ky) * 0.5);
    }
    if (translateX) *translateX = tx;
    if (translateY) *translateY = ty;
}

LetterboxGeometry ComputeLetterbox(const WideScreenData& wide, int logicalWidth, int logicalHeight,
                                   int drawableWidth, int drawableHeight) {
    LetterboxGeometry g;
    g.active = wide.active && wide.modeWidth > 0 && wide.modeHeight > 0 && logicalWidth > 0 && logicalHeight > 0;
    if (g.active) {
        g.k = std::max(static_cast<double>(logicalWidth) / wide.modeWidth,
                       static_cast<double>(logicalHeight) / wide.modeHeight);
        // The offsets are taken from the record, not recomputed, so they must belong to the same
        // mode and logical size as k or the picture sits off centre.
        g.translateX = wide.translateX;
        g.translateY = wide.translateY;
        // The sign tells the two layouts apart: translateX 170 gives 175, while translateY 25 with
        // no side offset gives -30.
        g.margin = g.translateX > 0 ? g.translateX + 5 : -g.translateY - 5;
        g.spaceWidth = wide.modeWidth;
        g.spaceHeight = wide.modeHeight;
    } else {
        // At least 1, because the fit divides by these sizes.
        g.spaceWidth = std::max(logicalWidth, 1);
        g.spaceHeight = std::max(logicalHeight, 1);
    }

    // With the space standing in for the drawable, fit becomes 1 and spaceX and spaceY become 0.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        drawableWidth = g.spaceWidth;
        drawableHeight = g.spaceHeight;
    }
    // The smaller ratio keeps the whole space visible. A 1920 x 1080 space in a 1600 x 1200
    // drawable gets fit 0.833, spaceX 0 and spaceY (1200 - 900) / 2 = 150.
    g.fit = std::min(static_cast<double>(drawableWidth) / g.spaceWidth,
                     static_cast<double>(drawableHeight) / g.spaceHeight);
    g.spaceX = (drawableWidth - g.spaceWidth * g.fit) * 0.5;
    g.spaceY = (drawableHeight - g.spaceHeight * g.fit) * 0.5;
    g.scale = g.fit / g.k;
    g.originX = g.spaceX + g.translateX * g.scale;
    g.originY = g.spaceY + g.translateY * g.scale;
    return g;
}

void LetterboxSpaceToLogical(const WideScreenData& wide, int logicalWidth, int logicalHeight, float* x, float* y) {
    // Only k and the offsets are used here, and they don't depend on the drawable, so 0 x 0 will
    // do.
    const LetterboxGeometry g = ComputeLetterbox(wide, logicalWidth, logicalHeight, 0, 0);
    if (!g.active) return;
    // Points in the margins are not clamped: with k 0.711 and translateX 170, mode pixel 0 becomes
    // -170.
    if (x) *x = static_cast<float>(g.k * *x - g.translateX);
    if (y) *y = static_cast<float>(g.k * *y - g.translateY);
}

void LetterboxWindowToSpace(const LetterboxGeometry& g, int drawableWidth, int drawableHeight, int windowWidth,
                            int windowHeight, double x, double y, double* spaceX, double* spaceY) {
    // Window units to drawable pixels (the two differ on high-density displays), then out of the fit.
    const double toDrawableX = windowWidth > 0 && drawableWidth > 0 ? static_cast<double>(drawableWidth) / windowWidth : 1.0;
    const double toDrawableY =
        windowHeight > 0 && drawableHeight > 0 ? static_cast<double>(drawableHeight) / windowHeight : 1.0;
    const double fit = g.fit > 0 ? g.fit : 1.0;
    // The result may lie outside the space, and BuildEvent clamps it. With spaceY 150, fit 0.833
    // and two drawable pixels per window unit, y = 300 gives (600 - 150) / 0.833 = 540, but y = 30
    // gives -108.
    if (spaceX) *spaceX = (x * toDrawableX - g.spaceX) / fit;
    if (spaceY) *spaceY = (y * toDrawableY - g.spaceY) / fit;
}

// ---------------------------------------------------------------------------------------------------------
// Mode search
// ---------------------------------------------------------------------------------------------------------

WideModeSearch FindWideScreenMode(const std::vector<plat::DisplayMode>& modes, const plat::DisplayMode& desktop,
                                  double aspect, bool skipDesktopMode, int wantedWidth, int wantedHeight,
                                  int logicalWidth, int logicalHeight) {
    // If no usable mode exists, the caller gets the wanted size back with found false and zero
    // offsets.
    WideModeSearch result;
    result.modeWidth = wantedWidth;
    result.modeHeight = wantedHeight;
    // Some drivers list a 0 x 0 mode; it is no mode to show anything in.
    std::vector<plat::DisplayMode> valid;
    for (const plat::DisplayMode& mode : modes)
        if (mode.width > 0 && mode.height > 0) valid.push_back(mode);
    if (valid.empty()) return result;

    auto accept = [&](const plat::DisplayMode& mode) {
        result.found = true;
        result.modeWidth = mode.width;
        result.modeHeight = mode.height;
        LetterboxOffsets(mode.width, mode.height, logicalWidth, logicalHeight, &result.translateX,
                         &result.translateY);
        return result;
    };

    if (!skipDesktopMode) {
        for (const plat::DisplayMode& mode : valid) {
            // The refresh rate must match too; otherwise the desktop's size competes in the shape
            // search like the rest.
            if (mode.width == desktop.width && mode.height == desktop.height &&
                mode.refreshRate == desktop.refreshRate)
                return accept(mode);
        }
    }

    // The closest shape among the modes at least as high as wanted: the first pass takes only modes of
    // exactly that height; the second also a lower excess height when the shape is close.
    double bestDiff = 10.0;
    for (int pass = 0; pass < 2; ++pass) {
        const plat::DisplayMode* taken = nullptr;
        int takenExcess = 0;
        for (const plat::DisplayMode& mode : valid) {
            if (mode.height < wantedHeight) continue;
            const double diff = std::fabs(static_cast<double>(mode.width) / mode.height - aspect);
            const int excess = mode.height - wantedHeight;
            // The first mode that is high enough is taken whatever its shape, so list order
            // matters and bestDiff starts afresh in each pass.
            bool take = !taken;
            if (taken) {
                // For wanted height 768 and aspect 1.778, a list of 1600 x 1200 then 1920 x 1080
                // keeps the first in pass 0 (difference 0.444, too far to accept); pass 1 moves to
                // the second, whose excess is 312 instead of 432.
                if (pass == 0) take = excess == 0 && diff < bestDiff;
                else take = (excess == 0 && diff < bestDiff) || (excess < takenExcess && diff < 0.1);
            }
            if (take) {
                taken = &mode;
                takenExcess = excess;
                bestDiff = diff;
            }
        }
        if (taken && (bestDiff < 0.12 || pass == 1)) return accept(*taken);
    }

    // Nothing is high enough: the tallest mode, the last of equally tall ones.
    const plat::DisplayMode* tallest = nullptr;
    for (const plat::DisplayMode& mode : valid)
        if (!tallest || mode.height >= tallest->height) tallest = &mode;
    // The early return for an empty list guarantees that tallest is set here.
    return accept(*tallest);
}
