// PicturesSet.h: a screen, dialog, HUD or menu composed of picture items (CPicturesSet, CPictureItem).
//
// A set is a widget of the current main window holding one flat list of items in drawing order: pictures,
// scenes, particle and beam effects, text, a dimming mask, buttons, invisible touch areas, check boxes,
// sliders, frame sequences and walking ghosts. It fades in and out as a whole, gives every item its own
// animation block, slides items on one shared shift timeline, and reports clicks and the ends of its fades
// to one listener (CMessage): the item's id for a click, 10000 when it has faded out, 10001 when it has
// faded in. Sets are usually built from an "ElementsList" file (Load) and driven by id.
//
// Lifetime: the set joins the main window current at its creation (its owner) and leaves that window when
// deleted; it is kept by its creator, so the window never deletes it. An owner that deletes the set from
// inside one of its messages goes through CDeferredDelete; after sending 10000 or 10001 the set touches
// nothing of itself. Only the newest live set (the last of g_picturesSets) takes mouse input, but for
// newer sets that pass the point on (passesInput) because none of their controls lies under it.
//
// Items are kept by value and may move when the list grows: hold ids, not item pointers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/PictureAnim.h"
#include "gui/Widget.h"

class CPicture;
class CBitmapFont;
class CScenePlayer;
class CParticleSystem;
class CBeamSystem;
class CPictureSequence;
class CSoundSample;
class CPicturesSet;

enum CPictureItemKind : int32_t {
    PIK_None = 0,
    PIK_Texture = 1,
    PIK_Scn = 2,
    PIK_Ps = 3,
    PIK_Psb = 4,
    PIK_Text = 5,
    PIK_Mask = 6,
    PIK_Button = 7,
    PIK_Touch = 8,
    PIK_Checkbox = 9,
    PIK_Slider = 10,
    PIK_Sequence = 11,
    PIK_Ghost = 12,
};

// The kinds whose object is a CPicture.
bool IsPictureKind(int kind);

// The receiver of a set's messages; the result is not used.
class CMessage {
public:
    virtual ~CMessage() = default;
    virtual int OnMessage(int id, CPicturesSet* source) = 0;
};

struct CPictureItem {
    uint8_t active = 1;
    uint8_t checked = 0;
    double x = 0, y = 0;
    double x2 = 0, y2 = 0;  // Text: box right/bottom; Button: title position; Slider: knob offset
    double angle = 0;       // Slider: its value 0..1
    int32_t kind = PIK_None;
    std::string text;       // Text: owned by the item
    uint8_t hasText = 0;
    int32_t id = 0;
    int32_t ghostIndex = 0;
    int32_t z = 0;
    void* object = nullptr;  // by kind; use the typed accessors below
    double alpha = 1.0;
    uint8_t ownsObject = 0;
    uint8_t holdsResource = 0;  // the font (Text) or description (Ps, Psb) came from the cache for this item
    uint8_t additive = 0;
    double scale = 1.0;
    uint8_t clipOn = 0;
    double clipXFrom = 0, clipXTo = 0, clipYFrom = 0, clipYTo = 0;
    int32_t hitX1 = 0, hitY1 = 0, hitX2 = 0, hitY2 = 0;  // both edges inclusive
    CPicture* picture2 = nullptr;  // Button: disabled look; Checkbox: unchecked look
    CPicture* picture3 = nullptr;  // Button: glow
    CPicture* picture4 = nullptr;  // Button: title; Slider: knob
    double glowLevel = 0;          // Button: glow 0..1; Slider: side margin
    uint8_t hovered = 0;
    double glowRate = 0;
    double shiftX = 0, shiftY = 0;
    double shiftTime1 = 0, shiftTime2 = 0;
    CPictureAnim anim;
    CSoundSample* clickSound = nullptr;

    CPictureItem() { anim.value = 1.0; }

