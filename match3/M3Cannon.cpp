// M3Cannon.cpp: cannons (set-up, lighting the fuses, the ball's flight and blow, the spent test, drawing),
// the cells a ball stops at, and the fuse cell's cannon tile.
#include "match3/M3Cannon.h"

#include <cmath>

#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Per direction (left, right, down, up): the step of the line, the muzzle effect and its point in the
// barrel cell.
struct Aim {
    int dc, dr;
    const char* effect;
    double mx, my;
};
// Indexed by the cannon's direction, so the order here must agree with the choice at the end of
// SetState and the switch in Render. Rows count downwards, which is why down steps by +1 and up by
// -1.
const Aim Aims[4] = {{-1, 0, "particles\\cannon_shot_left.psi", 4, 32},
                     {1, 0, "particles\\cannon_shot_right.psi", 60, 32},
                     {0, 1, "particles\\cannon_shot_down.psi", 32, 60},
                     {0, -1, "particles\\cannon_shot_up.psi", 32, 4}};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The cell a ball stops at
// ---------------------------------------------------------------------------------------------------------

bool CM3::IsCellBlocked(int col, int row) const {
    // At gives null off the board and on holes, and such places never block. Whatever covers the
    // cell is tested before its piece, so a fogged or iced cell blocks even when it is empty.
    const CM3Cell* cell = At(col, row);
    if (!cell) return false;
    if (cell->fogged || cell->iced || cell->zhukPresent) return true;
    const CM3Item* p = cell->item;
    // A piece that is falling, swapping or already hit does not stop a ball, even if its kind
    // would do so at rest.
    if (!p || p->falling || p->hit || p->swapping) return false;
    switch (p->kind) {
        case M3K_BOX: case M3K_STONE: case M3K_LEAF: return true;
        case M3K_COIN: {
            const int s = static_cast<const CM3CoinItem*>(p)->state;
            return s == 1 || s == 2 || s == 5;
        }
        case M3K_STANDART: {
            const auto* s = static_cast<const CM3StandartItem*>(p);
            return s->chained || s->stoned;
        }
        default: return false;
    }
}

