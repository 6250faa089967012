// RunSupport.h: what a scripted player does in the real program's runs on the demo data: clicks on a
// dialog's items, a match-3 level's moves toward the coins, a scene's answers, a pyramid played by its
// plan, the differences found, buildings bought from the strip, a walking ghost clicked.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/City.h"
#include "city/Game.h"
#include "city/MainMenu.h"
#include "city/ScenarioHost.h"
#include "city/SmallGhosts.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "gui/PicturesSet.h"
#include "match3/M3.h"
#include "match3/M3RunMoves.h"
#include "modes/Ftd.h"
#include "modes/Mhj.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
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

// A frame of the running program in the artifact folder.
inline void Shot(const std::string& name) {
    g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + name).c_str());
}

// The middle of the first clickable item of that id in the set, on the screen; false when there is none.
inline bool ItemCentre(CPicturesSet* set, int id, double& x, double& y) {
    if (!set) return false;
    for (const CPictureItem& item : set->items) {
        if (item.id == id && item.hitX2 > item.hitX1) {
            x = (item.hitX1 + item.hitX2) / 2.0 + set->originX;
            y = (item.hitY1 + item.hitY2) / 2.0 + set->originY;
            return true;
        }
    }
    return false;
}

// The pointer moved onto that item at `frame` and a click there (pressed on the next frame).
inline bool ClickItem(CRunVideo& video, int frame, CPicturesSet* set, int id) {
    double x = 0, y = 0;
    if (!ItemCentre(set, id, x, y)) return false;
    video.MoveAndClickLogicalAt(frame, x, y);
    return true;
}

// The first row of the level table of that kind (2 mahjong, 3 find-the-difference), 0 for none.
inline int FirstRowOfKind(int kind) {
    for (int row = 1; g_profiles && row <= g_profiles->GetLevelCount(); ++row) {
        const CLevelEntry* e = g_profiles->GetLevelEntry(row);
        if (e && e->kind == kind) return row;
    }
    return 0;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using m3run::FindMove;
using m3run::Quiet;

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

// The swap nearest to a coin clicked as a player would, the pointer moved onto each piece first; false
// when the board has none.
inline bool ClickMoveNearACoin(CRunVideo& video, int frame, CM3& m) {
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!FindMove(m, c1, r1, c2, r2)) return false;
    double x, y;
    m.CellToScreen(c1, r1, x, y);
    video.MoveAndClickLogicalAt(frame, x + m.cellW / 2.0, y + m.cellH / 2.0);
    m.CellToScreen(c2, r2, x, y);
    video.MoveAndClickLogicalAt(frame + 4, x + m.cellW / 2.0, y + m.cellH / 2.0);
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

// A scripted player in a pyramid: reads each hint and clicks it away, then plays the deal's plan, one
// step when the board is still: a tile, then its partner (or the slot button) `partnerDelay` frames later.
struct CMahjongPlayer {
    size_t step = 0;
    int nextInput = 0, hints = 0;
    // True when a step of the plan was clicked at this frame.
    bool Step(CRunVideo& video, int frame, CMhj& m, int partnerDelay = 5, int pause = 12) {
        if (m.won || frame < nextInput) return false;
        if (m.hint) {
            if (m.hint->set && m.hint->set->alpha >= 1.0) {
                video.ClickLogicalAt(frame + 1, 40, 40);
                nextInput = frame + 6;
                ++hints;
            }
            return false;
        }
        if (m.intro || step >= m.plan.size()) return false;
        for (const CMhjTile* t : m.tiles)
            if (t->removing) return false;
        const CMhjPlanStep& s = m.plan[step];
        double bx = s.b ? s.b->x + 60 : 0, by = s.b ? s.b->y + 46 : 0;
        if (!s.b) ItemCentre(m.hud, CMhj::HUD_TO_SLOT, bx, by);
        video.ClickLogicalAt(frame + 1, s.a->x + 60, s.a->y + 46);
        video.ClickLogicalAt(frame + partnerDelay, bx, by);
        ++step;
        nextInput = frame + pause;
        return true;
    }
};

// A scripted player in a find-the-difference level: reads the intro hint and clicks it away, then clicks
// each difference not yet found, every other one in the right-hand picture.
struct CFtdPlayer {
    int nextInput = 0, found = 0;
    bool hintRead = false;
    // True when something was clicked at this frame.
    bool Step(CRunVideo& video, int frame, CFtd& level, int pause = 20) {
        if (frame < nextInput) return false;
        if (level.hint) {
            if (!level.hint->set || level.hint->set->alpha < 1.0) return false;
            video.MoveAndClickLogicalAt(frame + 1, 512, 384);
            hintRead = true;
            nextInput = frame + 30;
            return true;
        }
        for (int i = 0; i < level.differenceCount; ++i) {
            const CFtdDifference& d = level.differences[i];
            if (d.coin || level.states[i].state != 1) continue;
            const double side = (found % 2) ? 512 : 0;
            video.MoveAndClickLogicalAt(frame + 1, d.xh + d.width / 2.0 + side, d.yh + d.height / 2.0);
            ++found;
            nextInput = frame + pause;
            return true;
        }
        return false;
    }
};

// The buy menu's Buy button clicked; false when no buy menu is open.
inline bool ClickBuy(CRunVideo& video, int frame, CMainMenu& menu) {
    return ClickItem(video, frame, menu.buyMenu, CBuildings::BuyButtonId);
}

// A building's icon in the strip clicked; false while it shows no clickable icon.
inline bool ClickStripBuilding(CRunVideo& video, int frame, int building) {
    const CBuildingRecord* b = g_buildingStrip && g_buildings ? g_buildings->Record(building) : nullptr;
    if (!b || !(b->iconRect[0] < b->iconRect[2])) return false;
    video.MoveAndClickLogicalAt(frame, (b->iconRect[0] + b->iconRect[2]) / 2, (b->iconRect[1] + b->iconRect[3]) / 2);
    return true;
}

// A walking ghost shown in the town that a click can reach: fully there, and not before the calendar,
// where a press opens the achievements too.
inline bool ClickableGhost(const CSmallGhost& g) {
    const double cx = g.posX + 32, y = g.posY + 32;
    const bool onCalendar = 1831 - 20 < cx && cx < 1980 + 20 && 443 - 20 < y && y < 586 + 20;
    return g.cityAlpha == 1 && g.visibility >= 0.7 && g.shakeTime == 0 && !onCalendar;
}

// A walking ghost in the town's view clicked (it walks a pixel or so before the press); false when none
// can be.
inline bool ClickAGhostInView(CRunVideo& video, int frame) {
    if (!g_smallGhosts || !g_city) return false;
    for (const CSmallGhost* g : g_smallGhosts->ghosts) {
        const double x = g->posX + 32 - g_city->scrollX, y = g->posY + 32;
        if (ClickableGhost(*g) && 60 < x && x < 960 && 230 < y && y < 660) {
            video.ClickLogicalAt(frame, x, y);
            return true;
        }
    }
    return false;
}

// A walking ghost answers a click by shaking.
inline bool AGhostShakes() {
    if (!g_smallGhosts) return false;
    for (const CSmallGhost* g : g_smallGhosts->ghosts)
        if (g->shakeTime > 0) return true;
    return false;
}

}  // namespace runsupport