    CPicture* Picture() const { return IsPictureKind(kind) ? static_cast<CPicture*>(object) : nullptr; }
    CBitmapFont* Font() const { return kind == PIK_Text ? static_cast<CBitmapFont*>(object) : nullptr; }
    CScenePlayer* Scene() const { return kind == PIK_Scn ? static_cast<CScenePlayer*>(object) : nullptr; }
    CParticleSystem* Particles() const { return kind == PIK_Ps ? static_cast<CParticleSystem*>(object) : nullptr; }
    CBeamSystem* Beam() const { return kind == PIK_Psb ? static_cast<CBeamSystem*>(object) : nullptr; }
    CPictureSequence* Sequence() const {
        return kind == PIK_Sequence ? static_cast<CPictureSequence*>(object) : nullptr;
    }
    bool Inside(double px, double py) const { return hitX1 <= px && px <= hitX2 && hitY1 <= py && py <= hitY2; }
};

class CPicturesSet : public CWidget {
public:
    // The set's own messages; items may not use these ids.
    static constexpr int FadedOutId = 10000;
    static constexpr int FadedInId = 10001;

    // Joins the current main window (z 0 means 100) and g_picturesSets.
    explicit CPicturesSet(CMessage* listener, int z = 0);
    ~CPicturesSet() override;

    // -----------------------------------------------------------------------------------------------------
    // CWidget
    // -----------------------------------------------------------------------------------------------------
    void OnDoubleClick(double x, double y) override { OnMouseDown(x, y); }
    void OnMouseDown(double x, double y) override;
    void OnMouseUp(double x, double y) override { mouseHeld = 0; }
    void OnMouseMove(double x, double y) override;
    void Update(float dt, bool active) override;
    void Render() override;

    // -----------------------------------------------------------------------------------------------------
    // Adding items: each returns the item's id, 0 when the item is refused
    // -----------------------------------------------------------------------------------------------------
    int AddPicture(CPicture* picture, int id, double x, double y, int z);
    int AddScene(CScenePlayer* player, int id, double x, double y, int z);
    int AddParticleSystem(CParticleSystem* system, int id, double x, double y, int z);
    int AddBeamSystem(CBeamSystem* system, int id, double x, double y, int z);
    // The text is copied.
    int AddText(CBitmapFont* font, const char* text, int id, double x1, double y1, double x2, double y2, int z);
    int AddMask(double alpha, int id, int z);
    int AddButton(double x, double y, CPicture* picture, int id, CPicture* glow, CPicture* title, double titleX,
                  double titleY, CPicture* disabled, int hitX1, int hitY1, int hitX2, int hitY2, int z);
    int AddTouch(int id, int hitX1, int hitY1, int hitX2, int hitY2);
    int AddCheckbox(double x, double y, CPicture* checkedPicture, int id, CPicture* uncheckedPicture, int hitX1,
                    int hitY1, int hitX2, int hitY2, int z);
    int AddSlider(double x, double y, CPicture* bar, double knobOffsetX, double knobOffsetY, CPicture* knob,
                  int sideMargin, int id, int z);
    int AddSequence(CPictureSequence* sequence, int id, double x, double y, int z);
    // Refused without walking ghosts or for an index outside 0..2.
    int AddGhost(int ghostIndex, int id, double x, double y, int z);

    // -----------------------------------------------------------------------------------------------------
    // By id: setters act on every item with the id, getters read the first
    // -----------------------------------------------------------------------------------------------------
    CPictureItem* FindItem(int id);
    // The first item's picture, for the kinds that show one; null for every other kind.
    CPicture* GetItemObject(int id);
    void SetItemActive(int id, bool active);
    void SetItemChecked(int id, bool checked);
    bool IsItemChecked(int id);
    void SetItemAngle(int id, double angle);
    double GetItemAngle(int id);
    void SetItemScale(int id, double scale);
    void SetItemAlpha(int id, double alpha);
    double GetItemAlpha(int id);
    void SetItemAdditive(int id, bool additive);
    void SetItemAutoRemove(int id);
    // Only items that show a picture take one; the old picture is not released.
    void SetItemPicture(int id, CPicture* picture);
    void SetItemClickSound(int id, CSoundSample* sample);
    void SetItemGlowSpeed(int id, double speed);
    void SetItemClipRect(int id, double xFrom, double xTo, double yFrom, double yTo);
    void SetItemShift(int id, double shiftX, double shiftY, double time1, double time2);
    // A negative x2 or y2 keeps the item's own.
    void SetItemPosition(int id, double x, double y, double x2, double y2);
    // Items that have a text take a copy of this one.
    void SetItemText(int id, const char* text);
    void ReplaceItemText(int id, const char* text);
    void FadeInItem(int id, double seconds);
    void FadeOutItem(int id, double seconds);
    void SetItemFlash(int id, double period, double from, double to);
    void SetItemMoveRange(int id, double periodX, double minX, double maxX, double periodY, double minY,
                          double maxY, double currentX, double currentY);
    void SetItemOscillation(int id, double periodX, double amplitudeX, double periodY, double amplitudeY);
    void SetItemRotating(int id, double period);
    void FireItemEffect(int id);
    void StopItemEffect(int id);
    bool GetItemShiftOffset(int id, double& x, double& y);
    // The first item with the id.
    void RemoveItem(int id);

