// Picture.h: a rectangle of a texture drawn as one engine quad (CPicture).
//
// A whole image file or a region of a texture pack, with its size in logical pixels; drawn with an alpha
// factor, a scale, an angle and an additive flag. Pictures are created and owned by the resource cache;
// everyone else borrows them. Callers test a borrowed pointer for null before drawing through it.
#pragma once

#include <cstdint>

#include "engine/hge.h"

// The one rule for turning an alpha factor into a colour byte: clamped to 0..1, then rounded.
uint8_t AlphaToByte(double alpha);
// White with that alpha, as pictures and white text are drawn.
uint32_t AlphaToColour(double alpha);

class CPicture {
public:
    uint8_t isPackRegion = 0;       // 1 for a region of a texture pack
    uint8_t rotateAboutCentre = 1;  // 0: rotation about the top-left corner
    double packX = 0, packY = 0;    // region corner in the pack texture, pixels
    double width = 0, height = 0;   // logical pixels
    float texLeft = 0, texTop = 0, texRight = 1, texBottom = 1;
    HTEXTURE texture = 0;           // not owned by the picture

    // Whole texture: texture coordinates cover the image inside its padded texture.
    void InitFromTexture(HTEXTURE tex);
    void GetSize(double& w, double& h) const;
    // Top-left corner at (x, y); an angle of exactly 0 is clipped to the screen's width.
    void Render(double x, double y, double alpha = 1.0, double scale = 1.0, double angle = 0.0,
                bool additive = false) const;
    // The part between the given fractions of width (left, right) and height (top, bottom), where it
    // lies when the whole picture's corner is at (x, y); unscaled and unrotated.
    void RenderPart(double x, double y, double alpha, double left, double right, double top,
                    double bottom) const;
};
