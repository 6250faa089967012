// EngineHooks.h: what the engine reads of the game, and the game's way out of the engine loop.
//
// The engine lives below the game, so what it reads of the game is handed down here as plain data and
// function pointers that the shell installs: whether windowed mode may be used at all (cleared at start-up
// on small desktops), whom to ask for a mode change when a lost device can be reset (the settings object)
// and where the resource pack is read (the pack). PostQuitMessage stands in for the Windows call of that
// name that the exit confirmation posts.
#pragma once

#include <cstdint>

// 1 at program load; cleared by the shell when the desktop is at most 1024 x 768.
extern bool g_windowedModeAvailable;

// Called by Gfx_BeginScene when a lost device can be reset: asks for (width, height, full screen,
// wide screen); the settings object applies it in a later frame through System_ResetDevice.
using VideoModeRequest = void (*)(int width, int height, bool fullscreen, bool widescreen);
extern VideoModeRequest g_requestVideoMode;

// The game's resource pack, asked first by Resource_Load for relative names: returns a malloc'd copy of
// the entry (freed with Resource_Free) and its size, or null when the pack does not hold that exact name.
using PackReadHook = void* (*)(const char* name, uint32_t* size);
extern PackReadHook g_packRead;

// The game's way out of the engine loop (the exit confirmation): the loop ends after this frame, as when
// the window is closed. Does nothing without an engine.
void PostQuitMessage(int exitCode);
