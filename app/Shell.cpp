// Shell.cpp: start-up, the engine callbacks and shut-down, in the game's fixed orders.
//
// The shell stands on top of every layer: it creates the services of runtime/, the widget manager of gui/
// and the application object whose screens come from gui/ and city/. Every singleton is created, called
// once per frame and deleted at its place here. Each pointer is cleared right after its object is deleted,
// since the focus callbacks stay installed to the end.
#include "app/Shell.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/PellickApp.h"
#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "gui/WidgetManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ResourcePath.h"
#include "platform/Video.h"
#include "runtime/DataPack.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/RenderList.h"
#include "runtime/ResourceCache.h"
#include "runtime/ScreenFrame.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "runtime/UpdatingObjectList.h"

bool IsWindowedModeAvailableFor(int desktopWidth, int desktopHeight) {
    return desktopWidth > 1024 && desktopHeight > 768;
}

namespace {

// Windowed mode needs a desktop larger than the logical screen in both directions.
void CheckWindowedModeAvailable() {
    plat::DisplayMode desktop;
    plat::IVideo* video = plat::Video();
    if (video->Init() && video->GetDesktopMode(desktop)) {
        if (!IsWindowedModeAvailableFor(desktop.width, desktop.height)) g_windowedModeAvailable = false;
    }
}

// The first file the game reads: where it is found loose, loose files can stand in for the pack.
const char kFirstResource[] = "dialogs\\logogui.txt";

// Without the pack and without loose files the game would show an empty screen; the player is told
// which file is missing and where it was looked for. The game goes on: it has nothing else to do.
void ReportMissingData() {
    const std::string folder = plat::ProgramFolder();
    if (!plat::ResolveResourcePath(folder, kFirstResource).empty()) return;
    const std::string text = "The game's data file \"data.bin\" was not found in " + folder +
                             " (and no loose data files are there either).";
    plat::ShowMessageBox(text.c_str(), "Quillmoor3", plat::MB_ICONERROR);
}

// Deletes one singleton and clears its pointer at once: the focus callbacks may still read it.
template <class T>
void Drop(T*& object) {
    delete object;
    object = nullptr;
}

// The shut-down order, for the normal end and for a failed start-up alike: each step runs only for what
// was created, so the failure path (settings and engine only) takes the same road.
void ShutDown() {
    if (g_hge) {
        g_hge->System_SetStateFunc(HGE_FRAMEFUNC, nullptr);
        g_hge->System_SetStateFunc(HGE_RENDERFUNC, nullptr);
        g_hge->System_SetStateFunc(HGE_GFXRESTOREFUNC, nullptr);
    }
    if (g_widgetManager) g_widgetManager->CloseAll();
    Drop(g_widgetManager);
    Drop(g_screenFrame);
    if (g_profiles) {
        // Also with every profile deleted, so deleted players stay deleted; Save writes nothing when there
        // was never a file nor a profile.
        g_profiles->Save();
        g_profiles->Clear();
    }
    Drop(g_profiles);
    if (g_soundSystem) g_soundSystem->Shutdown();
    Drop(g_soundSystem);
    Drop(g_app);
    Drop(g_renderList);
    if (g_updatingObjects) g_updatingObjects->Clear();
    Drop(g_updatingObjects);
    Drop(g_resources);
    g_requestVideoMode = nullptr;
    Drop(g_settings);
    if (g_hge) {
        g_hge->System_Shutdown();
        g_hge->Release();
        g_hge = nullptr;
    }
}

// The two start-up failures: the player is told, whatever was created goes, and the program ends with 0.
int StartUpFailed(const char* text, const char* caption) {
    plat::ShowMessageBox(text, caption, plat::MB_ICONERROR);
    ShutDown();
    return 0;
}

}  // namespace

