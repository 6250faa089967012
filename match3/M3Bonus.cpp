// M3Bonus.cpp: bonuses (making them from a match, arming, firing, blasts, slides, their look) and the
// projectiles that fly to cells.
#include "match3/M3Bonus.h"

#include <algorithm>
#include <cmath>

#include "engine/hge.h"
#include "gui/Hint.h"
#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/BeamSystem.h"
#include "media/FlyingObject.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "media/ScenePlayer.h"
#include "media/TrailEffect.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"

// Indexed [column][row] with the bonus at [2][2]. The first is the plus of 5 cells, the second the
// diamond of 13, all cells within two steps of the centre.
const CM3Blast5 g_blastPatterns[2] = {
    {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}},
    {{{0, 0, 1, 0, 0}, {0, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}}},
};

namespace {

constexpr double Pi = 3.14159265358979323846;

// Indexed by bonus type - 1. The first two also serve the projectiles of types 1 and 2 in flight,
// so a flying bonus looks like the one it will become.
const char* const IdleScenes[4] = {"graph\\m3\\Bonus\\bonus_m4_anim.scn", "graph\\m3\\Bonus\\bonus_m5_anim.scn",
                                   "graph\\m3\\Bonus\\bonus_m6_anim.scn", "graph\\m3\\Bonus\\bonus_m7_anim.scn"};
const char* const BoomScene = "graph\\m3\\Bonus\\IFACE_bonuses_label_BOOM.scn";
// Indexed by type - 1. Unlike the scenes it has a fifth entry, for the shuffle bonus.
const CM3Sample FireSamples[5] = {M3S_BONUS_STAR, M3S_BONUS_M5, M3S_BONUS_M6, M3S_BONUS_M7, M3S_BONUS_SHUFFLE};

float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
// Gives lo when there is no engine, so a loop that draws cells at random gets the same cell each
// time and needs its own limit.
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Gives null both for an empty cell and for a piece of another kind, so callers need one test. The
// cast is valid only because of the check on kind.
CM3StandartItem* AsStandart(CM3Item* item) {
    return item && item->kind == M3K_STANDART ? static_cast<CM3StandartItem*>(item) : nullptr;
}

void StopAndDelete(CParticleSystem*& e) {
    if (e) e->Stop(true);
    M3_DeleteEffect(e);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scene players
// ---------------------------------------------------------------------------------------------------------

CScenePlayer* M3_NewScenePlayer(const char* name, double fps, bool randomStart, bool loop) {
    // The scene is borrowed from the resource cache and must go back there, so a player made here
    // has to end in M3_DeleteScenePlayer and not in a plain delete.
    CScene2D* scene = g_resources ? g_resources->GetScene(name) : nullptr;
    if (!scene) return nullptr;
    // A scene without frames is given back at once: it could not be played, and the random start
    // below would draw from 0 to -1.
    if (scene->frameCount <= 0) {
        g_resources->ReleaseScene(scene);
        return nullptr;
    }
    auto* player = new CScenePlayer;
    player->scene = scene;
    player->Init(fps);
    player->SetLoop(loop);
    // A random first frame keeps bonuses of one type from moving in step.
    if (randomStart) player->frame = RandomInt(0, scene->frameCount - 1);
    return player;
}

void M3_DeleteScenePlayer(CScenePlayer*& player) {
    if (!player) return;
    // The scene goes back to the cache before the player that points to it is deleted.
    if (player->scene && g_resources) g_resources->ReleaseScene(player->scene);
    delete player;
    player = nullptr;
}

int M3_ScenePlayerFrameCount(const CScenePlayer* player) {
    return player && player->scene ? player->scene->frameCount : 0;
}

bool M3_ScenePlayerAtEnd(const CScenePlayer* player) {
    const int n = M3_ScenePlayerFrameCount(player);
    // A missing player counts as finished, so a dying bonus whose boom scene could not be loaded
    // is removed instead of waiting for an end that cannot come.
    return n <= 0 || player->frame >= n - 1;
}

// ---------------------------------------------------------------------------------------------------------
// Pure rules
// ---------------------------------------------------------------------------------------------------------

std::vector<int> M3_AssignBonusTypes(const std::vector<CM3MatchedPiece>& pieces,
                                     const std::function<int(int, int)>& randomInt) {
    // One group for each colour in the match. chosenIndex is a position among the pieces of that
    // colour, not in the whole list, and seen counts up to it in the last loop; -1 means no random
    // choice.
    struct Group {
        int colour = 0, count = 0;
        bool hasMovedPiece = false;
        int chosenIndex = -1, bonusType = 0, seen = 0;
    };
    Group groups[M3_MAX_PALETTE];
    int groupCount = 0;
    auto find = [&](int colour) -> Group* {
        for (int i = 0; i < groupCount; ++i) {
            if (groups[i].colour == colour) return &groups[i];
        }
        return nullptr;
    };
    for (const CM3MatchedPiece& p : pieces) {
        Group* g = find(p.colour);
        if (!g) {
            // The groups have a fixed size: pieces of a colour beyond it are passed over and get
            // no bonus.
            if (groupCount >= M3_MAX_PALETTE) continue;
            g = &groups[groupCount++];
            g->colour = p.colour;
        }
        // Capped at 7 because the type is count - 3 and the highest type given here is 4; nine
        // pieces of a colour count as seven.
        g->count = std::min(g->count + 1, 7);
        g->hasMovedPiece = g->hasMovedPiece || p.movedByPlayer;
    }
    for (int i = 0; i < groupCount; ++i) {
        Group& g = groups[i];
        // Four or five of a colour earn type 1 or 2 only if the player moved one of them. Six or
        // more earn type 3 or 4 in any case, and with no moved piece the dice choose who carries
        // it. Six with none moved and a draw of 2 give type 3 to the third piece of that colour.
        if ((g.count == 4 || g.count == 5) && g.hasMovedPiece) {
            g.bonusType = g.count - 3;
            g.chosenIndex = -1;
        } else if (g.count >= 6) {
            g.bonusType = g.count - 3;
            g.chosenIndex = g.hasMovedPiece ? -1 : randomInt(0, g.count - 1);
        }
    }
    std::vector<int> types(pieces.size(), 0);
    for (size_t k = 0; k < pieces.size(); ++k) {
        Group* g = find(pieces[k].colour);
        if (!g || !g->bonusType) continue;
        // With a moved piece in the group chosenIndex is -1, which seen cannot equal, so the bonus
        // goes where the player's move was.
        if (pieces[k].movedByPlayer || g->seen == g->chosenIndex) types[k] = g->bonusType;
        ++g->seen;
    }
    return types;
}

CM3Blast5 M3_BlastReach(const std::array<std::array<CM3BlastCell, 5>, 5>& n, int pattern) {
    CM3Blast5 m{};
    // Pattern 2 is the diamond; other values give the plus.
    const CM3Blast5& p = g_blastPatterns[pattern == 2 ? 1 : 0];
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) m[i][j] = p[i][j] && n[i][j].exists;
    }
    // Each helper wipes two whole lines of the grid. They are called with the pair 0, 1 or 3, 4,
    // which is everything on one side of the centre.
    auto clearCols = [&](int a, int b) {
        for (int j = 0; j < 5; ++j) m[a][j] = m[b][j] = 0;
    };
    auto clearRows = [&](int a, int b) {
        for (int i = 0; i < 5; ++i) m[i][a] = m[i][b] = 0;
    };
    // A hole beside the centre shuts off the whole side behind it.
    if (!n[1][2].exists) clearCols(0, 1);
    if (!n[3][2].exists) clearCols(3, 4);
    if (!n[2][1].exists) clearRows(0, 1);
    if (!n[2][3].exists) clearRows(3, 4);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const CM3BlastCell& c = n[i][j];
            // Cells already cut off are skipped, so a wall or a blocker that the blast does not
            // reach shields nothing more.
            if (!c.exists || !m[i][j]) continue;
            // A right wall on the near side, i up to 1, stands between the cell and the centre, so
            // the cell itself is lost. From i = 2 on it shields the next cell to the right. Right
            // beside the centre it closes the whole side: on the centre cell it wipes columns 3
            // and 4.
            if (c.rightWall) {
                if (i <= 1) m[i][j] = 0;
                else if (i <= 3) m[i + 1][j] = 0;
                if (i == 1 && j == 2) clearCols(0, 1);
                if (i == 2 && j == 2) clearCols(3, 4);
            }
            // The same rule turned to rows: a bottom wall above the centre costs the cell itself,
            // one at or below it costs the cell underneath.
            if (c.bottomWall) {
                if (j <= 1) m[i][j] = 0;
                else if (j <= 3) m[i][j + 1] = 0;
                if (i == 2 && j == 1) clearRows(0, 1);
                if (i == 2 && j == 2) clearRows(3, 4);
            }
            if (c.blocker) {
                // A blocker takes the blast but shields what is behind it. The side wiped includes
                // the blocker, so its own mark is put back afterwards. It is read after the walls,
                // so a blocker cut off by its wall stays out.
                const bool keep = m[i][j];
                if (i == 1 && j == 2) clearCols(0, 1);
                else if (i == 3 && j == 2) clearCols(3, 4);
                else if (i == 2 && j == 1) clearRows(0, 1);
                else if (i == 2 && j == 3) clearRows(3, 4);
                m[i][j] = keep;
            }
        }
    }
    return m;
}

