// BuildingStrip.h: the row of building icons in the city menu (CBuildingStrip, g_buildingStrip).
//
// Thirty icons 108 pixels apart in a fixed order, of which about five show in the menu's window between
// x 232 and 732; the two arrows of the city menu (items 9 left, 8 right) scroll it one slot per press and
// keep scrolling while held, and the offset eases to its target. Icons shrink and fade toward both ends.
// A built building carries a tick, a locked one (a Need not yet built) a lock; only unlocked, unbuilt
// icons fully in view can be clicked, and the city menu routes such a click to the buy menu (HitTest).
//
// The strip exists while the city menu is open; it draws from the menu's post-render callback
// (RenderBuildingStripCallback) and writes each icon's clickable rectangle into g_buildings' records.
#pragma once

class CPicture;
class CPicturesSet;

class CBuildingStrip {
public:
    static constexpr double SlotWidth = 108;
    static constexpr double MaxOffset = 2700;
    static constexpr int LeftArrowId = 9, RightArrowId = 8;
    // The vertical slide of the city menu is read from this item's shift.
    static constexpr int SlideItemId = 20;
    // Building numbers, slot 0 first.
    static const int Order[30];

    CBuildingStrip() = default;
    ~CBuildingStrip();
    CBuildingStrip(const CBuildingStrip&) = delete;
    CBuildingStrip& operator=(const CBuildingStrip&) = delete;

    // Binds the strip to the city menu (borrowed), takes its marks and shows the first free building.
    void Init(CPicturesSet* menu);
    // Jumps to the first building in strip order that can be bought, else to the last one built.
    void ScrollToFirstFree();
    void ScrollLeft();
    void ScrollRight();
    void Update(double dt);
    void Render(double yShift);
    // The building whose clickable icon holds the point (edges excluded); 0 for none.
    int HitTest(double x, double y) const;

    double offset = 0;
    double target = 0;
    double yShift = 0;
    CPicture* okMark = nullptr;
    CPicture* lockMark = nullptr;
    CPicturesSet* cityMenu = nullptr;
    double holdTime = 0;

private:
    // The mouse is held down on the city menu's arrow item.
    bool ArrowHeld(int id) const;
};

extern CBuildingStrip* g_buildingStrip;

// The city menu's post-render callback: draws g_buildingStrip, when there is one, shifted with the menu's
// vertical slide (its item 20).
void RenderBuildingStripCallback();
