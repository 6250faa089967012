// M3Zhuk.cpp: the ladybugs of a match-3 board.
//
// A ladybug settles on its cell for a second, then sleeps until a match beside it wakes it. Awake, it
// walks one cell after each move of the player to a free orthogonal neighbour (never through a wall, into
// a hole or onto another ladybug), going on once more the same way after a newly chosen direction. A blast
// or a cannon ball scares it off: its animation passes to one of the level's flight slots and flies off
// the screen on the side it faces.
//
// The animation has exactly one owner at a time: the cell the ladybug stands on, or its flight slot. A
// ladybug whose scene is missing has no animation: it draws nothing, counts as standing on frame 0 and,
// when scared, simply goes.
#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "media/FlyingObject.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "media/ScenePlayer.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace {

// Runs each ladybug as a small state machine kept in its cell: 0 none, 1 settling, 2 asleep, 3
// awake, 4 walking. PlaceZhuk starts it, WakeZhuksNearMatches turns 2 into 3, and UpdateZhuk moves
// between 3 and 4 once TickZhuks has run the countdown down. A walker stays in its start cell
// until it arrives, while zhukPresent already reserves the target. RenderZhuk records where the
// ladybug was drawn, and ScareZhuk starts the flight from that spot. Flights then live in the
// level's slots, apart from the cells.
const char* const IdleScene = "graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_01.scn";
const char* const GoScene = "graph\\m3\\zhuk\\fig_spec_BUG_anim_go.scn";
const char* const FlyScene = "graph\\m3\\zhuk\\fig_spec_BUG_anim_fly.scn";
constexpr double Pi = 3.1415926;

const int Orthogonal[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// The player goes on with `name`; without that scene it stands still and draws nothing.
void SwitchScene(CScenePlayer* player, const char* name) {
    if (!player) return;
    if (player->scene && g_resources) g_resources->ReleaseScene(player->scene);
    player->scene = g_resources ? g_resources->GetScene(name) : nullptr;
    // A scene without frames is given back and treated like a missing one.
    if (player->scene && player->scene->frameCount <= 0) {
        g_resources->ReleaseScene(player->scene);
        player->scene = nullptr;
    }
    player->frame = 0;
    player->accumulator = 0;
}

// Without the null case a ladybug that lost its animation could never pass the frame test in
// UpdateZhuk and would stand still for good.
bool OnFrameZero(const CScenePlayer* player) { return !player || player->frame == 0; }

// Speeds up to the midpoint, then slows down: 0.25 gives 0.125, 0.5 gives 0.5, 0.75 gives 0.875.
double Ease(double u) { return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u); }

}  // namespace

// Interpolates between samples 0.05 apart, giving the share of the turn done at time t. The curve
// overshoots before it settles: t 0.68 of 0.8 is u = 0.85, about 1.113, so a 90 degree turn swings
// to about 100 degrees and comes back.
double ZhukTurnCurve(double t, double duration) {
    static const double Table[21] = {0,     0.014, 0.04,  0.073, 0.122, 0.174, 0.237, 0.3,   0.36,  0.422, 0.5,
                                     0.56,  0.64,  0.729, 0.865, 0.994, 1.064, 1.113, 1.109, 1.029, 1.0};
    if (!(duration > 0)) return 1;
    const double u = t / duration;
    if (u >= 1) return 1;
    if (!(u > 0)) return 0;
    int i = int(u / 0.05);
    // For u just under 1 the division can round up to 20, and Table[i + 1] would then be read past
    // the end.
    if (i > 19) i = 19;
    const double f = (u - i * 0.05) / 0.05;
    return Table[i] + (Table[i + 1] - Table[i]) * f;
}

// Returns 0 for up, 1 left, 2 down, 3 right, the order of the Ends table in UpdateZhukFlights.
// Each side covers 90 degrees around its heading: -30 becomes 330 and gives 0, while 45 already
// gives 1.
int ZhukFlightSide(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a < 45 || a >= 315) return 0;
    if (a < 135) return 1;
    if (a < 225) return 2;
    return 3;
}