// ---------------------------------------------------------------------------------------------------------
// The bonus piece
// ---------------------------------------------------------------------------------------------------------

CM3BonusItem::~CM3BonusItem() {
    // The scene players go through their helper, so that their scenes return to the cache.
    M3_DeleteEffect(appearParticles);
    delete appearBeams;
    M3_DeleteScenePlayer(idleAnim);
    M3_DeleteScenePlayer(boomAnim);
    // A bonus deleted mid-slide gives its path back; with the board already gone there is nothing to free.
    if (sliding && g_m3 && !g_m3->tearingDown) SetPathReserved(false);
}

void CM3BonusItem::SetType(int t, bool inPlay) {
    // WaitsForHint and Update use this to hold back only bonuses made during play for their first
    // explanation.
    madeInPlay = inPlay;
    // Drops the players of an earlier type, so SetType can be called again on the same bonus.
    M3_DeleteScenePlayer(idleAnim);
    M3_DeleteScenePlayer(boomAnim);
    if (t >= 1 && t <= 4) {
        type = t;
        // A speed of 27 to 33 and a random first frame keep neighbouring bonuses out of step.
        idleAnim = M3_NewScenePlayer(IdleScenes[t - 1], RandomFloat(27, 33), true, true);
        boomAnim = M3_NewScenePlayer(BoomScene, 20, false, false);
    } else {
        // The shuffle bonus has a still picture instead of scenes. An unknown type becomes 0,
        // which Activate merely marks as hit.
        type = t == 5 ? 5 : 0;
    }
}

