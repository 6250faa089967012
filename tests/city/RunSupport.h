// RunSupport.h: what a scripted player does in the real program's runs on the demo data: a level's moves
// toward the coins, a scene's answers.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "city/Game.h"
#include "city/MainMenu.h"
#include "city/ScenarioHost.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "gui/PicturesSet.h"
#include "match3/M3.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace runsupport {

// The built game's "data.bin" and loose logo folder in the run's program folder; the artifact folder.
inline void PrepareGameFolder(CScopedGameFolders& folders) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"),
                  fs::copy_options::overwrite_existing, ignored);
    fs::copy(std::string(QM_GAME_DIR) + "/logo", folders.program.File("logo"), fs::copy_options::recursive, ignored);
    fs::create_directories(QM_ARTIFACT_DIR, ignored);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The board stands still: nothing falls, swaps, breaks or flies.
inline bool Quiet(const CM3& m) {
    for (const CM3Cell* cell : m.cells) {
        if (!cell) continue;
        if (cell->incoming || cell->refillDelay > 0 || cell->blasted) return false;
        if (const CM3Item* p = cell->item; p && (p->hit || p->swapping || p->falling)) return false;
    }
    return m.dyingItems.empty() && m.projectiles.empty() && !m.animating && !m.startLock;
}

// The swap that makes a run nearest to a coin, as a player going for the coins would choose it; false
// when the board has none.
inline bool FindMove(CM3& m, int& c1, int& r1, int& c2, int& r2) {
    int best = -1;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (!m.CanSwap(c, r, c + dc, r + dr) || !m.SwapWouldMatch(c, r, c + dc, r + dr)) continue;
                int nearest = 99;
                for (int i = 0; i < M3_CELLS; ++i) {
                    const CM3Item* p = m.cells[i] ? m.cells[i]->item : nullptr;
                    if (p && p->kind == M3K_COIN)
                        nearest = std::min(nearest, std::abs(i / M3_ROWS - c) + std::abs(i % M3_ROWS - r));
                }
                if (100 - nearest > best) {
                    best = 100 - nearest;
                    c1 = c, r1 = r, c2 = c + dc, r2 = r + dr;
                }
            }
        }
    }
    return best >= 0;
}

// The running scene's answer, clicked as a player would once its button has faded in (an achievement's
// pop-up, which a scene waits behind, is closed first): true when a click was scripted.
inline bool AnswerScene(CRunVideo& video, int frame) {
    CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
    if (CPicturesSet* popUp = menu ? menu->achievementPopUp : nullptr; popUp && popUp->alpha >= 1.0) {
        if (const CPictureItem* ok = popUp->FindItem(1); ok && ok->hitX2 > ok->hitX1) {
            video.ClickLogicalAt(frame + 1, (ok->hitX1 + ok->hitX2) / 2.0 + popUp->originX,
                                 (ok->hitY1 + ok->hitY2) / 2.0 + popUp->originY);
            return true;
        }
    }
    CScenarioHost* host = menu ? menu->scenarioHost : nullptr;
    if (!host || !host->Running() || !host->Set()) return false;
    const CDialog& d = host->dialog;
    if (d.index >= d.count || d.actions[d.index].type != CDialog::ActionWait) return false;
    CPicturesSet* set = host->Set();
    const CPictureItem* b = set->FindItem(d.actions[d.index].id);
    if (!b || b->kind != PIK_Button || b->alpha < 1.0 || set->alpha < 1.0) return false;
    video.ClickLogicalAt(frame + 1, (b->hitX1 + b->hitX2) / 2.0 + set->originX, (b->hitY1 + b->hitY2) / 2.0 + set->originY);
    return true;
}

// A scripted player in a match-3 level: reads each blocking hint and clicks it away, swaps toward the
// coins while the board is still, and once the complete dialog has counted every coin, runs atComplete
// and clicks Continue.
struct CLevelPlayer {
    int nextInput = 0, moves = 0;
    bool continued = false;
    void Step(CRunVideo& video, int frame, CM3& level, const std::function<void()>& atComplete = nullptr) {
        if (level.hint && level.hint->kind == 0 && level.hint->set && level.hint->set->alpha == 1.0 && frame >= nextInput) {
            video.ClickLogicalAt(frame + 1, 512, 384);
            nextInput = frame + 4;
        } else if (level.completeDialog) {
            if (!continued && level.completeRevealed && level.completeDialog->GetItemAlpha(1) >= 1.0 &&
                level.completeCount == level.coinsPlaced) {
                if (atComplete) atComplete();
                const CPictureItem* b = level.completeDialog->FindItem(1);
                video.ClickLogicalAt(frame + 1, (b->hitX1 + b->hitX2) / 2.0 + level.completeDialog->originX,
                                     (b->hitY1 + b->hitY2) / 2.0 + level.completeDialog->originY);
                continued = true;
            }
        } else if (frame >= nextInput && level.levelLoaded && level.CoinsLeft() > 0 && Quiet(level)) {
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            if (FindMove(level, c1, r1, c2, r2)) {
                double x1, y1, x2, y2;
                level.CellToScreen(c1, r1, x1, y1);
                level.CellToScreen(c2, r2, x2, y2);
                video.ClickLogicalAt(frame + 1, x1 + level.cellW / 2.0, y1 + level.cellH / 2.0);
                video.ClickLogicalAt(frame + 3, x2 + level.cellW / 2.0, y2 + level.cellH / 2.0);
                ++moves;
            }
            nextInput = frame + 6;
        }
    }
};

}  // namespace runsupport