// ---------------------------------------------------------------------------------------------------------
// The cell's ladybug
// ---------------------------------------------------------------------------------------------------------

void CM3Cell::MoveZhukTo(CM3Cell& to) {
    // Every zhuk field is copied by hand, so a new one must be added here and in ClearZhuk. The
    // target's own animation pointer is overwritten, so it must not own one.
    to.zhukState = zhukState;
    to.zhukAnim = zhukAnim;
    to.zhukTargetCol = zhukTargetCol;
    to.zhukTargetRow = zhukTargetRow;
    to.zhukAnimPhase = zhukAnimPhase;
    to.zhukAngle = zhukAngle;
    to.zhukTargetAngle = zhukTargetAngle;
    to.zhukProgress = zhukProgress;
    to.zhukTimer = zhukTimer;
    to.zhukFrameRate = zhukFrameRate;
    to.zhukCountdown = zhukCountdown;
    to.zhukDirCol = zhukDirCol;
    to.zhukDirRow = zhukDirRow;
    to.zhukKeepDir = zhukKeepDir;
    to.zhukPresent = zhukPresent;
    to.zhukX = zhukX;
    to.zhukY = zhukY;
    to.zhukDrawAngle = zhukDrawAngle;
    // The target owns the animation now; ClearZhuk would delete it if the pointer were still set.
    zhukAnim = nullptr;
    ClearZhuk();
}

void CM3Cell::ClearZhuk() {
    M3_DeleteScenePlayer(zhukAnim);
    zhukState = 0;
    zhukTargetCol = zhukTargetRow = 0;
    zhukAnimPhase = 0;
    zhukAngle = zhukTargetAngle = 0;
    zhukProgress = zhukTimer = zhukFrameRate = 0;
    zhukCountdown = 0;
    zhukDirCol = zhukDirRow = 0;
    zhukKeepDir = 0;
    zhukPresent = false;
    zhukX = zhukY = zhukDrawAngle = 0;
}

// During a walk the ladybug counts for one of its two cells only, changing over at half way: at
// progress 0.6 the start cell says no and the target, still in state 0, says yes through its
// walker.
bool CM3Cell::HasActiveZhuk() const {
    if (!zhukPresent) return false;
    switch (zhukState) {
        case 0: {
            const CM3Cell* walker = g_m3 ? g_m3->ZhukWalkingInto(*this) : nullptr;
            return walker && walker->zhukProgress > 0.5;
        }
        case 4: return zhukProgress <= 0.5;
        default: return true;
    }
}

