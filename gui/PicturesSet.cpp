// PicturesSet.cpp: creation and destruction of sets and items, the by-id operations, the set-wide
// controls. The per-frame update, the drawing and the mouse are in PicturesSetFrame.cpp, the file loader
// in PicturesSetLoad.cpp.
#include "gui/PicturesSet.h"

#include <algorithm>
#include <cmath>

#include "gui/PictureGhosts.h"
#include "gui/PictureSequence.h"
#include "gui/PictureSetEffects.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSystem.h"

// The living sets in order of creation. The constructor enters a set and the destructor takes it
// out; the list owns none of them.
std::vector<CPicturesSet*> g_picturesSets;
CPictureGhosts* g_pictureGhosts = nullptr;

namespace {

// Null without a sound system, in which case the item simply has no click sound.
CSoundSample* ClickSample() { return g_soundSystem ? g_soundSystem->GetSample("mouse_click.ogg") : nullptr; }

void ReleaseTexture(CPicture* picture) {
    // The cache counts holders; a pack region keeps its image for the others, so every picture goes back
    // the same way.
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
}

// An item with one of these ids could not be told from the set's own fade messages in the
// listener. The Add methods refuse such an id and return 0.
bool ReservedId(int id) { return id == CPicturesSet::FadedOutId || id == CPicturesSet::FadedInId; }

// The Button and Checkbox rule: negative near corners take the position, negative far corners the
// picture's size from there. Without a picture the corners stay as they were given.
void PictureHitRect(CPictureItem& item, const CPicture* picture, int x1, int y1, int x2, int y2) {
    // One negative value is enough to replace both near corners. An item at (40.7, 20) with a 64
    // by 32 picture and all four corners -1 gets the rectangle 40, 20 to 104, 52.
    if (x1 < 0 || y1 < 0) {
        x1 = int(std::trunc(item.x));
        y1 = int(std::trunc(item.y));
    }
    // This must follow the near corners, because the size is added to their final values.
    if ((x2 < 0 || y2 < 0) && picture) {
        x2 = int(std::trunc(x1 + picture->width));
        y2 = int(std::trunc(y1 + picture->height));
    }
    item.hitX1 = x1;
    item.hitY1 = y1;
    item.hitX2 = x2;
    item.hitY2 = y2;
}

// An item that is one object drawn at one point: a picture, a scene, a particle or beam system.
CPictureItem ObjectItem(int kind, void* object, double x, double y, bool owned) {
    CPictureItem item;
    item.kind = kind;
    item.object = object;
    item.x = x;
    item.y = y;
    item.ownsObject = owned ? 1 : 0;
    return item;
}

}  // namespace

// The kinds whose object is a CPicture. SetItemPicture relies on this, so a kind with another type
// of object must not be added here.
bool IsPictureKind(int kind) {
    return kind == PIK_Texture || kind == PIK_Button || kind == PIK_Checkbox || kind == PIK_Slider;
}

// ---------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------

CPicturesSet::CPicturesSet(CMessage* messageListener, int zOrder) : listener(messageListener) {
    // Both fields are set before the set joins the window, which is thus handed a finished z. An
    // order of 0 stands for 100.
    z = zOrder ? zOrder : 100;
    keptByCreator = true;
    // With no current window the set joins none, but it is still entered in the list below.
    if (g_widgetManager && g_widgetManager->current) g_widgetManager->current->AddWidget(this);
    g_picturesSets.push_back(this);
}

CPicturesSet::~CPicturesSet() {
    // The items are given back first, while the set is still whole and listed.
    Clear();
    g_picturesSets.erase(std::remove(g_picturesSets.begin(), g_picturesSets.end(), this), g_picturesSets.end());
    // The widget base leaves the window the set joined (its owner), whichever window is current now.
}

// ---------------------------------------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------------------------------------

CPictureItem& CPicturesSet::Append(CPictureItem item, int id, int zOrder) {
    // Id 0 asks for an automatic id, counted downwards. A z of 0 repeats the last one used, so
    // items added with 5, 0, 7, 0 get 5, 5, 7, 7.
    if (id == 0) id = nextAutoId--;
    if (zOrder == 0) zOrder = lastZ;
    lastZ = zOrder;
    item.id = id;
    item.z = zOrder;
    // The item goes to the end whatever its z; SortByZ puts the list in order. Adding can move the
    // whole vector, so pointers from FindItem do not survive it.
    items.push_back(std::move(item));
    return items.back();
}

