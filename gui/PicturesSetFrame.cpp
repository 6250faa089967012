// PicturesSetFrame.cpp: a picture set's frame: the update of its items, fade and shift timeline, the
// drawing of each kind, and the mouse with the messages it produces.
#include <algorithm>
#include <cmath>

#include "gui/PictureGhosts.h"
#include "gui/PictureSequence.h"
#include "gui/PictureSetEffects.h"
#include "gui/PicturesSet.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/SoundSample.h"

namespace {

// The mask fills this size and the off-screen test of textures compares against it, so both must
// change together.
constexpr double ScreenW = 1024, ScreenH = 768;

}  // namespace

// Works on one axis, so Render calls it once for left and once for top. The size must already be
// measured at the given scale; scale itself only decides the rounding.
double CPicturesSet::TextEdge(double from, double to, double size, double scale) {
    if (to < 0) return from > 0 ? from : 0;
    if (from < 0) return to - size;
    // From 100 to 301 with size 50 the middle is 200.5 and the edge 175.5; unscaled text drops to
    // 175 to start on a whole coordinate, while scaled text keeps the fraction so that it moves
    // smoothly.
    const double centred = (from + to) * 0.5 - 0.5 * size;
    return scale == 1.0 ? std::floor(centred) : centred;
}

// ---------------------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------------------

