// ScreenFrame.cpp: the game's cursor and the letterbox margins.
#include "runtime/ScreenFrame.h"

#include "engine/hge.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"

namespace {

// Drawing here uses logical coordinates. The letterbox lies outside this rectangle, at negative
// positions or past 1024 and 768.
constexpr double LogicalWidth = 1024.0;
constexpr double LogicalHeight = 768.0;

const char* const CursorName = "graph\\cursor.png";
const char* const SidePattern1Name = "graph\\iface\\IFACE_side_pattern_01.png";
const char* const SidePattern2Name = "graph\\iface\\IFACE_side_pattern_02.png";

// The opaque white colour leaves the picture's own colours unchanged.
void SetVertex(hgeVertex& v, double x, double y, float u, float t) {
    v.x = float(x);
    v.y = float(y);
    v.z = 0.0f;
    v.col = 0xFFFFFFFFu;
    v.tx = u;
    v.ty = t;
}

// One full-height strip of a pattern: xLeftEdge is where the picture's left texture edge lands, so a strip
// whose left edge lies right of its other edge shows the picture mirrored.
void DrawStrip(const CPicture& pic, double xLeftEdge, double xRightEdge) {
    // The left strip of pattern 1 runs from -w1 to 0 and is drawn as it is. The right one is
    // passed as 1024 + w1 to 1024, so the positions are sorted and the texture edges swapped. The
    // same texture edge then touches the screen on both sides.
    const bool mirrored = xLeftEdge > xRightEdge;
    const double x0 = mirrored ? xRightEdge : xLeftEdge;
    const double x1 = mirrored ? xLeftEdge : xRightEdge;
    const float u0 = mirrored ? pic.texRight : pic.texLeft;
    const float u1 = mirrored ? pic.texLeft : pic.texRight;
    hgeQuad q;
    q.tex = pic.texture;
    q.blend = BLEND_DEFAULT;
    SetVertex(q.v[0], x0, 0.0, u0, pic.texTop);
    SetVertex(q.v[1], x1, 0.0, u1, pic.texTop);
    SetVertex(q.v[2], x1, LogicalHeight, u1, pic.texBottom);
    SetVertex(q.v[3], x0, LogicalHeight, u0, pic.texBottom);
    g_hge->Gfx_RenderQuad(&q);
}

// Clearing the caller's pointer makes a second call harmless. Once the cache is gone the pointer
// is only dropped, since there is nobody left to give the holder back to.
void Release(CPicture*& picture) {
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
    picture = nullptr;
}

}  // namespace

CScreenFrame::~CScreenFrame() {
    Release(cursor);
    Release(sidePattern1);
    Release(sidePattern2);
}

// May be called again: the old holders are given back first, so the cache's reference counts do
// not grow with each call.
bool CScreenFrame::Init() {
    Release(cursor);
    Release(sidePattern1);
    Release(sidePattern2);
    if (g_resources) {
        cursor = g_resources->GetTexture(CursorName, false);
        sidePattern1 = g_resources->GetTexture(SidePattern1Name, false);
        sidePattern2 = g_resources->GetTexture(SidePattern2Name, false);
    }
    baseCursorW = 42;
    baseCursorH = 55;
    baseHotX = 8;
    baseHotY = 0;
    // Needs the base sizes set just above. The cursor sync that follows needs the load result,
    // because the system cursor stays visible when the picture is missing.
    Relayout();
    SyncSystemCursor();
    return cursor && sidePattern1 && sidePattern2;
}

void CScreenFrame::Relayout() {
    double sx = 1.0, sy = 1.0;
    CSettings::GetScreenScale(sx, sy);
    // Scaled from the base size, not from the current one, so repeated mode changes do not add up
    // rounding losses. The cast cuts the fraction: at scale 1.25 the size 42 x 55 becomes 52 x 68.
    cursorW = int(baseCursorW * sx);
    cursorH = int(baseCursorH * sy);
    hotX = int(baseHotX * sx);
    hotY = int(baseHotY * sy);
}