// The picture stays the caller's unless SetItemAutoRemove hands it to the set. The returned id
// matters when 0 was passed, as it is then the one way to address the item.
int CPicturesSet::AddPicture(CPicture* picture, int id, double x, double y, int zOrder) {
    if (ReservedId(id)) return 0;
    return Append(ObjectItem(PIK_Texture, picture, x, y, false), id, zOrder).id;
}

int CPicturesSet::AddScene(CScenePlayer* player, int id, double x, double y, int zOrder) {
    if (ReservedId(id)) return 0;
    return Append(ObjectItem(PIK_Scn, player, x, y, false), id, zOrder).id;
}

// The set takes the system over and deletes it in FreeItem. When the id is refused the system
// remains with the caller.
int CPicturesSet::AddParticleSystem(CParticleSystem* system, int id, double x, double y, int zOrder) {
    if (ReservedId(id)) return 0;
    return Append(ObjectItem(PIK_Ps, system, x, y, true), id, zOrder).id;
}

// Ownership passes to the set as with a particle system.
int CPicturesSet::AddBeamSystem(CBeamSystem* system, int id, double x, double y, int zOrder) {
    if (ReservedId(id)) return 0;
    return Append(ObjectItem(PIK_Psb, system, x, y, true), id, zOrder).id;
}

int CPicturesSet::AddText(CBitmapFont* font, const char* text, int id, double x1, double y1, double x2, double y2,
                          int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Text;
    item.object = font;
    // A null text leaves hasText at 0. SetItemText then skips the item, and ReplaceItemText is the
    // call that can still give it a text.
    if (text) {
        item.text = text;
        item.hasText = 1;
    }
    item.x = x1;
    item.y = y1;
    item.x2 = x2;
    item.y2 = y2;
    return Append(std::move(item), id, zOrder).id;
}

int CPicturesSet::AddMask(double maskAlpha, int id, int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Mask;
    item.alpha = maskAlpha;
    // The animation gets the same level, so that a later fade starts from it.
    item.anim.value = maskAlpha;
    return Append(std::move(item), id, zOrder).id;
}

// The normal picture is the object; disabled, glow and title go into picture2, picture3 and
// picture4. FreeItem releases by these places, so they must agree with it.
int CPicturesSet::AddButton(double x, double y, CPicture* picture, int id, CPicture* glow, CPicture* title,
                            double titleX, double titleY, CPicture* disabled, int hitX1, int hitY1, int hitX2,
                            int hitY2, int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Button;
    item.object = picture;
    item.picture2 = disabled;
    item.picture3 = glow;
    item.picture4 = title;
    item.x = x;
    item.y = y;
    // Both title coordinates must be non-zero to count: (30, 0) falls back to the button's own
    // position.
    const bool titled = titleX != 0 && titleY != 0;
    item.x2 = titled ? titleX : x;
    item.y2 = titled ? titleY : y;
    PictureHitRect(item, picture, hitX1, hitY1, hitX2, hitY2);
    // The same rate as SetItemGlowSpeed with 0.5, since that call stores the reciprocal.
    item.glowRate = 2.0;
    item.clickSound = ClickSample();
    return Append(std::move(item), id, zOrder).id;
}

// There is no picture to measure, so the corners are stored as given and negative ones have no
// special meaning here.
int CPicturesSet::AddTouch(int id, int hitX1, int hitY1, int hitX2, int hitY2) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Touch;
    item.hitX1 = hitX1;
    item.hitY1 = hitY1;
    item.hitX2 = hitX2;
    item.hitY2 = hitY2;
    item.clickSound = ClickSample();
    // A touch area takes the current z without setting it.
    const int keptZ = lastZ;
    const int newId = Append(std::move(item), id, lastZ).id;
    lastZ = keptZ;
    return newId;
}

int CPicturesSet::AddCheckbox(double x, double y, CPicture* checkedPicture, int id, CPicture* uncheckedPicture,
                              int hitX1, int hitY1, int hitX2, int hitY2, int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Checkbox;
    item.object = checkedPicture;
    item.picture2 = uncheckedPicture;
    item.x = x;
    item.y = y;
    // The checked picture alone sizes the hit area, even while the unchecked one is showing.
    PictureHitRect(item, checkedPicture, hitX1, hitY1, hitX2, hitY2);
    // A new checkbox starts ticked.
    item.checked = 1;
    item.clickSound = ClickSample();
    return Append(std::move(item), id, zOrder).id;
}

