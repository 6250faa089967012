// Settings.h: the player's settings (g_settings) and the screen scale.
//
// Holds the two volumes, the video mode, full screen, wide screen and the custom cursor; reads and writes
// them in "Settings.dat" in the per-user folder (an INI file), hands them to the engine as states,
// takes the two input events that switch the display mode, and applies a changed mode once per frame.
//
// Linux differences: the path is a native UTF-8 path (plat::UserFolder() + "Settings.dat"); saving is
// atomic (temporary file renamed over the old one) and reports whether it worked; volumes read from the
// file are clamped to 0..100 so a hand-edited file cannot drive the mixer out of range.
#pragma once

#include <string>

struct hgeInputEvent;

class CSettings {
public:
    std::string path;      // full path of "Settings.dat", built by Load
    int soundVol = 99;     // percent
    int musicVol = 62;     // percent
    int videoW = 1024;     // always the logical screen
    int videoH = 768;
    bool fullscreen = true;
    bool widescreen = true;    // letterbox allowed
    bool customCursor = true;  // the game's cursor instead of the system's
    bool dirty = false;        // the display mode must be applied

    // Reads "Settings.dat" (defaults for what is missing) and sets the engine's screen states.
    bool Load();
    // Writes all seven keys; false when the file could not be written (the old file is then intact).
    bool Save();
    // Alt+Enter and the caption double click switch the mode; true when the event was taken.
    bool OnKey(const hgeInputEvent& event);
    // Applies a changed display mode; does nothing unless dirty.
    void Apply();

    void SetVolumes(int sound, int music);
    void SetVideoMode(int width, int height, bool fullscreenOn, bool widescreenOn);
    void SetCustomCursor(bool on);

    // The mode in force (the engine's state), not the stored flag.
    static bool IsFullscreen();
    // Real screen size over the 1024 x 768 logical screen; exactly 1.0 at 1024 x 768.
    static void GetScreenScale(double& x, double& y);
    // A mouse point in window pixels to logical coordinates.
    static void ScreenToVirtual(float& x, float& y);
    static void DiscardManagedResources();
};

// The engine's mode-change request (g_requestVideoMode) forwarded to g_settings.
void RequestVideoModeFromEngine(int width, int height, bool fullscreen, bool widescreen);
