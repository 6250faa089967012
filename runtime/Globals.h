// Globals.h: the game's singletons, one pointer each, set and cleared by the shell (app/Shell.cpp).
// The application object itself, g_app, is the shell's own (app/PellickApp.h).
#pragma once

class HGE;
class CSettings;
class CRenderList;
class CDataPack;
class CWidgetManager;
class CUpdatingObjectList;
class CResourceCache;
class CProfiles;
class CScreenFrame;
class CSoundSystem;

struct CVisualOptions {
    bool buttonCrossFade = true;  // read by the buttons' morphs
    bool second = true;           // read by the widget windows
    bool third = true;            // read by nothing
};

extern HGE* g_hge;
extern CSettings* g_settings;
extern CRenderList* g_renderList;
extern CDataPack* g_resourcePack;
extern CWidgetManager* g_widgetManager;
extern CUpdatingObjectList* g_updatingObjects;
extern CVisualOptions* g_visualOptions;
extern CResourceCache* g_resources;
extern CProfiles* g_profiles;
extern CScreenFrame* g_screenFrame;
extern CSoundSystem* g_soundSystem;

// While set the render callback draws nothing (the city sets it while it works).
extern bool g_skipRender;
// Set while the render callback draws.
extern bool g_inRender;
