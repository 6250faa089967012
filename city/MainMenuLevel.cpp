// MainMenuLevel.cpp: what the menu reads of a finished match-3 level.
#include "city/MainMenu.h"

#include "match3/M3.h"

namespace MenuLevel {

CM3LevelResult ReadResult(const CM3* m3) {
    CM3LevelResult r;
    if (!m3) return r;
    r.won = m3->continueChosen;
    r.gameCompleted = m3->gameJustCompleted;
    r.bonusesUsed = m3->bonusesUsed;
    r.timedMode = m3->timedMode;
    r.movesLimitMode = m3->movesLimitMode;
    r.zhukLevel = m3->zhukLevel;
    r.zhukScared = m3->zhukScared;
    r.started = !m3->loadFailed;
    return r;
}

}  // namespace MenuLevel
