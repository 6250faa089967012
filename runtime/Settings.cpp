// Settings.cpp: "Settings.dat", the mode keys and applying a changed display mode.
#include "runtime/Settings.h"

#include "engine/Device3D.h"
#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "gui/WidgetManager.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/ScreenFrame.h"
#include "runtime/SoundSystem.h"

namespace {

constexpr int LogicalWidth = 1024;
constexpr int LogicalHeight = 768;

// For example, -5 becomes 0 and 150 becomes 100.
int ClampPercent(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

}  // namespace

bool CSettings::Load() {
    // Kept in the member because Save writes to this path and refuses to run while it is empty.
    path = plat::UserFolder() + "Settings.dat";

    plat::CIniFile ini;
    ini.Load(path);
    soundVol = ClampPercent(ini.GetInt("Audio", "SoundVol", 99));
    musicVol = ClampPercent(ini.GetInt("Audio", "MusicVol", 62));
    fullscreen = ini.GetInt("Graphics", "Fullscreen", 1) != 0;
    widescreen = ini.GetInt("Graphics", "Widescreen", 1) != 0;
    customCursor = ini.GetInt("Graphics", "CustomCursor", 1) != 0;

    // The engine stores the opposite flag, so the value is inverted here, in Apply and in
    // IsFullscreen.
    g_hge->System_SetStateBool(HGE_WINDOWED, !fullscreen);
    g_hge->System_SetStateBool(HGE_WIDESCREEN, widescreen);
    // The size comes from the members. Save writes it to the file, but it is not read back here.
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, videoW);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, videoH);
    g_hge->System_SetStateInt(HGE_SCREENBPP, 32);
    return true;
}

// Other sections and keys of the file are kept as they are.
bool CSettings::Save() {
    if (path.empty()) return false;
    plat::CIniFile ini;
    ini.Load(path);
    ini.SetInt("Audio", "SoundVol", soundVol);
    ini.SetInt("Audio", "MusicVol", musicVol);
    ini.SetInt("Graphics", "VideoModeW", videoW);
    ini.SetInt("Graphics", "VideoModeH", videoH);
    ini.SetInt("Graphics", "Fullscreen", fullscreen ? 1 : 0);
    ini.SetInt("Graphics", "Widescreen", widescreen ? 1 : 0);
    ini.SetInt("Graphics", "CustomCursor", customCursor ? 1 : 0);
    return ini.Save(path);
}

// Only records the new mode. The device is reset later by Apply, which acts on the dirty flag.
bool CSettings::OnKey(const hgeInputEvent& event) {
    if (event.type == INPUT_KEYDOWN && event.key == HGEK_ENTER && (event.flags & HGEINP_ALT)) {
        // Holding the keys down must not flip the mode back and forth; the repeats are still ours.
        if (event.flags & HGEINP_REPEAT) return true;
        fullscreen = !fullscreen;
        // Without a windowed mode the flip is undone. The event still counts as taken, but nothing
        // is saved or marked dirty.
        if (!g_windowedModeAvailable && !fullscreen) {
            fullscreen = true;
            return true;
        }
    } else if (event.type == INPUT_CAPTIONDBLCLICK) {
        // Unlike Alt+Enter this does not toggle; it only leads to full screen.
        fullscreen = true;
    } else {
        return false;
    }
    Save();
    dirty = true;
    return true;
}

void CSettings::Apply() {
    if (!dirty) return;
    // Cleared before the work starts, so a mode request that arrives during the reset sets it
    // again and is handled by the next call.
    dirty = false;
    g_hge->System_SetStateBool(HGE_WIDESCREEN, widescreen);
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, videoW);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, videoH);
    // SetVideoMode stores its flag unchecked, so a windowed request is corrected here, before the
    // engine gets the state.
    if (!g_windowedModeAvailable) fullscreen = true;
    g_hge->System_SetStateBool(HGE_WINDOWED, !fullscreen);
    g_hge->System_ResetDevice();
    DiscardManagedResources();
    // The layout steps come last because the screen scale is computed from the engine's size
    // states set above.
    if (g_resources) g_resources->RescaleFonts();
    if (g_widgetManager) g_widgetManager->Relayout();
    if (g_screenFrame) g_screenFrame->Relayout();
}

// Takes effect at once but is not written to the file; that needs a call to Save. The values are
// stored as given, so the caller keeps them within 0 to 100.
void CSettings::SetVolumes(int sound, int music) {
    soundVol = sound;
    musicVol = music;
    if (g_soundSystem) g_soundSystem->ApplyVolumes();
}

// The engine is not touched until Apply runs, and the file not until Save is called.
void CSettings::SetVideoMode(int width, int height, bool fullscreenOn, bool widescreenOn) {
    videoW = width;
    videoH = height;
    fullscreen = fullscreenOn;
    widescreen = widescreenOn;
    dirty = true;
}

// Needs no device reset, so it works at once without the dirty flag.
void CSettings::SetCustomCursor(bool on) {
    customCursor = on;
    if (g_screenFrame) g_screenFrame->SyncSystemCursor();
}

bool CSettings::IsFullscreen() { return !g_hge->System_GetStateBool(HGE_WINDOWED); }

void CSettings::GetScreenScale(double& x, double& y) {
    const int w = g_hge->System_GetStateInt(HGE_SCREENWIDTH);
    const int h = g_hge->System_GetStateInt(HGE_SCREENHEIGHT);
    // The cast keeps the fraction: a width of 1280 gives 1.25, where whole-number division would
    // give 1.
    x = double(w) / LogicalWidth;
    y = double(h) / LogicalHeight;
}

void CSettings::ScreenToVirtual(float& x, float& y) { g_hge->Input_MapScreenToLogical(&x, &y); }

// After a mode change the device drops what it manages; on OpenGL there is nothing to drop, but the
// hand-over still flushes the batch and resets the engine's texture state.
void CSettings::DiscardManagedResources() {
    CDevice3D* device = nullptr;
    CVertexBuffer3D* buffer = nullptr;
    // When the hand-over is refused there is nothing to end. Once it succeeds, the end call must
    // follow even if no device was returned.
    if (!g_hge->Gfx_BeginExternalRender(&device, &buffer)) return;
    if (device) device->ResourceManagerDiscardBytes(0);
    g_hge->Gfx_EndExternalRender();
}

// A request that comes while no settings object exists is dropped. Otherwise it is only stored, so
// the mode does not change inside this call.
void RequestVideoModeFromEngine(int width, int height, bool fullscreen, bool widescreen) {
    if (g_settings) g_settings->SetVideoMode(width, height, fullscreen, widescreen);
}