void CM3Cell::UpdateZhuk(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    switch (zhukState) {
        case 1:
            zhukProgress += dt;
            if (zhukProgress > 1.0) {
                zhukProgress = 0;
                zhukState = 2;
            }
            break;
        case 3: {
            if (zhukAnim) zhukAnim->Update(dt);
            // The walking scene runs on after arrival until it comes round to frame 0, so the
            // change to the idle scene does not cut a stride short.
            if (OnFrameZero(zhukAnim) && zhukAnimPhase == 2) {
                SwitchScene(zhukAnim, IdleScene);
                zhukAnimPhase = 0;
            }
            zhukTimer += dt;
            // Left, right, below, above: free when the cell exists, no ladybug stands on it or walks to it,
            // and no wall lies between.
            static const int Steps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            bool freeSide[4] = {};
            int freeCount = 0;
            for (int k = 0; k < 4; ++k) {
                const int nc = col + Steps[k][0], nr = row + Steps[k][1];
                const CM3Cell* next = level->At(nc, nr);
                // Testing zhukPresent also rules out a cell another walker has reserved, though
                // its state is still 0.
                freeSide[k] = next && !next->zhukPresent && next->zhukState == 0 && level->NoWallBetween(col, row, nc, nr);
                if (freeSide[k]) ++freeCount;
            }
            // The step waits for a spent countdown, half a second of rest and the idle scene's
            // first frame. The freeCount test also keeps the modulo below from dividing by zero.
            if (zhukCountdown != 0 || zhukTimer <= 0.5 || !OnFrameZero(zhukAnim) || freeCount == 0) break;
            int side = -1;
            if (zhukKeepDir) {
                for (int k = 0; k < 4; ++k) {
                    if (freeSide[k] && Steps[k][0] == zhukDirCol && Steps[k][1] == zhukDirRow) side = k;
                }
                // One repeated step uses the flag up. If the old direction is blocked, a new one
                // is drawn below and the flag is set again.
                if (side >= 0) zhukKeepDir = 0;
            }
            if (side < 0) {
                // A new direction among the free sides collected above, so the choice always ends.
                int pick = Game_Rand() % freeCount;
                for (int k = 0; k < 4; ++k) {
                    // The pick counts free sides only, since the decrement is not reached for
                    // blocked ones: with sides 0, 2 and 3 free and pick 1, side 2 is chosen.
                    if (freeSide[k] && pick-- == 0) side = k;
                }
                zhukDirCol = Steps[side][0];
                zhukDirRow = Steps[side][1];
                zhukKeepDir = g_hge ? g_hge->Random_Int(1, 3) : 1;
            }
            zhukState = 4;
            zhukProgress = 0;
            zhukAnimPhase = 2;
            SwitchScene(zhukAnim, GoScene);
            zhukTargetCol = col + Steps[side][0];
            zhukTargetRow = row + Steps[side][1];
            zhukTimer = 0;
            // Holds the ladybug after this step until TickZhuks lowers it, which gives one step
            // per tick.
            zhukCountdown = 1;
            // Reserves the target from the first moment, so no second ladybug can set out for it.
            // The cell exists, as only existing ones were marked free.
            level->At(zhukTargetCol, zhukTargetRow)->zhukPresent = true;
            // Headings are 0 up, 90 left, 180 down and 270 right. Turns between up and right go by
            // way of 360, so the ladybug turns 90 degrees and not 270 the other way round.
            if (Steps[side][1] == -1) zhukTargetAngle = zhukAngle == 270 ? 360 : 0;
            else if (Steps[side][1] == 1) zhukTargetAngle = 180;
            else if (Steps[side][0] == -1) zhukTargetAngle = 90;
            else {
                if (zhukAngle == 0) zhukAngle = 360;
                zhukTargetAngle = 270;
            }
            break;
        }
        case 4:
            zhukProgress += dt;
            if (zhukProgress >= 1.0) {
                zhukState = 3;
                // State and heading are settled before the move, since MoveZhukTo copies them and
                // then wipes this cell. A heading of 360 goes back to 0 so that the equality tests
                // for the next turn hold.
                zhukAngle = zhukTargetAngle == 360 ? 0 : zhukTargetAngle;
                if (CM3Cell* target = level->At(zhukTargetCol, zhukTargetRow)) MoveZhukTo(*target);
                else ClearZhuk();
            } else if (zhukAnim) {
                zhukAnim->Update(dt);
            }
            break;
        default:
            break;
    }
}

