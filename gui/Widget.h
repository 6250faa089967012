// Widget.h: the base of every widget of a widget window (CWidget).
//
// A widget is one rectangle of a window: it takes the routed input, updates once a frame and draws
// through the render list at its z. The virtual operations stand in the game's slot order; the defaults
// do nothing. Rectangles are window-relative, as the input points are: left/top/right/bottom are the
// authored x/y/w/h scaled to the screen, and a control adds its window's screen corner (OriginX/OriginY)
// only where it draws.
//
// A widget belongs to the window that created or took it (owner). Deleting a widget removes it from that
// window, never from whichever window happens to be current; a window that drops a widget it does not own
// clears the widget's owner so the widget never reaches back into a deleted window.
#pragma once

#include <cstdint>

#include "engine/hge.h"

class CWidgetWnd;
class CPicture;
class CBitmapFont;
class TiXmlElement;

class CWidget {
public:
    explicit CWidget(CWidgetWnd* owner = nullptr);

    // Slot order 0 to 10.
    virtual void OnMouseWheel(int notches) {}
    virtual void OnKeyDown(int key, int chr) {}
    virtual void OnDoubleClick(double x, double y) {}  // window-relative, as every point below
    virtual void OnMouseDown(double x, double y) {}
    virtual void OnRightMouseDown(double x, double y) {}
    virtual void OnMouseUp(double x, double y) {}
    virtual void OnMouseMove(double x, double y) {}
    virtual void Update(float dt, bool active) {}
    virtual void Render() = 0;
    // Rebuilds what depends on the screen rectangle (quads, scaled sizes) after it changed.
    virtual void Layout() {}
    virtual ~CWidget();

    CWidget(const CWidget&) = delete;
    CWidget& operator=(const CWidget&) = delete;

    // "x", "y", "id" required; "w", "h", "z" optional.
    bool LoadAttributes(const TiXmlElement& element);

    // The owner's screen corner, 0 without an owner: where the window-relative rectangle is drawn.
    double OriginX() const;
    double OriginY() const;
    // left <= x < right and top <= y < bottom.
    bool Contains(double x, double y) const { return left <= x && x < right && top <= y && y < bottom; }

    CWidgetWnd* owner = nullptr;
    bool disabled = false;      // no input, no update; still drawn
    bool hidden = false;        // not drawn; still gets input and updates
    int id = 0;
    int z = 100;
    int x = 0, y = 0, w = 0, h = 0;                    // authored, logical pixels, window-relative
    double left = 0, top = 0, right = 0, bottom = 0;  // scaled to the screen, window-relative
    bool keptByCreator = false;  // the window drops it when cleared but does not delete it

protected:
    // The screen scale: screen width / 1024 and height / 768.
    static void ScreenScale(double& sx, double& sy);
    // Sends (id, 1) through the owner, when there is one.
    void SendOwnCommand();

    // A white, blend-2 quad at z 0 with the picture's texture and texture rectangle (none without one).
    static void InitQuad(hgeQuad& quad, const CPicture* picture, uint32_t colour = 0xFFFFFFFF);
    // Corners top-left, top-right, bottom-right, bottom-left of the rectangle.
    static void SetQuadRect(hgeQuad& quad, double l, double t, double r, double b);

    // Hands a resource back to the cache and clears the pointer.
    static void ReleasePicture(CPicture*& picture);
    static void ReleaseFont(CBitmapFont*& font);
};