bool CM3BonusItem::WaitsForHint() const {
    // A bonus whose kind has not been explained yet cannot fire. Update opens the hint, and
    // OpenComboHint marks it as shown, which lifts the wait.
    return madeInPlay && type >= 1 && type <= 4 && g_m3 && !g_m3->HintShown(type - 1);
}

void CM3BonusItem::Remove() { MoveToDyingList(); }

void CM3BonusItem::SetPathReserved(bool on) const {
    CM3* level = g_m3;
    if (!level) return;
    // A slide runs straight, so this rectangle is a single line of cells from start to target; min
    // and max let it run left or up as well.
    const int c0 = std::min(col, targetCol), c1 = std::max(col, targetCol);
    const int r0 = std::min(row, targetRow), r1 = std::max(row, targetRow);
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            if (CM3Cell* cell = level->At(c, r)) cell->reserved = on;
        }
    }
}

void CM3BonusItem::Activate(bool queue, bool nested) {
    CM3* level = g_m3;
    if (!level || WaitsForHint()) return;
    // A queued bonus does not go off here: AssignBonuses fires it on its next pass.
    if (queue) {
        fireQueued = true;
        return;
    }
    // A bonus goes off once, however many blasts reach it; a second call must not count or explode
    // again.
    if (fired) return;
    ++level->bonusesUsed;
    if (g_profiles) g_profiles->IncTotalBonusUsed();
    if (type >= 1 && type <= 5) level->PlaySound(FireSamples[type - 1]);
    level->ClearSelection();
    level->lastSwap[0].pending = level->lastSwap[1].pending = false;
    armed = false;
    // Set before the blast, so that an Activate coming back to this bonus while Explode runs ends
    // at the test above.
    fired = true;
    switch (type) {
        // Raises only a flag; the shuffle itself is not run from here.
        case 5: level->forcedShuffle = true; break;
        case 1: case 2: Explode(type, nested); break;
        case 3: case 4:
            // Types 3 and 4 are the blasts of types 1 and 2 with projectiles added. The blast
            // comes first because LaunchProjectiles passes over the cells it has marked as
            // blasted.
            Explode(type - 2, nested);
            LaunchProjectiles(type - 2);
            break;
        default:
            // A type the level file could not name: it goes like a spent bonus.
            hit = true;
            break;
    }
}

