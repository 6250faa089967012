// Letterbox.h: the wide-screen geometry, as pure functions.
//
// One rule for the offsets, the scale and the margin, used by the projection, the mouse mapping and the
// screen frame: the logical screen (normally 1024 x 768) is scaled by 1 / k into the display mode and
// shifted by (translateX, translateY) logical units, k = the larger of logical / mode per axis. The
// mode search picks the mode of the desktop's shape from the display-mode list.
//
// Linux differences: full screen is the desktop-size borderless window, which is not always granted (no
// window manager, a scaled desktop): the engine then takes the drawable the window really has as the
// mode (EngineGraphics), so the letterbox is computed once. The engine's screen space (the mode while the
// letterbox is active, else the logical size) is fitted into the drawable at a uniform scale, centred;
// window points map back the same way.
#pragma once

#include <vector>

#include "engine/WideScreen.h"
#include "platform/Video.h"

struct LetterboxGeometry {
    bool active = false;
    double k = 1.0;                  // logical units per mode pixel (1 when inactive)
    int translateX = 0, translateY = 0;  // logical units (0 when inactive)
    int margin = 0;                  // > 0 side margins, < 0 top and bottom bars, 0 none
    int spaceWidth = 0, spaceHeight = 0;  // the engine's screen space: the mode, or the logical size
    double fit = 1.0;                // drawable pixels per space pixel
    double spaceX = 0, spaceY = 0;   // the space's top left in the drawable
    double scale = 1.0;              // drawable pixels per logical unit: fit / k
    double originX = 0, originY = 0; // the logical origin in the drawable
};

// The letterbox offsets of a mode: the logical screen at scale 1 / k, centred in the mode.
void LetterboxOffsets(int modeWidth, int modeHeight, int logicalWidth, int logicalHeight, int* translateX,
                      int* translateY);

// The whole geometry for the state of the wide-screen record; a drawable of 0 x 0 means the space itself.
LetterboxGeometry ComputeLetterbox(const WideScreenData& wide, int logicalWidth, int logicalHeight,
                                   int drawableWidth, int drawableHeight);

// A point of the engine's screen space (mode pixels while active) to logical units; unchanged when
// the letterbox is inactive.
void LetterboxSpaceToLogical(const WideScreenData& wide, int logicalWidth, int logicalHeight, float* x, float* y);

// A window point (window units, window of windowWidth x windowHeight with the drawable's shape) to the
// engine's screen space: the inverse of the fit of the space into the drawable.
void LetterboxWindowToSpace(const LetterboxGeometry& geometry, int drawableWidth, int drawableHeight,
                            int windowWidth, int windowHeight, double x, double y, double* spaceX,
                            double* spaceY);

struct WideModeSearch {
    bool found = false;
    int modeWidth = 0, modeHeight = 0;
    int translateX = 0, translateY = 0;  // set only when found
};

// The display mode of the desktop's shape for a wanted size (normally the logical size). The exact
// desktop mode wins unless skipDesktopMode; then the closest shape at least wantedHeight high; then
// the tallest mode. Every accepted mode gets its offsets from LetterboxOffsets.
WideModeSearch FindWideScreenMode(const std::vector<plat::DisplayMode>& modes, const plat::DisplayMode& desktop,
                                  double aspect, bool skipDesktopMode, int wantedWidth, int wantedHeight,
                                  int logicalWidth, int logicalHeight);
