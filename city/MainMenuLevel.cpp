// MainMenuLevel.cpp: every call of the menu into the match-3 level's own class, in one place.
#include "city/MainMenu.h"

#include "gui/DeferredDelete.h"
#include "match3/M3.h"

namespace MenuLevel {

CM3* CreateM3(CMainMenu* menu, int ordinal) {
    CM3* level = new CM3;
    level->Init(menu);
    level->InitLevel(ordinal);
    return level;
}

// The level sends its end from inside its own HUD's last message: it goes once that has returned.
void DeleteM3(CM3* m3) { CDeferredDelete::Delete(m3); }
void DeleteM3Now(CM3* m3) { delete m3; }

CM3LevelResult ReadResult(const CM3* m3) {
    CM3LevelResult r;
    if (!m3) return r;
    r.won = m3->continueChosen;
    r.gameCompleted = m3->gameJustCompleted;
    r.bonusesUsed = m3->bonusesUsed;
    r.timedMode = m3->timedMode;
    r.movesLimitMode = m3->movesLimitMode;
    // Ladybugs come with their own rules; until then no level has them.
    return r;
}

void Render(CM3* m3) { m3->Render(); }

void Update(CM3* m3, double dt) { m3->Update(dt); }
void OnMouseDown(CM3* m3, double x, double y) { m3->OnMouseDown(x, y); }
void OnMouseMove(CM3* m3, double x, double y) { m3->OnMouseMove(x, y); }
void StopDrag(CM3* m3, double, double) { m3->StopDrag(); }

}  // namespace MenuLevel