void CM3BonusItem::Explode(int pattern, bool nested) {
    CM3* level = g_m3;
    if (!level) return;
    // A nested blast adds to the mask of the one that set it off, so only the outermost may clear
    // it.
    if (!nested) level->blastMask.fill(0);
    const CM3Blast5 m = M3_BlastReach(level->BlastSurroundings(col, row), pattern);
    // Pieces whose cells do not lengthen the blast: they are left out when its duration is worked
    // out.
    auto untouchable = [](const CM3Item* it) {
        if (!it) return false;
        if (it->kind == M3K_COIN) {
            const int s = static_cast<const CM3CoinItem*>(it)->state;
            return s == 3 || s == 4 || s == 6;
        }
        return it->kind == M3K_CANNON || it->kind == M3K_KEY || it->kind == M3K_KAPLJA ||
               it->kind == M3K_FIRESOURCE || it->kind == M3K_BOMBBUTTON;
    };
    double duration = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!m[i][j] || (i == 2 && j == 2)) continue;
            // Used without a null test: m is set only for cells that BlastSurroundings reported as
            // existing. The loops below rely on the same.
            const CM3Cell* cell = level->At(col + i - 2, row + j - 2);
            if (untouchable(cell->item)) continue;
            const double d = std::sqrt(double((i - 2) * (i - 2) + (j - 2) * (j - 2)));
            // The blast spreads at 0.1 seconds a cell on top of 1.1. A straight neighbour gives
            // 1.2, a diagonal one about 1.24, a cell two away 1.3. The longest is used for the
            // whole blast.
            duration = std::max(duration, 0.1 * d + 1.1);
        }
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!m[i][j]) continue;
            const int c = col + i - 2, r = row + j - 2;
            CM3Cell* cell = level->At(c, r);
            const bool centre = i == 2 && j == 2;
            bool touched = true;
            if (centre) {
                // The centre is the bonus itself: it is marked as spent and fires a marker under
                // it, instead of taking damage from its own blast.
                hit = true;
                cell->FireBombTarget();
            } else {
                touched = level->DamageCell(*cell, CM3Blow::BonusBlast, false, true);
            }
            // A cell that the blow did not touch gets no explosion and does not count as blasted.
            if (!touched) continue;
            cell->blasted = true;
            if (centre) {
                // The centre's larger explosion replaces what is still playing in the cell, while
                // the loop below leaves running effects in the outer cells alone.
                StopAndDelete(cell->blastEffects[0]);
                StopAndDelete(cell->blastEffects[1]);
            }
            float cx, cy;
            cell->Centre(cx, cy);
            const char* names[2] = {centre ? "particles\\bonus_explosion1-1.psi" : "particles\\bonus_explosion2-1.psi",
                                    centre ? "particles\\bonus_explosion1-2.psi" : "particles\\bonus_explosion2-2.psi"};
            for (int k = 0; k < 2; ++k) {
                if (cell->blastEffects[k]) continue;
                cell->blastEffects[k] = M3_StartEffect(names[k], cx, cy);
                cell->blastDuration = duration;
            }
            // Without any effect the cell still stays blasted as long as a blast of this size lasts.
            cell->blastDuration = std::max(cell->blastDuration, duration);
            double d = std::sqrt(double((i - 2) * (i - 2) + (j - 2) * (j - 2)));
            // A delay of 0 stands for "none set yet", so the centre gets a tiny one, 0.00001
            // seconds, instead of 0.
            if (d == 0) d = 0.0001;
            // Where blasts overlap, a cell keeps the delay it was given first; only the centre of
            // a new blast overrides it.
            if (cell->blastDelay == 0 || d < 0.01) cell->blastDelay = 0.1 * d;
        }
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!m[i][j]) continue;
            const int c = col + i - 2, r = row + j - 2;
            const CM3Cell* cell = level->At(c, r);
            // Read after all the damage is dealt, so it takes in the emptied cells and those whose
            // piece was struck, plus the centre.
            if (!cell->item || (i == 2 && j == 2) || cell->item->hit) level->blastMask[M3Index(c, r)] = 1;
        }
    }
    // The outermost blast handles coins, keys, slides, fire and cannons once, over the joined mask
    // of the whole chain.
    if (nested) return;
    level->UpdateCoinsAfterMatch(level->blastMask, true);
    level->SlideKeysIntoMatches(level->blastMask, true);
    level->SlideBonusesIntoMatches(level->blastMask, true);
    level->SpreadFire(level->blastMask, false);
    level->WakeZhuksNearMatches(level->blastMask);
    level->FireCannons(level->blastMask);
    level->BoardChanged();
}

void CM3BonusItem::LaunchProjectiles(int n) {
    CM3* level = g_m3;
    if (!level) return;
    const int count = n == 1 ? 2 : 3;
    int out = 0;
    // Cells are drawn at random until enough suit. The limit ends the search on a board with too
    // few, and then fewer projectiles fly, or none.
    for (int tries = 0; tries < 1000 && out < count; ++tries) {
        const int c = RandomInt(0, 14), r = RandomInt(0, 12);
        // This test comes first because the lines below use the cell and its item without checking
        // them for null.
        if (!level->IsCellSelectable(c, r) || (c == col && r == row)) continue;
        const CM3Cell* cell = level->At(c, r);
        if (cell->attrs[M3A_DisableBonus] || cell->blasted) continue;
        const int k = cell->item->kind;
        if (k == M3K_CANNON || k == M3K_BONUS || k == M3K_KEY || k == M3K_COIN) continue;
        bool taken = false;
        // No two projectiles share a target; those launched a moment ago in this loop are already
        // in the list.
        for (const CM3Projectile* p : level->projectiles) taken = taken || (p->column == c && p->row == r);
        if (taken) continue;
        auto* p = new CM3Projectile;
        p->column = c;
        p->row = r;
        // On landing this number becomes the bonus type of the piece struck, so type 3 sows
        // bonuses of type 1 and type 4 sows those of type 2.
        p->projectileType = n;
        double tx, ty;
        level->CellToScreen(c, r, tx, ty);
        p->path = new CFlyingObject;
        p->path->SetShallowArcPath(x, y, tx, ty);
        level->projectiles.push_back(p);
        ++out;
    }
}

