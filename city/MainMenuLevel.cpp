// MainMenuLevel.cpp: every call of the menu into the match-3 level's own class, in one place.
#include "city/MainMenu.h"

#if __has_include("match3/M3.h")
#include "match3/M3.h"
#define QM_HAVE_M3 1
#endif

namespace MenuLevel {

#ifdef QM_HAVE_M3

CM3* CreateM3(CMainMenu* menu, int ordinal) {
    CM3* level = new CM3;
    level->Init(menu);
    level->InitLevel(ordinal);
    return level;
}

void DeleteM3(CM3* m3) { CDeferredDeleteM3(m3); }

#else

// Until the match-3 level is part of the build a match-3 row starts nothing.
CM3* CreateM3(CMainMenu*, int) { return nullptr; }
void DeleteM3(CM3*) {}
CM3LevelResult ReadResult(const CM3*) { return {}; }
void Update(CM3*, double) {}
void Render(CM3*) {}
void OnMouseDown(CM3*, double, double) {}
void OnMouseMove(CM3*, double, double) {}
void StopDrag(CM3*, double, double) {}

#endif

}  // namespace MenuLevel