// The slider reuses general fields: picture4 is the knob, x2 and y2 its offset, and glowLevel
// carries the side margin. Its position is kept in angle.
int CPicturesSet::AddSlider(double x, double y, CPicture* bar, double knobOffsetX, double knobOffsetY,
                            CPicture* knob, int sideMargin, int id, int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Slider;
    item.object = bar;
    item.picture4 = knob;
    item.x = x;
    item.y = y;
    item.x2 = knobOffsetX;
    item.y2 = knobOffsetY;
    item.glowLevel = sideMargin;
    // The hit area reaches 10 beyond the bar on each side: a 200 by 20 bar at (100, 50) gets 90,
    // 40 to 310, 80. Without a bar it is a 20 by 20 square around the point.
    const double w = bar ? bar->width : 0, h = bar ? bar->height : 0;
    item.hitX1 = int(std::trunc(x - 10));
    item.hitY1 = int(std::trunc(y - 10));
    item.hitX2 = int(std::trunc(x + w + 10));
    item.hitY2 = int(std::trunc(y + h + 10));
    return Append(std::move(item), id, zOrder).id;
}

// The set owns the sequence and its frames without ownsObject being set; FreeItem treats this kind
// apart.
int CPicturesSet::AddSequence(CPictureSequence* sequence, int id, double x, double y, int zOrder) {
    if (ReservedId(id)) return 0;
    CPictureItem item;
    item.kind = PIK_Sequence;
    item.object = sequence;
    item.x = x;
    item.y = y;
    return Append(std::move(item), id, zOrder).id;
}

int CPicturesSet::AddGhost(int ghostIndex, int id, double x, double y, int zOrder) {
    // The index is checked before the ghosts are asked about it. A return of 0 means that nothing
    // was added.
    if (ReservedId(id) || ghostIndex < 0 || ghostIndex > 2 || !g_pictureGhosts ||
        !g_pictureGhosts->HasGhost(ghostIndex))
        return 0;
    CPictureItem item;
    item.kind = PIK_Ghost;
    item.ghostIndex = ghostIndex;
    item.x = x;
    item.y = y;
    const int newId = Append(std::move(item), id, zOrder).id;
    // The item stores just an index, and the ghost itself belongs to g_pictureGhosts. It is put
    // into its idle state once the item is in place.
    g_pictureGhosts->SetIdle(ghostIndex);
    return newId;
}

// ---------------------------------------------------------------------------------------------------------
// By id
// ---------------------------------------------------------------------------------------------------------