void CM3BonusItem::SlideStep(double dt) {
    CM3* level = g_m3;
    bool blocked = false;
    const int c0 = std::min(col, targetCol), c1 = std::max(col, targetCol);
    const int r0 = std::min(row, targetRow), r1 = std::max(row, targetRow);
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const CM3Cell* cell = level->At(c, r);
            // The slide waits while a reserved cell on its way is still blasted, so the bonus does
            // not run through an explosion.
            blocked = blocked || (cell && cell->reserved && cell->blasted);
        }
    }
    // slideTime leaves 0 with the first free step, so the sound comes when the bonus really starts
    // and is not repeated.
    if (slideTime == 0 && !blocked) level->PlaySound(M3S_KEY_MOVING);
    if (!blocked) slideTime += dt;
    double x0, y0, x1, y1;
    level->CellToScreen(col, row, x0, y0);
    level->CellToScreen(targetCol, targetRow, x1, y1);
    if (slideTime <= slideDuration) {
        const double u = slideDuration > 0 ? slideTime / slideDuration : 1;
        // Eases in and out: a quarter of the time covers an eighth of the way, half the time
        // covers half, three quarters cover seven eighths.
        const double e = u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        x = x0 + (x1 - x0) * e;
        y = y0 + (y1 - y0) * e;
        return;
    }
    // Must come before col and row change below, since the path to free is worked out from them.
    SetPathReserved(false);
    CM3Cell* from = level->At(col, row);
    CM3Cell* to = level->At(targetCol, targetRow);
    sliding = false;
    // The run stopped short of any piece, so the target is empty; a target that filled anyway keeps its
    // piece and the bonus stays where it was.
    if (!from || !to || (to->item && to->item != this) || from->item != this) {
        level->CellToScreen(col, row, x, y);
        targetCol = col;
        targetRow = row;
        return;
    }
    // The bonus moves between cells only now. During the slide its old cell still held it, and
    // only the picture had moved.
    from->item = nullptr;
    to->item = this;
    col = targetCol;
    row = targetRow;
    x = x1;
    y = y1;
    level->BoardChanged();
}

void CM3BonusItem::Update(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    if (falling) armed = false;
    if (armed) {
        shakeTime += dt;
        // Armed, the bonus trembles after a tenth of a second, with a new offset of up to 2 pixels
        // at each update.
        if (shakeTime > 0.1) {
            shakeX = RandomFloat(-2, 2);
            shakeY = RandomFloat(-2, 2);
        }
    } else {
        shakeX = shakeY = shakeTime = 0;
    }
    if (dying) {
        // Types 2 and 4 stay until their boom scene has played to its end; the others are deleted
        // at the first update after dying.
        if (type == 2 || type == 4) {
            if (boomAnim) boomAnim->Update(dt);
            if (M3_ScenePlayerAtEnd(boomAnim)) deleteNow = true;
        } else {
            deleteNow = true;
        }
    }
    if (fadingIn) {
        fadeInTime += dt;
        if (fadeInTime > 1.0) fadingIn = false;
    }
    const CM3Cell* cell = level->At(col, row);
    // The birth effect holds still while the cell is reserved, so it is not spent while something
    // is sliding through.
    if (appearEffect && !(cell && cell->reserved)) {
        appearEffectTime += dt;
        M3_UpdateEffect(appearParticles, dt);
        if (appearBeams) {
            appearBeams->Update(float(dt));
            if (appearBeams->IsFinished()) {
                delete appearBeams;
                appearBeams = nullptr;
            }
        }
        // Both parts must be gone before the bonus is drawn the ordinary way. The half second
        // keeps the fade-in whole even if neither part could be made.
        if (appearEffectTime > 0.5 && !appearParticles && !appearBeams) appearEffect = false;
    }
    // The hint waits until the birth has been seen, 1.5 seconds at most, and until no other hint
    // is open. Until then WaitsForHint keeps the bonus from firing.
    if (madeInPlay && type >= 1 && type <= 4 && !dying && (!appearEffect || appearEffectTime > 1.5) && !level->hint &&
        !level->HintShown(type - 1)) {
        level->OpenComboHint(type, x, y);
    }
    if (!dying) {
        // The slide sets x and y itself, so the ordinary piece update must not run beside it.
        if (sliding) SlideStep(dt);
        else CM3Item::Update(dt);
    }
    if (idleAnim) idleAnim->Update(dt);
}