int QuillmoorMain() {
    // 0. A display to show the game on. Without one the game would run unseen for ever.
    if (!plat::Video()->Init()) {
        std::fprintf(stderr, "Quillmoor3: No display. Tried: %s\n", plat::Video()->InitError().c_str());
        return 1;
    }

    // 1. Small desktops run full screen only.
    CheckWindowedModeAvailable();

    // 2. The engine.
    g_hge = hgeCreate(HGE_VERSION);
    if (!g_hge) return StartUpFailed("Cannot initialize system", "Quillmoor3");

    // 3. Engine states.
    g_hge->System_SetStateString(HGE_INIFILE, "settings\\pellickhge.ini");
    g_hge->System_SetStateString(HGE_LOGFILE, "Quillmoor3.log");
    g_hge->System_SetStateString(HGE_ICON, "101");
    g_hge->System_SetStateString(HGE_TITLE, "Quillmoor 3");
    g_hge->System_SetStateBool(HGE_SHOWSPLASH, false);
    g_hge->System_SetStateBool(HGE_USESOUND, false);
    g_hge->System_SetStateBool(HGE_ZBUFFER, true);
    g_hge->System_SetStateBool(HGE_DEPTHTEST, false);
    g_hge->System_SetStateInt(HGE_FPS, HGEFPS_VSYNC);

    // 4. Settings: loaded, saved back at once; they set the screen states.
    g_settings = new CSettings;
    g_settings->Load();
    g_settings->Save();
    g_requestVideoMode = RequestVideoModeFromEngine;
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    g_hge->System_SetStateInt(HGE_SCREENBPP, 32);
    g_hge->System_SetStateBool(HGE_TEXTUREFILTER, false);

    // 5. The window and the device.
    if (!g_hge->System_Initiate()) return StartUpFailed("Cannot initialize system, please reinstall", "Sorrelin");
    // The game's own generator is seeded from the clock as the engine's is, so no two runs deal alike.
    Game_Srand(static_cast<unsigned>(static_cast<uint64_t>(std::max(plat::Clock()->Now(), 0.0) * 1000.0)));

    // 6 - 14. The singletons, in order.
    g_renderList = new CRenderList;
    // The pack and the visual options live until the process ends: they are owned here, not deleted at
    // shut-down (a second run in one process, as in tests, replaces them).
    static std::unique_ptr<CDataPack> resourcePack;
    resourcePack = std::make_unique<CDataPack>();
    g_resourcePack = resourcePack.get();
    if (!g_resourcePack->Open()) {
        g_hge->System_Log("Error: resource pack init failure");
        ReportMissingData();
    }
    g_packRead = ReadFromResourcePack;
    g_widgetManager = new CWidgetManager;
    g_updatingObjects = new CUpdatingObjectList;
    static CVisualOptions visualOptions;
    visualOptions = CVisualOptions{};
    g_visualOptions = &visualOptions;
    g_resources = new CResourceCache;
    g_profiles = new CProfiles;
    g_profiles->Load();
    g_screenFrame = new CScreenFrame;
    g_screenFrame->Init();
    g_soundSystem = new CSoundSystem;
    if (!g_soundSystem->Init()) g_hge->System_Log("Error: sound init failure");

    // 15. Callbacks.
    g_hge->System_SetStateFunc(HGE_FRAMEFUNC, HgeFrameFunc);
    g_hge->System_SetStateFunc(HGE_RENDERFUNC, HgeRenderFunc);
    g_hge->System_SetStateFunc(HGE_GFXRESTOREFUNC, HgeGfxRestoreFunc);
    g_hge->System_SetStateFunc(HGE_FOCUSLOSTFUNC, HgeFocusLostFunc);
    g_hge->System_SetStateFunc(HGE_FOCUSGAINFUNC, HgeFocusGainFunc);

    // 16. The application object and the logo screen.
    g_app = new CPellickApp;
    g_updatingObjects->Add(&g_app->volumeSetter);
    g_app->logoGUI.Start();

    // 17. The loop, until the window closes.
    g_hge->System_Log("hge->System_Start();");
    g_hge->System_Start();

    ShutDown();
    // The resource pack and the visual options live until the process ends.
    return 0;
}

bool HgeFrameFunc() {
    const float dt = g_hge->Timer_GetDelta();

    hgeInputEvent event;
    while (g_hge->Input_GetEvent(&event)) {
        bool taken = false;
        taken = g_settings->OnKey(event);
        if (!taken) {
            g_widgetManager->OnInputEvent(event);
        }
    }

    g_updatingObjects->Update(dt);
    g_widgetManager->Update(dt);
    g_app->UpdateScreen(dt);
    g_screenFrame->UpdateMouse(dt);
    g_soundSystem->Update(dt);
    g_widgetManager->DestroyPushedWindows();
    g_settings->Apply();
    g_profiles->AddTotalTime(static_cast<double>(dt));
    g_skipRender = false;
    return false;
}

bool HgeRenderFunc() {
    // A paint while a frame is drawing (or while the city works) draws nothing.
    if (g_skipRender || g_inRender) return false;
    g_inRender = true;
    if (!g_hge->Gfx_BeginScene(0)) {
        g_inRender = false;
        return false;
    }
    g_hge->Gfx_Clear(0);
    g_renderList->DrawAll();
    g_screenFrame->Render();
    g_hge->Gfx_EndScene();
    g_inRender = false;
    return false;
}

bool HgeGfxRestoreFunc() { return true; }

bool HgeFocusLostFunc() { return false; }

bool HgeFocusGainFunc() {
    if (g_soundSystem) g_soundSystem->QueueMusicVolume();
    return false;
}
