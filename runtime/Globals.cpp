/*
 * Constant initialisation gives each pointer null and both flags false before any constructor of a
 * static object runs, so early code finds null.
 */
#include "runtime/Globals.h"

HGE* g_hge = nullptr;
CSettings* g_settings = nullptr;
CRenderList* g_renderList = nullptr;
CDataPack* g_resourcePack = nullptr;
CWidgetManager* g_widgetManager = nullptr;
CUpdatingObjectList* g_updatingObjects = nullptr;
CVisualOptions* g_visualOptions = nullptr;
CResourceCache* g_resources = nullptr;
CProfiles* g_profiles = nullptr;
CScreenFrame* g_screenFrame = nullptr;
CSoundSystem* g_soundSystem = nullptr;

bool g_skipRender = false;
bool g_inRender = false;