void CM3BonusItem::Render(int layer) {
    CM3* level = g_m3;
    if (!level || (layer != 13 && layer != 25)) return;
    // A living bonus belongs to layer 13 and a dying one to layer 25, so each is drawn once a
    // frame.
    if ((layer == 25) != dying) return;
    double a = 1;
    if (fadingIn) a = Clamp01((fadeInTime - 0.3) / 0.7);
    if (level->boardHideState != 0) a *= level->boardAlpha;
    if (level->flyOut) a = Clamp01((1 - level->flyOutTime - 0.3) / 0.7);
    // Overrides the strengths above: a new bonus is fully visible after half a second. One that
    // took over a projectile starts at 0.5 and is therefore there at once.
    if (appearEffect) a = Clamp01(2 * appearEffectTime);
    const double cx = x + level->cellW / 2, cy = y + level->cellH / 2;
    if (appearEffect && appearBeams) {
        appearBeams->originX = float(cx);
        appearBeams->originY = float(cy);
        appearBeams->Render(1.0);
    }
    if (type >= 1 && type <= 4) {
        if (!dying) {
            if (idleAnim) idleAnim->Render(a, cx + shakeX, cy + shakeY, 0, 1);
        } else if (boomAnim) {
            const int n = M3_ScenePlayerFrameCount(boomAnim), f = boomAnim->frame;
            // Keeps the division below valid when the player has no frame time.
            const double T = boomAnim->frameTime > 0 ? boomAnim->frameTime : 1;
            const double t = boomAnim->accumulator;
            double ba = 1;
            // Fades in over the first five frames and out over the last five, with the part of the
            // frame already played counted in. Of 20 frames, frame 2 begins at 0.4, and so does
            // frame 17, with two frames to go.
            if (f < 5) ba = (f + t / T) / 5;
            const int rest = n - 1 - f;
            if (rest >= 0 && rest <= 4) ba = Clamp01((rest - t / T) / 5);
            boomAnim->Render(ba, cx, cy, 0, 0.75);
        }
    } else if (type == 5 && !dying) {
        if (const CPicture* dice = level->bonusPictures[4]) {
            double w = 0, h = 0;
            dice->GetSize(w, h);
            double da = a, angle = 0;
            if (level->shuffleRunning) {
                // Full strength until two thirds of the shuffle have passed, then down to nothing
                // as shuffleTime reaches 1.
                da = Clamp01((1 - level->shuffleTime) * 3);
                angle = level->shuffleSpin;
            }
            if (hit) da = 0;
            dice->Render(x - (w - level->cellW) / 2 + shakeX, y - (h - level->cellH) / 2 + shakeY, da, 1, angle);
        }
    }
    if (appearEffect && appearParticles) {
        // The effect is moved each time it is drawn, so it stays on the bonus if the piece shifts
        // while it plays.
        appearParticles->MoveTo(float(cx), float(cy), true);
        appearParticles->Render(1.0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The birth of a bonus
// ---------------------------------------------------------------------------------------------------------

void M3_BonusBirth(CM3Cell& cell, int type) {
    CM3* level = g_m3;
    auto* bonus = new CM3BonusItem;
    // The target equals the cell itself, which is how a bonus that is not sliding stands.
    bonus->col = bonus->targetCol = cell.col;
    bonus->row = bonus->targetRow = cell.row;
    bonus->SetType(type, true);
    bonus->fadingIn = false;
    bonus->appearEffect = true;
    if (level) {
        // If a projectile has just landed here, its running animation passes to the bonus, so the
        // picture goes on without a jump. The projectile's pointer is cleared, otherwise its
        // destructor would delete the same player.
        for (CM3Projectile* p : level->projectiles) {
            if (p->column == cell.col && p->row == cell.row && p->linger > 0 && p->anim) {
                p->done = true;
                M3_DeleteScenePlayer(bonus->idleAnim);
                bonus->idleAnim = p->anim;
                p->anim = nullptr;
                bonus->appearEffectTime = 0.5;
                break;
            }
        }
        level->CellToScreen(cell.col, cell.row, bonus->x, bonus->y);
    }
    // The cell's pointer is overwritten and nothing is freed, so the caller must already have
    // dealt with the former piece.
    cell.item = bonus;
    float cx, cy;
    cell.Centre(cx, cy);
    bonus->appearParticles = M3_StartEffect("particles\\bonus_appears.psi", cx, cy);
    if (level && level->bonusAppearsBeam) {
        bonus->appearBeams = new CBeamSystem;
        if (bonus->appearBeams->SetInfo(level->bonusAppearsBeam)) {
            bonus->appearBeams->FireAt(cx, cy);
        } else {
            // Beams that cannot be set up are dropped at once; Update would otherwise wait for
            // them before ending the birth effect.
            delete bonus->appearBeams;
            bonus->appearBeams = nullptr;
        }
    }
    if (level) level->PlaySound(M3S_BONUS_APPEARS);
}

// ---------------------------------------------------------------------------------------------------------
// The level's bonus passes
// ---------------------------------------------------------------------------------------------------------

void CM3::AssignBonuses(const CM3Mask& mask) {
    // The two lists run side by side: entry k of one describes entry k of the other, so a type at
    // position k belongs to items[k].
    std::vector<CM3MatchedPiece> pieces;
    std::vector<CM3StandartItem*> items;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            if (!mask[M3Index(c, r)]) continue;
            CM3StandartItem* s = AsStandart(ItemAt(c, r));
            if (!s) continue;
            pieces.push_back({s->colour, s->movedByPlayer});
            items.push_back(s);
        }
    }
    if (!pieces.empty()) {
        const std::vector<int> types = M3_AssignBonusTypes(pieces, [](int lo, int hi) { return RandomInt(lo, hi); });
        for (size_t k = 0; k < items.size(); ++k) {
            if (!types[k]) continue;
            // A cell that may hold no bonus passes it to the next piece of its colour in the scan.
            size_t pick = k;
            while (pick < items.size()) {
                const CM3Cell* cell = At(items[pick]->col, items[pick]->row);
                if (pieces[pick].colour == pieces[k].colour && cell && !cell->attrs[M3A_DisableBonus] &&
                    !items[pick]->bonusType) {
                    break;
                }
                ++pick;
            }
            if (pick < items.size()) items[pick]->bonusType = types[k];
        }
    }
    // Queued bonuses go off here over the whole board, whether or not they lie in the mask, each
    // as a chain of its own with a fresh blast mask.
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Item* it = ItemAt(c, r);
            if (!it || it->kind != M3K_BONUS) continue;
            auto* b = static_cast<CM3BonusItem*>(it);
            if (!b->fireQueued) continue;
            b->fireQueued = false;
            b->Activate(false, false);
        }
    }
}

