// MessageBox.cpp: SDL's simple message box, or standard error when there is nobody to see it.
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

bool g_forceHeadless = false;

bool IsHeadless() {
    if (g_forceHeadless) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

void ShowMessageBox(const char* text, const char* caption, unsigned flags) {
    text = text ? text : "";
    caption = caption ? caption : "";
    // Standard error always: a box can be hidden behind the game, or closed unread.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (!IsHeadless()) {
        Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
        if ((flags & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
        else if ((flags & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
        SDL_ShowSimpleMessageBox(kind, caption, text, nullptr);
    }
}

void SetHeadlessMessageBoxes(bool headless) { g_forceHeadless = headless; }

}  // namespace plat
