// ScreenFrame.h: what lies outside the widget windows (g_screenFrame).
//
// The game's own mouse cursor, and in the wide-screen letterbox either tiled side patterns (display wider
// than 4:3) or black bars above and below (display taller than 4:3). The pictures are borrowed from the
// resource cache, one holder each, given back when the frame is deleted.
#pragma once

class CPicture;

class CScreenFrame {
public:
    CScreenFrame() = default;
    ~CScreenFrame();
    CScreenFrame(const CScreenFrame&) = delete;
    CScreenFrame& operator=(const CScreenFrame&) = delete;

    bool mouseOver = false;
    double mouseX = 0, mouseY = 0;  // logical; kept from the last frame the mouse was over the window
    int baseCursorW = 42, baseCursorH = 55;
    int baseHotX = 8, baseHotY = 0;
    int cursorW = 42, cursorH = 55, hotX = 8, hotY = 0;  // scaled by the screen scale
    CPicture* cursor = nullptr;
    CPicture* sidePattern1 = nullptr;
    CPicture* sidePattern2 = nullptr;
    int sideMargin = 0;  // the last positive margin of the engine

    // Loads the three pictures; true only when all three loaded.
    bool Init();
    void Relayout();
    // The system cursor is hidden while the game's cursor is on and loaded.
    void SyncSystemCursor();
    void UpdateMouse(float dt);
    void Render();
    void DrawCursor(double x, double y);
    void DrawSidePatterns();
    void DrawBlackBars(int height);
};