void CM3::OnBonusClicked(int col, int row) {
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Item* it = ItemAt(c, r);
            if (!it || it->kind != M3K_BONUS || !IsCellSelectable(c, r)) continue;
            auto* b = static_cast<CM3BonusItem*>(it);
            if (c == col && r == row) {
                // The first click arms a bonus and the second fires it. A click on one disarms the
                // other selectable ones, so no two stay armed.
                if (!b->armed) b->armed = true;
                else b->Activate(false, false);
            } else {
                b->armed = false;
            }
        }
    }
}

void CM3::SlideBonusesIntoMatches(const CM3Mask& mask, bool force) {
    // After an ordinary match the bonuses slide only if a matched piece was moved by the player.
    // Blasts pass force, as they have no such piece.
    if (!force) {
        bool moved = false;
        for (int i = 0; i < M3_CELLS && !moved; ++i) {
            if (mask[i] && cells[i] && cells[i]->item && cells[i]->item->movedByPlayer) moved = true;
        }
        if (!moved) return;
    }
    static const int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // left, right, up, down
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            CM3Cell* cell = At(c, r);
            if (!cell || !cell->item || cell->item->kind != M3K_BONUS) continue;
            auto* b = static_cast<CM3BonusItem*>(cell->item);
            if (b->fired || b->fireQueued || b->sliding || b->dying) continue;
            if (cell->fogged || cell->iced || cell->zhukPresent) continue;
            // How many cells the bonus could slide each way, in the order of Steps.
            int run[4] = {};
            for (int s = 0; s < 4; ++s) {
                int pc = c, pr = r;
                for (;;) {
                    const int nc = pc + Steps[s][0], nr = pr + Steps[s][1];
                    const CM3Cell* next = At(nc, nr);
                    // A run goes over matched cells only and ends at a hole, a wall or a cell
                    // reserved for another slide.
                    if (!next || !mask[M3Index(nc, nr)] || next->reserved || !NoWallBetween(pc, pr, nc, nr)) break;
                    const CM3StandartItem* piece = AsStandart(next->item);
                    // This piece is about to become a bonus, so its cell will not be free.
                    if (piece && piece->bonusType) break;
                    // A piece falling into the cell would be covered by the bonus: the run ends before it.
                    if (next->incoming) break;
                    ++run[s];
                    pc = nc;
                    pr = nr;
                }
            }
            if (!run[0] && !run[1] && !run[2] && !run[3]) continue;
            const int horizontal = std::max(run[0], run[1]), vertical = std::max(run[2], run[3]);
            int s;
            // The longer axis wins, and vertical wins a tie; on one axis left or up wins a tie.
            // Runs of 2, 1, 2, 0 give up with length 2, so the target is row r - 2 and the slide
            // takes 0.6 seconds.
            if (horizontal > vertical) s = run[1] > run[0] ? 1 : 0;
            else s = run[3] > run[2] ? 3 : 2;
            const int length = run[s];
            b->targetCol = c + Steps[s][0] * length;
            b->targetRow = r + Steps[s][1] * length;
            b->sliding = true;
            b->slideDuration = 0.3 * length;
            b->slideTime = 0;
            // Reserves start and target too. Bonuses later in this scan then stop short of the
            // path, so two slides do not cross.
            for (int k = 0; k <= length; ++k) {
                if (CM3Cell* p = At(c + Steps[s][0] * k, r + Steps[s][1] * k)) p->reserved = true;
            }
        }
    }
}

