// Shell.h: the program's spine: start-up, the engine callbacks, shut-down.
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