    // -----------------------------------------------------------------------------------------------------
    // The whole set
    // -----------------------------------------------------------------------------------------------------
    // A negative time means the set's default; 0 is at once and reports nothing.
    void Show(double seconds = -1);
    void Hide(double seconds = -1);
    void SetOrigin(double x, double y);
    void StartShiftIn(double length);
    void StartShiftOut();
    void SetShiftState(bool atEnd, double length);
    void SetPostRenderCallback(void (*callback)()) { postRenderCallback = callback; }
    // Ascending z; items of equal z keep their order.
    void SortByZ();
    // Appends the items of an "ElementsList" file; false, adding nothing, when the file is missing,
    // unparsable or empty.
    bool Load(const char* fileName);
    // Frees what the items own and empties the list.
    void Clear();

    size_t ItemCount() const { return items.size(); }
    CPictureItem& ItemAt(size_t index) { return items[index]; }

    uint8_t shiftRunning = 0;
    uint8_t shiftReversing = 0;
    double shiftTime = 0;
    double shiftLength = 0;
    std::vector<CPictureItem> items;
    int32_t lastZ = 1;
    int32_t nextAutoId = -1;
    void (*postRenderCallback)() = nullptr;
    uint8_t mouseHeld = 0;
    CPictureAnim anim;
    double fadeInTime = 0.5, fadeOutTime = 0.5;
    double originX = 0, originY = 0;
    double alpha = 0;
    CMessage* listener = nullptr;
    // Presses and moves that none of this set's live controls lies under go on to the sets below it, as
    // if it were not there (a scene that leaves the menu under it usable).
    uint8_t passesInput = 0;

    // A control of this set (button, touch area, check box, slider) takes the point, in window coordinates.
    bool HoldsPoint(double windowX, double windowY) const;

    // One axis of a text item's box, set-relative: left- (or top-) aligned at `from` (0 when it is
    // negative and `to` is too), aligned to `to` when only `from` is negative, centred between the two
    // otherwise. `size` is the text's width or height at `scale`.
    static double TextEdge(double from, double to, double size, double scale);

private:
    // The id and z rules of every add; returns the appended item (valid until the next add).
    CPictureItem& Append(CPictureItem item, int id, int z);
    // Frees what one item owns (removal and clearing share it).
    static void FreeItem(CPictureItem& item);
    // The item's motion and shift offset, as drawing and GetItemShiftOffset use it.
    void ItemOffset(const CPictureItem& item, double& ox, double& oy) const;
    // Fully shown, and the newest set but for newer ones that let this point through.
    bool TakesInput(double windowX, double windowY) const;
    void Report(int id);
    // Slider geometry: the travel's left end and length, and the knob's rectangle.
    static void SliderGeometry(const CPictureItem& item, double& left, double& travel, double& knobX,
                               double& knobY, double& knobW, double& knobH);
    bool SliderHit(CPictureItem& item, double x, double y);

    uint8_t hideReported_ = 0;  // a hide asked at alpha 0 still owes its 10000
};

// Every live set, in creation order.
extern std::vector<CPicturesSet*> g_picturesSets;