void CM3::OpenComboHint(int type, double x, double y) {
    if (hint || type < 1 || type > 4) return;
    hintWaiting = true;
    // Marked as shown here and in the profile as soon as it opens, so Update does not open it a
    // second time.
    comboHint[type - 1] = true;
    if (g_profiles) g_profiles->SetHintShown(type - 1);
    const bool right = x >= 512, bottom = y >= 380;
    static const char* const Files[4] = {"Hints\\combo_m4567_tl.xml", "Hints\\combo_m4567_tr.xml",
                                         "Hints\\combo_m4567_bl.xml", "Hints\\combo_m4567_br.xml"};
    hint = new CHint;
    // The quarter of the screen picks the file: x = 600, y = 100 is right and top, which gives
    // index 1.
    hint->Create(this, Files[(bottom ? 2 : 0) + (right ? 1 : 0)], 0);
    if (hint->set) {
        // Items 4 to 7 of the set belong to types 1 to 4, so type 2 makes item 5 visible.
        hint->set->SetItemAlpha(type + 3, 1.0);
        hint->set->SetOrigin(x, y);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Projectiles
// ---------------------------------------------------------------------------------------------------------

CM3Projectile::~CM3Projectile() {
    delete path;
    delete trail;
    // Null if a newborn bonus has taken the animation over, and then nothing is freed here.
    M3_DeleteScenePlayer(anim);
}

void CM3Projectile::Update(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    if (anim) anim->Update(dt);
    if (path) {
        // Made at the first update in flight. After landing linger is no longer 0, so an animation
        // handed over to a bonus is not made again.
        if (!anim && linger == 0 && (projectileType == 1 || projectileType == 2)) {
            anim = M3_NewScenePlayer(IdleScenes[projectileType - 1], RandomFloat(27, 33), true, true);
        }
        path->UpdateAccelCruise(dt);
        if (!path->done) {
            age += dt;
            return;
        }
        if (linger > 0) {
            linger -= dt;
            if (linger <= 0) {
                done = true;
                // Kept just above 0: at 0 the projectile would count as newly landed and strike
                // the cell again, and M3_BonusBirth looks for a linger above 0.
                linger = 0.001;
            }
            age += dt;
            return;
        }
        const CM3Cell* cell = level->At(column, row);
        if (!cell) {
            done = true;
            return;
        }
        // Waits above the cell while a piece is still falling into it, then tests it again at the
        // next update.
        if (cell->incoming) return;
        if (!level->IsCellSelectable(column, row)) {
            // A cell that is iced, or holds a piece that can never be picked (a box, a stone, a crusted gem),
            // will not become free by waiting: the projectile gives up.
            const CM3Item* it = cell->item;
            const bool never = cell->iced || (it && (it->kind == M3K_BOX || it->kind == M3K_STONE ||
                                                     (it->kind == M3K_STANDART && static_cast<const CM3StandartItem*>(it)->stoned)));
            if (never) done = true;
            age += dt;
            return;
        }
        if (CM3StandartItem* s = AsStandart(cell->item)) {
            // Marks the piece as hit and tells it which bonus to leave behind. If the cell holds
            // no ordinary piece, the projectile just lingers and goes.
            s->hit = true;
            s->bonusType = projectileType;
        }
        // Stays for a second after landing, which gives the new bonus time to take over its
        // animation.
        linger = 1.0;
        age += dt;
        return;
    }
    if (trail) {
        trail->Update(dt);
        if (trail->arrived && !trailWentOff) {
            // Marked first: the blast may fire markers again, and a bomb already listed for this button
            // keeps a second one from being launched at it.
            trailWentOff = true;
            // Types 11 and 12 become variants 1 and 2.
            level->ExplodeBombAt(column, row, projectileType - 10);
        }
        // A bomb never vanishes without exploding: its flight ends once it has gone off and its effect
        // has died out (or never existed).
        if (trailWentOff && !trail->IsEffectAlive()) done = true;
        age += dt;
        return;
    }
    // With neither a path nor a trail there is nothing to fly, so it goes at once.
    done = true;
}

void CM3Projectile::Render() const {
    CM3* level = g_m3;
    if (!level) return;
    if (trail) {
        trail->Render();
        return;
    }
    if (!path) return;
    // One full turn over the whole flight: half way along, the angle is Pi. A path of no length is
    // drawn without a turn.
    const double angle = path->length > 0 ? 2 * Pi * (path->dist / path->length) : 0;
    if (anim) {
        anim->Render(1, path->posX + 32, path->posY + 32, angle, 1);
        return;
    }
    // Used while there is no animation, either because its scene is missing or because the bonus
    // has taken it; during the linger the picture fades with it.
    const CPicture* still = projectileType == 1 ? level->bonusPictures[0] : projectileType == 2 ? level->bonusPictures[1] : nullptr;
    if (!still) return;
    double w = 0, h = 0;
    still->GetSize(w, h);
    still->Render(path->posX + (level->cellW - w) / 2, path->posY + (level->cellH - h) / 2, linger > 0 ? linger : 1, 1, angle);
}