void CM3Cell::RenderZhuk(double alpha) const {
    const CM3* level = g_m3;
    if (!level || zhukState == 0) return;
    double a = alpha;
    // While settling, the ladybug fades in over its one second, whatever the board's alpha.
    if (zhukState == 1) a = zhukProgress;
    // An about-turn of 180 degrees takes 0.8 seconds and a quarter turn 0.5. Both end before the
    // one-second walk does, so the ladybug arrives facing its way.
    const double turnTime = std::fabs(zhukTargetAngle - zhukAngle) > 100 ? 0.8 : 0.5;
    double px = x, py = y, h = zhukAngle;
    if (zhukState == 4) {
        h = zhukProgress <= turnTime ? zhukAngle + ZhukTurnCurve(zhukProgress, turnTime) * (zhukTargetAngle - zhukAngle)
                                     : zhukTargetAngle;
        double x0, y0, x1, y1;
        level->CellToScreen(col, row, x0, y0);
        level->CellToScreen(zhukTargetCol, zhukTargetRow, x1, y1);
        const double e = Ease(zhukProgress);
        px = x0 + (x1 - x0) * e;
        py = y0 + (y1 - y0) * e;
    }
    if (const CPicture* shadow = level->pictures.zhukShadow) shadow->Render(px - 28, py - 28, 0.8 * a);
    if (zhukAnim) zhukAnim->Render(a, px + 32, py + 32, h * Pi / 180, 0.7);
    // Kept for AddZhukFlight, so a scared ladybug takes off from where it was last seen, even
    // between two cells.
    zhukX = px + 32;
    zhukY = py + 32;
    zhukDrawAngle = h * Pi / 180;
}

// ---------------------------------------------------------------------------------------------------------
// The level's rules
// ---------------------------------------------------------------------------------------------------------

void CM3::PlaceZhuk(int col, int row) {
    CM3Cell* cell = At(col, row);
    if (!cell) return;
    // Frees the animation of a ladybug already here before its pointer is replaced.
    cell->ClearZhuk();
    cell->zhukState = 1;
    // Only quarter turns are allowed, because UpdateZhuk compares the heading with exactly 0 and
    // 270.
    cell->zhukAngle = 90.0 * (Game_Rand() % 4);
    cell->zhukFrameRate = g_hge ? g_hge->Random_Float(25, 35) : 30;
    cell->zhukTimer = 0;
    cell->zhukKeepDir = 0;
    cell->zhukAnim = M3_NewScenePlayer(IdleScene, cell->zhukFrameRate, false, true);
    if (cell->zhukAnim) cell->zhukAnim->mirror = 1;
    cell->zhukPresent = true;
    // Where it will be drawn, so a ladybug scared before its first frame flies from its cell.
    cell->zhukX = cell->x + 32;
    cell->zhukY = cell->y + 32;
    cell->zhukDrawAngle = cell->zhukAngle * Pi / 180;
    zhukLevel = true;
}

// A reserved cell does not know who is coming, so its four neighbours are searched for a walker
// aimed at it. The reservation keeps that to one at most.
CM3Cell* CM3::ZhukWalkingInto(const CM3Cell& target) const {
    for (const auto& s : Orthogonal) {
        CM3Cell* next = At(target.col + s[0], target.row + s[1]);
        if (next && next->zhukState == 4 && next->zhukTargetCol == target.col && next->zhukTargetRow == target.row)
            return next;
    }
    return nullptr;
}

void CM3::WakeZhuksNearMatches(const CM3Mask& mask) {
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Cell* cell = At(c, r);
            if (!cell || cell->zhukState != 2) continue;
            for (const auto& s : Orthogonal) {
                const int nc = c + s[0], nr = r + s[1];
                // The match must lie on a neighbouring cell with no wall between; a match on the
                // ladybug's own cell does not wake it.
                if (At(nc, nr) && mask[M3Index(nc, nr)] && NoWallBetween(c, r, nc, nr)) {
                    cell->zhukState = 3;
                    break;
                }
            }
        }
    }
}

void CM3::TickZhuks() {
    for (CM3Cell* cell : cells) {
        // Walkers are passed over, so a tick during a walk does not shorten their wait.
        if (!cell || cell->zhukState != 3) continue;
        if (cell->zhukCountdown > 0) --cell->zhukCountdown;
        // Restarts the rest, so the step comes at least half a second after the tick.
        cell->zhukTimer = 0;
    }
}

bool CM3::HasActiveZhuk(const CM3Cell* cell) const { return cell && cell->HasActiveZhuk(); }