CPictureItem* CPicturesSet::FindItem(int id) {
    // Ids are not forced to be unique; the first match in list order wins. The pointer holds until
    // items are next added, removed or sorted.
    for (CPictureItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

CPicture* CPicturesSet::GetItemObject(int id) {
    CPictureItem* item = FindItem(id);
    return item ? item->Picture() : nullptr;
}

namespace {

// Applies the change to each item with the id, so a group sharing one id can be driven together,
// while the getters answer from the first. An unknown id does nothing. The change must not add or
// remove items, as that would break the running loop.
template <class Items, class Change>
void ForId(Items& items, int id, Change change) {
    for (CPictureItem& item : items)
        if (item.id == id) change(item);
}

}  // namespace

void CPicturesSet::SetItemActive(int id, bool on) { ForId(items, id, [&](CPictureItem& i) { i.active = on; }); }
void CPicturesSet::SetItemChecked(int id, bool on) { ForId(items, id, [&](CPictureItem& i) { i.checked = on; }); }

// A missing item reads as unticked, so dialogs may leave a checkbox out.
bool CPicturesSet::IsItemChecked(int id) {
    const CPictureItem* item = FindItem(id);
    return item && item->checked;
}

// For a slider this is the knob's position from 0 to 1; the options dialog sets and reads its
// volumes this way. No range is enforced.
void CPicturesSet::SetItemAngle(int id, double value) { ForId(items, id, [&](CPictureItem& i) { i.angle = value; }); }

double CPicturesSet::GetItemAngle(int id) {
    const CPictureItem* item = FindItem(id);
    return item ? item->angle : 0.0;
}

void CPicturesSet::SetItemScale(int id, double value) { ForId(items, id, [&](CPictureItem& i) { i.scale = value; }); }

void CPicturesSet::SetItemAlpha(int id, double value) {
    ForId(items, id, [&](CPictureItem& i) {
        // Both copies are needed: fades start from the animation's value, so with alpha alone
        // changed the next one would begin at the old level.
        i.alpha = value;
        i.anim.value = value;
    });
}

double CPicturesSet::GetItemAlpha(int id) {
    const CPictureItem* item = FindItem(id);
    return item ? item->alpha : 0.0;
}

void CPicturesSet::SetItemAdditive(int id, bool on) { ForId(items, id, [&](CPictureItem& i) { i.additive = on; }); }
// From here on FreeItem disposes of the object. A picture is then released to the cache, so one
// holder must have been counted for this item.
void CPicturesSet::SetItemAutoRemove(int id) { ForId(items, id, [&](CPictureItem& i) { i.ownsObject = 1; }); }

// The kind test keeps a picture from replacing a font, scene or effect object. The former picture
// is not released here, and the hit rectangle keeps its size.
void CPicturesSet::SetItemPicture(int id, CPicture* picture) {
    ForId(items, id, [&](CPictureItem& i) {
        if (IsPictureKind(i.kind)) i.object = picture;
    });
}

void CPicturesSet::SetItemClickSound(int id, CSoundSample* sample) {
    ForId(items, id, [&](CPictureItem& i) { i.clickSound = sample; });
}

void CPicturesSet::SetItemGlowSpeed(int id, double speed) {
    // The speed is a time and is stored as its reciprocal: 0.25 becomes a rate of 4. A speed of 0
    // gives rate 0 instead of a division by zero.
    ForId(items, id, [&](CPictureItem& i) { i.glowRate = speed != 0 ? 1.0 / speed : 0.0; });
}

void CPicturesSet::SetItemClipRect(int id, double xFrom, double xTo, double yFrom, double yTo) {
    ForId(items, id, [&](CPictureItem& i) {
        i.clipOn = 1;
        i.clipXFrom = xFrom;
        i.clipXTo = xTo;
        i.clipYFrom = yFrom;
        i.clipYTo = yTo;
    });
}

// The two times are measured on the set's shiftTime; ItemOffset works out the displacement. Zero
// in both sx and sy means no shift.
void CPicturesSet::SetItemShift(int id, double sx, double sy, double time1, double time2) {
    ForId(items, id, [&](CPictureItem& i) {
        i.shiftX = sx;
        i.shiftY = sy;
        i.shiftTime1 = time1;
        i.shiftTime2 = time2;
    });
}

void CPicturesSet::SetItemPosition(int id, double x, double y, double x2, double y2) {
    ForId(items, id, [&](CPictureItem& i) {
        // The distance has to be taken before x and y are overwritten.
        const double dx = x - i.x, dy = y - i.y;
        i.x = x;
        i.y = y;
        // A negative second position leaves the stored one as it is.
        if (x2 >= 0) i.x2 = x2;
        if (y2 >= 0) i.y2 = y2;
        // A Button's hit area goes along by the same distance: moving it from x 40 to 50 turns a
        // hitX1 of 40 into 50.
        if (i.kind == PIK_Button) {
            i.hitX1 = int(std::trunc(i.hitX1 + dx));
            i.hitY1 = int(std::trunc(i.hitY1 + dy));
            i.hitX2 = int(std::trunc(i.hitX2 + dx));
            i.hitY2 = int(std::trunc(i.hitY2 + dy));
            i.x2 += dx;
            i.y2 += dy;
        }
    });
}

// Changes items that already have a text and skips the rest; null becomes an empty text that still
// counts as one.
void CPicturesSet::SetItemText(int id, const char* text) {
    ForId(items, id, [&](CPictureItem& i) {
        if (i.hasText) i.text = text ? text : "";
    });
}

void CPicturesSet::ReplaceItemText(int id, const char* text) {
    ForId(items, id, [&](CPictureItem& i) {
        if (i.kind != PIK_Text) return;
        // Unlike SetItemText, this can switch the text on and off. After a null, SetItemText
        // ignores the item until a text is given here again.
        i.hasText = text != nullptr;
        i.text = text ? text : "";
    });
}

void CPicturesSet::FadeInItem(int id, double seconds) { ForId(items, id, [&](CPictureItem& i) { i.anim.FadeIn(seconds); }); }
void CPicturesSet::FadeOutItem(int id, double seconds) { ForId(items, id, [&](CPictureItem& i) { i.anim.FadeOut(seconds); }); }

// Has no effect while a swing is already running; a fade ends the swing and so lets a new one
// start.
void CPicturesSet::SetItemFlash(int id, double period, double from, double to) {
    ForId(items, id, [&](CPictureItem& i) { i.anim.StartPingPong(period, from, to); });
}

void CPicturesSet::SetItemMoveRange(int id, double periodX, double minX, double maxX, double periodY, double minY,
                                    double maxY, double currentX, double currentY) {
    ForId(items, id, [&](CPictureItem& i) {
        i.anim.StartLinearLoop(periodX, minX, maxX, periodY, minY, maxY, currentX, currentY);
    });
}

void CPicturesSet::SetItemOscillation(int id, double periodX, double amplitudeX, double periodY, double amplitudeY) {
    ForId(items, id, [&](CPictureItem& i) { i.anim.StartWobble(periodX, amplitudeX, periodY, amplitudeY); });
}

void CPicturesSet::SetItemRotating(int id, double period) { ForId(items, id, [&](CPictureItem& i) { i.anim.StartSpin(period); }); }

void CPicturesSet::FireItemEffect(int id) {
    // No kind is tested: this relies on Particles() and Beam() giving null for an item of another
    // kind, which the effect calls then ignore.
    ForId(items, id, [&](CPictureItem& i) {
        PictureSetFx::FireParticles(i.Particles());
        PictureSetFx::FireBeam(i.Beam());
    });
}

void CPicturesSet::StopItemEffect(int id) {
    ForId(items, id, [&](CPictureItem& i) {
        PictureSetFx::StopParticles(i.Particles());
        PictureSetFx::StopBeam(i.Beam());
    });
}

void CPicturesSet::ItemOffset(const CPictureItem& item, double& ox, double& oy) const {
    // Zeroed first because GetOffset leaves its outputs untouched when no motion runs.
    ox = oy = 0;
    item.anim.GetOffset(ox, oy);
    if (item.shiftX == 0 && item.shiftY == 0) return;
    const double span = item.shiftTime2 - item.shiftTime1;
    // Equal times: the item jumps into place at that time instead of dividing by zero.
    double d = span != 0 ? (shiftTime - item.shiftTime1) / span : (shiftTime >= item.shiftTime1 ? 1.0 : 0.0);
    // Before the first time the item stays at its full shift, and after the second it stays in
    // place.
    d = std::clamp(d, 0.0, 1.0);
    // The square makes the item arrive slowly. A shift of 200 between times 0 and 1 leaves 200 at
    // 0, 50 at 0.5 (0.25 of it) and 0 at 1.
    const double k = (1 - d) * (1 - d);
    ox += item.shiftX * k;
    oy += item.shiftY * k;
}

// Items without a shift are passed over, even if the id matches. On false the outputs are
// untouched; on true they include the item's own motion as well as the shift.
bool CPicturesSet::GetItemShiftOffset(int id, double& x, double& y) {
    for (const CPictureItem& item : items) {
        if (item.id != id || (item.shiftX == 0 && item.shiftY == 0)) continue;
        ItemOffset(item, x, y);
        return true;
    }
    return false;
}

// The two flags are independent: holdsResource covers a font or effect description taken from the
// cache, ownsObject the object itself. Both are cleared on the way, so a second call would release
// nothing twice.
void CPicturesSet::FreeItem(CPictureItem& item) {
    // A Sequence object is always the set's. Its frames go back with it: once it is deleted nobody else
    // could hand them back.
    if (item.kind == PIK_Sequence) {
        if (CPictureSequence* sequence = item.Sequence()) {
            sequence->FreeFrames();
            delete sequence;
        }
        item.object = nullptr;
        return;
    }
    // Kept in a local, since the flag is cleared before the particle and beam cases need it to
    // decide whether the description goes back.
    const bool held = item.holdsResource != 0;
    item.holdsResource = 0;
    // The font goes back even when the item does not own its object, so this stands before the
    // ownership test.
    if (held && item.kind == PIK_Text && g_resources) g_resources->ReleaseFont(item.Font());
    if (!item.ownsObject) return;
    switch (item.kind) {
    case PIK_Texture: ReleaseTexture(item.Picture()); break;
    case PIK_Scn: PictureSetFx::DeleteScenePlayer(item.Scene()); break;
    case PIK_Ps: PictureSetFx::DeleteParticles(item.Particles(), held); break;
    case PIK_Psb: PictureSetFx::DeleteBeam(item.Beam(), held); break;
    // Owning a text item concerns its string; the font was dealt with above.
    case PIK_Text: item.text.clear(); item.hasText = 0; break;
    case PIK_Button:
        ReleaseTexture(item.Picture());
        ReleaseTexture(item.picture2);
        ReleaseTexture(item.picture3);
        ReleaseTexture(item.picture4);
        break;
    case PIK_Checkbox:
        ReleaseTexture(item.Picture());
        ReleaseTexture(item.picture2);
        break;
    case PIK_Slider:
        ReleaseTexture(item.Picture());
        ReleaseTexture(item.picture4);
        break;
    default: break;
    }
    // Cleared so that no pointer to a released picture or deleted object remains in the item.
    item.object = nullptr;
    item.picture2 = item.picture3 = item.picture4 = nullptr;
    item.ownsObject = 0;
}

void CPicturesSet::RemoveItem(int id) {
    // Takes the first item with the id; others sharing it stay.
    auto it = std::find_if(items.begin(), items.end(), [&](const CPictureItem& i) { return i.id == id; });
    if (it == items.end()) return;
    // One free routine for removal and clearing, so a removed item never leaks what a cleared one frees.
    FreeItem(*it);
    // Freeing had to come first, as the item is gone after this. Later items move up, so pointers
    // into the list become invalid.
    items.erase(it);
}

// The automatic id counter and the last z are not reset, so items added afterwards do not reuse
// earlier automatic ids.
void CPicturesSet::Clear() {
    for (CPictureItem& item : items) FreeItem(item);
    items.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The whole set
// ---------------------------------------------------------------------------------------------------------

void CPicturesSet::Show(double seconds) {
    // A negative time stands for the set's own, which may itself be 0 and then takes the immediate
    // path below.
    if (seconds < 0) seconds = fadeInTime;
    hideReported_ = 0;
    // Shown again after being hidden: the pointer has been elsewhere meanwhile; the next move lights the
    // button it is over.
    if (alpha == 0)
        for (CPictureItem& item : items)
            if (item.kind == PIK_Button) item.hovered = 0;
    if (seconds == 0) {
        // Alpha and the animation's value are set together and a running fade is cancelled;
        // otherwise the next update would carry on with the old level.
        alpha = 1.0;
        anim.value = 1.0;
        anim.fadingIn = anim.fadingOut = 0;
        return;
    }
    // The fade continues from the current level, so a set caught halfway through hiding turns back
    // without a jump.
    anim.FadeIn(seconds);
}

void CPicturesSet::Hide(double seconds) {
    // The same convention as in Show, with the fade-out time.
    if (seconds < 0) seconds = fadeOutTime;
    if (seconds == 0) {
        hideReported_ = 0;
        // Invisible at once, with no fade left running to change the level again.
        alpha = 0;
        anim.value = 0;
        anim.fadingIn = anim.fadingOut = 0;
        return;
    }
    // Already invisible: the fade ends at once, and the owner waiting for 10000 must still hear it.
    hideReported_ = alpha == 0 ? 1 : 0;
    anim.FadeOut(seconds);
}

void CPicturesSet::SetOrigin(double x, double y) {
    originX = x;
    originY = y;
}

// The shift time is not reset, so the movement goes on from wherever it stands. Call
// SetShiftState(false) first to begin from the start. A length of 0 or less keeps the former one.
void CPicturesSet::StartShiftIn(double length) {
    shiftRunning = 1;
    shiftReversing = 0;
    if (length > 0) shiftLength = length;
}

// The time is left alone here too, so a shift-in broken off midway reverses from that point.
void CPicturesSet::StartShiftOut() {
    shiftRunning = 1;
    shiftReversing = 1;
}

void CPicturesSet::SetShiftState(bool atEnd, double length) {
    // The length must be stored before the end is worked out from it: with atEnd and a length of
    // 2, shiftTime becomes 2.
    if (length > 0) shiftLength = length;
    // Any running shift stops, leaving the items where the new time puts them.
    shiftRunning = 0;
    shiftTime = atEnd ? shiftLength : 0;
}

void CPicturesSet::SortByZ() {
    // Stable, so items with equal z keep the order in which they were added; those added with z 0
    // share the previous z and depend on that. Items change places, so pointers from FindItem must
    // be fetched again.
    std::stable_sort(items.begin(), items.end(),
                     [](const CPictureItem& a, const CPictureItem& b) { return a.z < b.z; });
}