// Lights each ready cannon whose fuse cell is set in the mask. Fire may still decline when nothing
// on the line blocks; its result is not needed here because a declined shot leaves the cannon as
// it was.
void CM3::FireCannons(const CM3Mask& mask) {
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Item* it = ItemAt(c, r);
            if (!it || it->kind != M3K_CANNON) continue;
            auto* cannon = static_cast<CM3CannonItem*>(it);
            // The board check has to come before the mask lookup, since the fuse position is
            // turned into an index into the mask.
            if (!cannon->Armed() || cannon->firing || !M3OnBoard(cannon->fuseCol, cannon->fuseRow)) continue;
            if (mask[M3Index(cannon->fuseCol, cannon->fuseRow)]) cannon->Fire();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The cannon
// ---------------------------------------------------------------------------------------------------------

CM3CannonItem::~CM3CannonItem() { M3_DeleteEffect(shotEffect); }

// State 2 is the body, the piece that runs the whole cannon; other states just store the number.
// The body starts inert and becomes usable once a barrel is found beside it and a real cell lies
// on the opposite side for the fuse. The barrel cell must carry its cannon attribute before this
// runs.
void CM3CannonItem::SetState(int s) {
    state = s;
    CM3* level = g_m3;
    if (s != 2) return;
    inert = true;
    if (!level) return;
    static const int Neighbours[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};  // below, right, left, above
    for (const auto& n : Neighbours) {
        const CM3Cell* barrel = level->At(col + n[0], row + n[1]);
        if (!barrel || barrel->attrs[M3A_Cannon] != 1) continue;
        // The fuse mirrors the barrel through the body: with the body at (5, 4) and the barrel at
        // (4, 4), the step is (-1, 0), so the fuse is at (6, 4) and the direction becomes 0, left.
        CM3Cell* fuse = level->At(col - n[0], row - n[1]);
        // A fuse off the board or on a hole could never be lit: the cannon stays an inert piece.
        if (!fuse) return;
        inert = false;
        barrelCol = col + n[0];
        barrelRow = row + n[1];
        fuseCol = fuse->col;
        fuseRow = fuse->row;
        fuse->cannonTile = true;
        fuse->cannonTileFade = 0;
        fuse->cannonTileFlash = 0;
        float cx, cy;
        fuse->Centre(cx, cy);
        static const char* const Fuses[2] = {"particles\\cannon_fuse1.psi", "particles\\cannon_fuse2.psi"};
        for (int k = 0; k < 2; ++k) {
            M3_DeleteEffect(fuse->cannonTileEffects[k]);
            fuse->cannonTileEffects[k] = M3_StartEffect(Fuses[k], cx, cy);
        }
        if (barrelCol < col) direction = 0;
        else if (barrelCol > col) direction = 1;
        else direction = barrelRow < row ? 3 : 2;
        // The first barrel in the order of Neighbours wins; further ones are not looked at.
        return;
    }
}

// Lists the cells in front of the barrel, nearest first, and returns their count. The walk ends at
// the board's edge or at the first hole, so each listed cell exists and callers may use At on it
// without a null test. The arrays are longer than any straight line on the board.
int CM3CannonItem::Line(int (&cols)[M3_COLS + M3_ROWS], int (&rows)[M3_COLS + M3_ROWS]) const {
    CM3* level = g_m3;
    if (!level || !Armed()) return 0;
    const Aim& aim = Aims[direction];
    int n = 0;
    for (int c = barrelCol + aim.dc, r = barrelRow + aim.dr; level->At(c, r); c += aim.dc, r += aim.dr) {
        cols[n] = c;
        rows[n] = r;
        ++n;
    }
    return n;
}

bool CM3CannonItem::Fire() {
    CM3* level = g_m3;
    if (!level || !Armed() || firing) return false;
    int cols[M3_COLS + M3_ROWS], rows[M3_COLS + M3_ROWS];
    const int n = Line(cols, rows);
    int target = -1;
    for (int i = 0; i < n && target < 0; ++i) {
        if (level->IsCellBlocked(cols[i], rows[i])) target = i;
    }
    // With nothing to hit, the shot is refused before any field changes, so the fuse can be lit
    // again later.
    if (target < 0) return false;
    shotTime = 0;
    // The target is fixed at firing time; BallArrives strikes this cell whatever has happened on
    // the line during the flight.
    shotCol = cols[target];
    shotRow = rows[target];
    firing = true;
    // The time grows by 0.2 per cell: a target at index 0 takes 0.4, one at index 2 takes 0.8. The
    // minimum of 0.4 also lets the recoil in Render run out before firing is cleared.
    shotDuration = 0.2 * (target + 1 + 1);
    if (CM3Cell* fuse = level->At(fuseCol, fuseRow)) fuse->cannonTileFlash = 1.0;
    double bx, by;
    level->CellToScreen(barrelCol, barrelRow, bx, by);
    const Aim& aim = Aims[direction];
    M3_DeleteEffect(shotEffect);
    shotEffect = M3_StartEffect(aim.effect, float(bx + aim.mx), float(by + aim.my));
    if (g_profiles && g_profiles->GetAchievement(7) == 0) level->GrantAchievement(7);
    level->PlaySound(M3S_CANNON_SHOT);
    return true;
}

void CM3CannonItem::Update(double dt) {
    // Stands before the state test so that a dying barrel piece is released too.
    if (dying) deleteNow = true;
    // The barrel piece has no behaviour of its own; it goes with its body.
    if (state != 2) return;
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    if (inert) return;
    if (firing) {
        shotTime += dt;
        if (shotTime >= shotDuration) BallArrives();
    }
    // BallArrives clears firing, so this test can run in the same update as the blow. While a ball
    // is in flight it is held back, and once hit is set it does not repeat.
    if (!firing && !hit && !dying) SpentTest();
    M3_UpdateEffect(shotEffect, dt);
}

void CM3CannonItem::BallArrives() {
    CM3* level = g_m3;
    firing = false;
    M3_DeleteEffect(shotEffect);
    if (!level) return;
    level->PlaySound(M3S_CANNON_EXPLOSION);
    CM3Cell* target = level->At(shotCol, shotRow);
    if (!target) return;
    // The delay is cleared before the blast is fired, and the blast goes before the damage to the
    // cell.
    target->blastDelay = 0;
    target->FireMechanicalBlast();
    level->DamageCell(*target, CM3Blow::CannonBall, false, false);
}

// Retires the cannon when no cell on its line is blocked or has something incoming. An empty line
// passes as well, so a barrel facing straight into an edge or hole is spent at the first test.
void CM3CannonItem::SpentTest() {
    CM3* level = g_m3;
    if (!level) return;
    int cols[M3_COLS + M3_ROWS], rows[M3_COLS + M3_ROWS];
    const int n = Line(cols, rows);
    for (int i = 0; i < n; ++i) {
        if (level->IsCellBlocked(cols[i], rows[i]) || level->At(cols[i], rows[i])->incoming) return;
    }
    hit = true;
    // The barrel is a separate piece, so it has to be marked along with the body or it would stay
    // behind.
    if (CM3Item* barrel = level->ItemAt(barrelCol, barrelRow); barrel && barrel->kind == M3K_CANNON) barrel->hit = true;
    if (CM3Cell* fuse = level->At(fuseCol, fuseRow)) {
        // A fade of 0 means "not fading", and UpdateCannonTile advances positive values only, so a
        // small start value sets it going.
        fuse->cannonTileFade = 0.01;
        for (CParticleSystem* e : fuse->cannonTileEffects) {
            if (e) e->Stop(false);
        }
    }
}

void CM3CannonItem::Remove() { MoveToDyingList(); }

void CM3CannonItem::Render(int layer) {
    CM3* level = g_m3;
    if (!level || state != 2 || inert || level->boardHideState != 0) return;
    double a = 1;
    // Hidden for the first 0.3, then rising to full at 1.0; an appearTime of 0.65 gives 0.5. The
    // fly-out below runs the same ramp backwards and is gone at 0.7. Later lines override earlier
    // ones, so a hit cannon follows hitTimer alone.
    if (appearing) a = Clamp01((appearTime - 0.3) / 0.7);
    if (level->flyOut) a = Clamp01((1 - level->flyOutTime - 0.3) / 0.7);
    if (hit) a = Clamp01(1 - hitTimer);
    if ((layer == 10 && !dying) || (layer == 18 && dying)) {
        const CPicture* p = level->cannonPicture;
        if (!p) return;
        double r = 0;
        // Recoil: the offset climbs to 15 in the first 0.1, then eases back by a cube to 0 at 0.4.
        // At 0.25 it is 15 * 0.5^3, about 1.9.
        if (firing && shotTime <= 0.1) r = 15 * (shotTime / 0.1);
        else if (firing && shotTime < 0.4) r = 15 * std::pow((0.4 - shotTime) / 0.3, 3);
        // One picture serves all four directions. It points left unturned, is placed one cell left
        // of the body, and the switch turns it and shifts it against the line of fire.
        const double left = x - level->cellW;
        switch (direction) {
            case 0: p->Render(left + r, y, a); break;
            case 1: p->Render(left - r, y, a, 1, Pi); break;
            case 3: p->Render(left, y + r, a, 1, Pi / 2); break;
            default: p->Render(left, y - r, a, 1, -Pi / 2); break;
        }
        return;
    }
    if (layer != 24) return;
    if (firing && level->ballPicture) {
        double bx, by, tx, ty;
        level->CellToScreen(barrelCol, barrelRow, bx, by);
        level->CellToScreen(shotCol, shotRow, tx, ty);
        // Share of the flight done, giving a straight run at even speed from barrel to target: 0.2
        // into a flight of 0.8 is a quarter of the way. The test avoids dividing by zero.
        const double f = shotDuration > 0 ? shotTime / shotDuration : 1;
        level->ballPicture->Render(bx + (tx - bx) * f + 12, by + (ty - by) * f + 12, a);
    }
    if (shotEffect) shotEffect->Render(1.0);
}

// ---------------------------------------------------------------------------------------------------------
// The cannon tile of the fuse cell
// ---------------------------------------------------------------------------------------------------------

void CM3Cell::UpdateCannonTile(double dt) {
    if (!cannonTile) return;
    // From its start at 0.01 the fade reaches 1 in about half a second, while the flash set by
    // Fire drains from 1 to 0 in one second.
    if (cannonTileFade > 0) cannonTileFade = std::fmin(1.0, cannonTileFade + 2 * dt);
    if (cannonTileFlash > 0) cannonTileFlash = std::fmax(0.0, cannonTileFlash - dt);
    for (CParticleSystem*& e : cannonTileEffects) M3_UpdateEffect(e, dt);
    // The tile lasts as long as its cannon: it ends once faded out with its effects gone, so a fuse
    // without effect descriptions still shows its tile.
    if (cannonTileFade >= 1 && !cannonTileEffects[0] && !cannonTileEffects[1]) cannonTile = false;
}

void CM3Cell::RenderCannonTile(double a) const {
    CM3* level = g_m3;
    if (!level || !cannonTile) return;
    const double f = cannonTileFade, g = cannonTileFlash;
    if (const CPicture* tile = level->cannonTilePicture) tile->Render(x, y, a * (1 - f));
    // The flash dims with the tile's own fade but does not follow the caller's opacity.
    if (g > 0 && level->whiteSquarePicture) level->whiteSquarePicture->Render(x, y, (1 - f) * g, 1, 0, true);
    for (const CParticleSystem* e : cannonTileEffects) {
        if (e) e->Render(a);
    }
}