void CScreenFrame::SyncSystemCursor() {
    const bool custom = g_settings ? g_settings->customCursor : true;
    g_hge->System_SetStateBool(HGE_HIDEMOUSE, custom && cursor);
}

void CScreenFrame::UpdateMouse(float dt) {
    mouseOver = g_hge->Input_IsMouseOver();
    if (!mouseOver) return;
    float x = 0, y = 0;
    g_hge->Input_GetMousePos(&x, &y);
    CSettings::ScreenToVirtual(x, y);
    mouseX = x;
    mouseY = y;
}

void CScreenFrame::Render() {
    const bool custom = g_settings ? g_settings->customCursor : true;
    if (custom && cursor && mouseOver) DrawCursor(mouseX, mouseY);

    // The sign selects the layout: positive is the width of each side margin, negative the height
    // of each bar, and zero draws nothing.
    const int margin = g_hge->Gfx_GetWideScreenMargin();
    if (margin > 0) {
        sideMargin = margin;
        DrawSidePatterns();
    } else if (margin < 0) {
        DrawBlackBars(-margin);
    }
}

void CScreenFrame::DrawCursor(double x, double y) {
    if (!cursor) return;
    // Shifts the picture so that its hot spot, not its corner, lies on the mouse point.
    const double x0 = x - hotX, y0 = y - hotY;
    hgeQuad q;
    q.tex = cursor->texture;
    q.blend = BLEND_DEFAULT;
    SetVertex(q.v[0], x0, y0, cursor->texLeft, cursor->texTop);
    SetVertex(q.v[1], x0 + cursorW, y0, cursor->texRight, cursor->texTop);
    SetVertex(q.v[2], x0 + cursorW, y0 + cursorH, cursor->texRight, cursor->texBottom);
    SetVertex(q.v[3], x0, y0 + cursorH, cursor->texLeft, cursor->texBottom);
    g_hge->Gfx_RenderQuad(&q);
}

// Pattern 1 sits against the logical screen on each side; pattern 2 is tiled outward from it until the
// margin is covered. The left row starts 1 pixel, the right row 2 pixels inside pattern 1.
void CScreenFrame::DrawSidePatterns() {
    if (!sidePattern1 || !sidePattern2) return;
    double w1 = 0, w2 = 0, h = 0;
    sidePattern1->GetSize(w1, h);
    sidePattern2->GetSize(w2, h);
    const double m = sideMargin;

    DrawStrip(*sidePattern1, -w1, 0.0);
    int tiles = 0;
    // One tile more than fits whole. With m = 171, w1 = 64 and w2 = 50 it is int(2.14 + 1), so 3
    // tiles. The test on w2 prevents a division by zero.
    if (w1 < m && w2 > 0.0) tiles = int((m - w1) / w2 + 1.0);
    for (int i = 0; i < tiles; ++i) {
        // With w1 = 64 and w2 = 50, tile 0 covers -113 to -63 and tile 1 covers -163 to -113.
        DrawStrip(*sidePattern2, 1.0 - w1 - (i + 1) * w2, 1.0 - w1 - i * w2);
    }
    DrawStrip(*sidePattern1, LogicalWidth + w1, LogicalWidth);
    for (int i = 0; i < tiles; ++i) {
        // The larger x goes first, which mirrors the tile. With the same widths, tile 0 covers
        // 1086 to 1136.
        DrawStrip(*sidePattern2, LogicalWidth + w1 - 2.0 + (i + 1) * w2, LogicalWidth + w1 - 2.0 + i * w2);
    }
}

void CScreenFrame::DrawBlackBars(int height) {
    // For a height of 96 the bars cover -96 to 0 and 768 to 864.
    DrawRect(0.0, -height, LogicalWidth, height, 0xFF000000u);
    DrawRect(0.0, LogicalHeight, LogicalWidth, height, 0xFF000000u);
}