// Returns whether a ladybug was scared off. Without force, a walker past half way is spared when
// its start cell is hit, since it then counts for the target cell.
bool CM3::ScareZhuk(CM3Cell* cell, bool force) {
    if (!cell || !cell->zhukPresent) return false;
    if (cell->zhukState == 0) {
        CM3Cell* walker = ZhukWalkingInto(*cell);
        if (walker && walker->zhukProgress > 0.5) {
            // The walker is past half way, so without force this call would refuse it.
            ScareZhuk(walker, true);
            return true;
        }
        return false;
    }
    if (cell->zhukState == 4 && cell->zhukProgress > 0.5 && !force) return false;
    zhukScared = true;
    AddZhukFlight(cell);
    if (cell->zhukState == 4) {
        // Lifts the reservation, or the target would stay blocked for good. This must come before
        // ClearZhuk wipes the target's coordinates.
        if (CM3Cell* target = At(cell->zhukTargetCol, cell->zhukTargetRow)) target->zhukPresent = false;
    }
    cell->ClearZhuk();
    return true;
}

void CM3::AddZhukFlight(CM3Cell* cell) {
    flightsActive = true;
    CScenePlayer* anim = cell->zhukAnim;
    cell->zhukAnim = nullptr;
    if (!anim) return;
    for (CM3ZhukFlight& f : flights) {
        // A slot is free exactly when it has no animation, so a ladybug without one takes no slot.
        if (f.anim) continue;
        f.anim = anim;
        double a = std::fmod(cell->zhukDrawAngle * 180 / Pi, 360.0);
        if (a < 0) a += 360.0;
        f.angle = a;
        f.x = cell->zhukX;
        f.y = cell->zhukY;
        return;
    }
    // With every slot taken the ladybug simply vanishes, and its animation is freed here because
    // no one else owns it any more.
    M3_DeleteScenePlayer(anim);
}

void CM3::UpdateZhukFlights(double dt) {
    if (!flightsActive) return;
    // Recomputed on each call: one occupied slot sets it again, and once all are empty later calls
    // return at once.
    flightsActive = false;
    static const double Ends[4][2] = {{512, -100}, {-100, 380}, {512, 850}, {1100, 380}};
    for (CM3ZhukFlight& f : flights) {
        if (!f.anim) continue;
        flightsActive = true;
        // The first update after the scare only sets the flight up (sound, scene, path to a point
        // off the screen); movement starts with the next one.
        if (!f.path) {
            PlaySound(M3S_ZHUK_FLY);
            SwitchScene(f.anim, FlyScene);
            f.anim->SetLoop(false);
            const double* end = Ends[ZhukFlightSide(f.angle)];
            f.path = new CFlyingObject;
            f.path->SetRandomArcPathFast(f.x, f.y, end[0], end[1]);
            continue;
        }
        f.path->UpdateAccelDecel(dt);
        f.x = f.path->posX;
        f.y = f.path->posY;
        if (!f.path->done) {
            f.anim->Update(dt);
        } else {
            // Emptying the slot ends the flight and makes room for another ladybug.
            delete f.path;
            f.path = nullptr;
            M3_DeleteScenePlayer(f.anim);
        }
    }
}

void CM3::RenderZhukFlights() const {
    for (const CM3ZhukFlight& f : flights) {
        if (!f.anim) continue;
        // Until the path exists the ladybug keeps the heading it stood with; afterwards it turns
        // along the path.
        const double angle = f.path ? f.path->GetDirectionFine() - Pi / 2 : f.angle * Pi / 180;
        f.anim->Render(1.0, f.x, f.y, angle, 0.7);
    }
}

// Drops all flights, finished or not, freeing both the path and the animation that each slot owns.
void CM3::ClearZhukFlights() {
    for (CM3ZhukFlight& f : flights) {
        delete f.path;
        f.path = nullptr;
        M3_DeleteScenePlayer(f.anim);
        f.angle = f.x = f.y = 0;
    }
    flightsActive = false;
}
