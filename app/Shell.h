// Shell.h: the application shell, on top of every layer: QuillmoorMain (the start-up order, the engine
// loop, the shut-down order) and the five engine callbacks it installs. main() calls QuillmoorMain; tests
// call it and the callbacks directly.
#pragma once

// The whole program: start-up order, the engine loop, shut-down order. Returns the exit code (always 0).
int QuillmoorMain();

// The engine callbacks.
bool HgeFrameFunc();
bool HgeRenderFunc();
bool HgeGfxRestoreFunc();
bool HgeFocusLostFunc();
bool HgeFocusGainFunc();

// Windowed mode is offered only on a desktop larger than the logical screen in both directions.
bool IsWindowedModeAvailableFor(int desktopWidth, int desktopHeight);