void CPicturesSet::Update(float frameDt, bool /*active*/) {
    const double dt = frameDt;
    // Only the newest set hears the mouse: under a newer one (a dialog opened from one of its buttons)
    // no move can tell a button that the pointer has left it, so its glow goes out there.
    const bool covered = !g_picturesSets.empty() && g_picturesSets.back() != this;
    // By index, the count read again each step: a ghost or effect never changes the list, but the
    // rule is the same as for the mouse.
    for (size_t i = 0; i < items.size(); ++i) {
        CPictureItem& item = items[i];
        // Bound again on each update because the items live in a vector: growth, removal or
        // sorting moves them, and a pointer kept from an earlier frame could refer to another item
        // or to freed memory.
        item.anim.boundValue = &item.alpha;
        switch (item.kind) {
        case PIK_Scn:
            // An inactive scene stands still and is not drawn either, whereas particles and beams
            // advance whatever their active flag says.
            if (item.active) PictureSetFx::UpdateScene(item.Scene(), dt);
            break;
        case PIK_Ps: PictureSetFx::UpdateParticles(item.Particles(), dt); break;
        case PIK_Psb: PictureSetFx::UpdateBeam(item.Beam(), dt); break;
        case PIK_Button:
            if (covered) item.hovered = 0;
            // The glow follows the hover flag linearly: at a rate of 4 and a step of 0.05 s it
            // changes by 0.2, so it is full after 0.25 s and takes as long to go out.
            item.glowLevel += item.hovered ? dt * item.glowRate : -dt * item.glowRate;
            item.glowLevel = std::clamp(item.glowLevel, 0.0, 1.0);
            break;
        case PIK_Sequence:
            if (CPictureSequence* sequence = item.Sequence()) sequence->Update(dt);
            break;
        case PIK_Ghost:
            if (g_pictureGhosts) g_pictureGhosts->Update(item.ghostIndex, dt);
            break;
        default: break;
        }
        item.anim.Update(dt);
    }

    // Taken before the set's animation runs, so that the reports below fire on the frame the alpha
    // reaches an end and not on each frame it rests there.
    const double previous = alpha;
    anim.boundValue = &alpha;
    anim.Update(dt);

    // One clock serves every shifted item. It stops exactly on its end: with a length of 0.5 and
    // steps of 0.2 it reads 0.2, 0.4, then 0.5 instead of 0.6. Reversing counts the same clock
    // back to 0, so a shift can turn round midway without a jump.
    if (shiftRunning) {
        if (shiftReversing) {
            shiftTime -= dt;
            if (shiftTime <= 0) {
                shiftTime = 0;
                shiftRunning = 0;
            }
        } else {
            shiftTime += dt;
            if (shiftTime >= shiftLength) {
                shiftTime = shiftLength;
                shiftRunning = 0;
            }
        }
    }

    if (!listener) {
        // A report still owed is dropped here, so a listener attached later does not receive the
        // end of an older hide.
        hideReported_ = 0;
        return;
    }
    // A hide asked at alpha 0 has no fall from a positive alpha to detect, which is why the flag
    // stands in for it. The flag is cleared before the call, since the set may be gone afterwards.
    if (alpha == 0 && (previous > 0 || hideReported_)) {
        hideReported_ = 0;
        // The listener may delete the set: nothing of it is touched after this call.
        CMessage* to = listener;
        to->OnMessage(FadedOutId, this);
        return;
    }
    // This stays the last statement, because the listener may give up the set in reply.
    if (previous < 1 && alpha == 1) listener->OnMessage(FadedInId, this);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------

void CPicturesSet::SliderGeometry(const CPictureItem& item, double& left, double& travel, double& knobX,
                                  double& knobY, double& knobW, double& knobH) {
    const CPicture* bar = item.Picture();
    const double w = bar ? bar->width : 0;
    // For a slider glowLevel holds the side margin in pixels, not a glow.
    const double m = item.glowLevel;
    left = item.x + m;
    travel = w - 2 * m;
    // With the item at 100, a bar 220 wide and a margin of 10, left is 110 and travel 200; a value
    // of 0.25 puts the knob at 160 plus its own offset x2.
    knobX = left + item.angle * travel + item.x2;
    knobY = item.y + item.y2;
    // Without a knob picture the size is 0, and the strict comparisons in SliderHit can then never
    // match, leaving only the item's hit rectangle.
    knobW = item.picture4 ? item.picture4->width : 0;
    knobH = item.picture4 ? item.picture4->height : 0;
}

void CPicturesSet::Render() {
    // List order is paint order: later items cover earlier ones, so SortByZ decides what lies on
    // top.
    for (size_t i = 0; i < items.size(); ++i) {
        const CPictureItem& item = items[i];
        double ox = 0, oy = 0, spin = 0;
        ItemOffset(item, ox, oy);
        item.anim.GetSpin(spin);
        const double X = item.x + ox + originX, Y = item.y + oy + originY;
        // The item's own fade and the set's fade multiply: an item at 0.5 in a set at 0.5 is drawn
        // at 0.25.
        const double A = item.alpha * alpha;
        const double R = item.angle + spin;
        const double s = item.scale;
        const bool add = item.additive != 0;

        switch (item.kind) {
        case PIK_Texture: {
            const CPicture* picture = item.Picture();
            if (!picture) break;
            // A clipped picture is drawn without scale, rotation or additive blending, and it
            // skips the off-screen test below.
            if (item.clipOn) {
                picture->RenderPart(X, Y, A, item.clipXFrom, item.clipXTo, item.clipYFrom, item.clipYTo);
                break;
            }
            // Skips a picture whose scaled box lies wholly off the screen: 100 wide at scale 0.5,
            // it is still drawn at X = -50 but not at -51.
            if (X + picture->width * s >= 0 && X <= ScreenW - 1 && Y + picture->height * s >= 0 && Y <= ScreenH - 1)
                picture->Render(X, Y, A, s, R, add);
            break;
        }
        case PIK_Scn:
            if (item.active) PictureSetFx::RenderScene(item.Scene(), A, X, Y, R, s);
            break;
        case PIK_Ps: PictureSetFx::RenderParticles(item.Particles(), X, Y, A); break;
        case PIK_Psb: PictureSetFx::RenderBeam(item.Beam(), X, Y, A); break;
        case PIK_Text: {
            const CBitmapFont* font = item.Font();
            if (!font || !item.hasText || item.text.empty()) break;
            const double w = font->GetStringWidth(item.text.c_str(), s);
            const double h = font->GetHeight(s);
            // Alignment is worked out from the item's own box, and motion and origin are added
            // only when drawing. Adding them earlier could change the sign of an edge, and with it
            // the alignment.
            const double left = TextEdge(item.x, item.x2, w, s);
            const double top = TextEdge(item.y, item.y2, h, s);
            font->RenderAlpha(left + ox + originX, top + oy + originY, item.text.c_str(), A, s, add ? int(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE) : -1);
            break;
        }
        // Only the top byte is set, giving black at the mask's alpha. The mask ignores position,
        // shift and origin and always covers the full screen.
        case PIK_Mask: DrawRect(0, 0, ScreenW, ScreenH, uint32_t(AlphaToByte(A)) << 24); break;
        case PIK_Button: {
            const CPicture* main = item.Picture();
            // An inactive button without a disabled picture falls through to its normal look, but
            // without the glow.
            if (!item.active && item.picture2) {
                item.picture2->Render(X, Y, A, s, R, add);
            } else if (main) {
                main->Render(X, Y, A, s, R, add);
                if (item.active && item.picture3 && item.glowLevel != 0)
                    item.picture3->Render(X, Y, item.glowLevel * A, s, R, add);
            }
            // The title has its own position, yet takes the same motion offset as the button, so
            // the two slide together; it is drawn over either look.
            if (item.picture4) item.picture4->Render(item.x2 + ox + originX, item.y2 + oy + originY, A, s, R, add);
            break;
        }
        case PIK_Checkbox: {
            const CPicture* look = item.checked ? item.Picture() : item.picture2;
            if (look) look->Render(X, Y, A, s, R, add);
            break;
        }
        case PIK_Slider: {
            const CPicture* bar = item.Picture();
            // The bar is drawn only from its left end up to the slider's value, so it fills as the
            // knob moves right.
            if (bar) bar->RenderPart(item.x + originX, item.y + originY, A, 0, item.angle, 0, 1);
            double left, travel, kx, ky, kw, kh;
            SliderGeometry(item, left, travel, kx, ky, kw, kh);
            if (item.picture4) item.picture4->Render(kx + originX, ky + originY, alpha * alpha, 1.0, 0.0, false);
            break;
        }
        case PIK_Sequence:
            if (const CPictureSequence* sequence = item.Sequence()) sequence->Render(X, Y, A, s, R);
            break;
        case PIK_Ghost:
            if (g_pictureGhosts) g_pictureGhosts->Render(item.ghostIndex, X, Y, A);
            break;
        default: break;
        }
    }
    if (postRenderCallback) postRenderCallback();
}

// ---------------------------------------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------------------------------------

bool CPicturesSet::HoldsPoint(double windowX, double windowY) const {
    // A set that is still fading holds no point, so a newer set that passes input leaves the sets
    // below usable until it is fully shown.
    if (alpha != 1.0) return false;
    // Hit rectangles are relative to the set, so the origin is taken off the window point first.
    const double x = windowX - originX, y = windowY - originY;
    for (const CPictureItem& item : items) {
        switch (item.kind) {
        case PIK_Button:
        case PIK_Touch:
        case PIK_Checkbox:
        case PIK_Slider:
            if (item.active && item.Inside(x, y)) return true;
            break;
        default: break;
        }
    }
    return false;
}

bool CPicturesSet::TakesInput(double windowX, double windowY) const {
    if (alpha != 1.0) return false;
    auto it = std::find(g_picturesSets.begin(), g_picturesSets.end(), this);
    if (it == g_picturesSets.end()) return false;
    // Walks the sets created after this one. A newer set without passesInput blocks every point,
    // whatever its alpha; one with it blocks only the points on its live controls.
    for (++it; it != g_picturesSets.end(); ++it) {
        if (!(*it)->passesInput || (*it)->HoldsPoint(windowX, windowY)) return false;
    }
    return true;
}

void CPicturesSet::Report(int itemId) {
    if (listener) listener->OnMessage(itemId, this);
}

// Moves the slider to the point and returns true when the knob or the hit rectangle is under it,
// even if the value stays the same. With left 110 and travel 200, x = 160 gives 0.25; points
// beyond the ends clamp to 0 or 1.
bool CPicturesSet::SliderHit(CPictureItem& item, double x, double y) {
    double left, travel, kx, ky, kw, kh;
    SliderGeometry(item, left, travel, kx, ky, kw, kh);
    const bool onKnob = kx < x && x < kx + kw && ky < y && y < ky + kh;
    if (!onKnob && !item.Inside(x, y)) return false;
    // A bar with no travel has one value.
    item.angle = travel > 0 ? std::clamp((x - left) / travel, 0.0, 1.0) : 0.0;
    return true;
}

void CPicturesSet::OnMouseDown(double windowX, double windowY) {
    const double x = windowX - originX, y = windowY - originY;
    // A press during a shift is ignored because the controls are still moving. Leaving before
    // mouseHeld is set also keeps a refused press from starting a slider drag.
    if (!TakesInput(windowX, windowY) || shiftRunning) return;
    mouseHeld = 1;
    // By index with the count read again: a listener may add or remove items (deleting the set goes
    // through the deferred delete). What a report needs is copied before the listener runs.
    for (size_t i = 0; i < items.size(); ++i) {
        CPictureItem& item = items[i];
        const int itemId = item.id;
        CSoundSample* sound = item.clickSound;
        switch (item.kind) {
        // A ghost that accepts the click ends the press, so items later in the list do not see it.
        // Other kinds let the loop go on, and overlapping controls each report.
        case PIK_Ghost:
            // The ghost keeps the point it was drawn at, origin included.
            if (g_pictureGhosts && g_pictureGhosts->OnClick(item.ghostIndex, windowX, windowY)) return;
            break;
        case PIK_Button:
            item.hovered = 0;
            if (item.active && item.Inside(x, y)) {
                // Lights the glow from the press itself, without waiting for a mouse move.
                item.hovered = 1;
                PlaySample(sound, 0, -1);
                Report(itemId);
            }
            break;
        case PIK_Touch:
            if (item.active && item.Inside(x, y)) {
                PlaySample(sound, 0, -1);
                Report(itemId);
            }
            break;
        case PIK_Checkbox:
            if (item.active && item.Inside(x, y)) {
                PlaySample(sound, 0, -1);
                // Flipped before the report, so a listener that asks IsItemChecked reads the new
                // state.
                item.checked = !item.checked;
                Report(itemId);
            }
            break;
        case PIK_Slider:
            if (item.active && SliderHit(item, x, y)) Report(itemId);
            break;
        default: break;
        }
    }
}

void CPicturesSet::OnMouseMove(double windowX, double windowY) {
    const double x = windowX - originX, y = windowY - originY;
    if (!TakesInput(windowX, windowY)) return;
    for (size_t i = 0; i < items.size(); ++i) {
        CPictureItem& item = items[i];
        if (item.kind == PIK_Button) {
            // Recomputed for each button on every accepted move, so leaving one button and
            // entering the next are handled in the same pass.
            item.hovered = item.active && item.Inside(x, y);
        } else if (item.kind == PIK_Slider && mouseHeld && item.active) {
            // While the button is held, each move that hits the slider reports again, so the
            // listener can follow the value live. The id is copied first because the listener may
            // change the list.
            const int itemId = item.id;
            if (SliderHit(item, x, y)) Report(itemId);
        }
    }
}
