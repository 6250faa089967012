// M3Moves.cpp: the move rules of a match-3 level: picking, swapping and dragging, finding and resolving
// runs, counting moves, the shuffle, and gravity with its spawn cells.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/hge.h"
#include "gui/Hint.h"
#include "runtime/GameRandom.h"
#include "runtime/Profiles.h"
#include "match3/M3.h"
#include "runtime/Globals.h"

namespace {

// Turns mouse input into swaps, finds and resolves runs of three, and refills the board. A click
// or drag passes CanSwap, then DoSwap gives both pieces their targets and records whether the swap
// counts. ResolveMatches later marks the pieces of finished runs as hit, and ApplyGravity moves
// pieces down through each cell's incoming slot until they land. Searches work on a snapshot of
// item pointers, so trial swaps never touch the board itself. When no move is left, UpdateShuffle
// recolours pieces in place, using the same search to accept a layout. The swap cells, move count
// and idle time are shared state that ties these steps together.
const CM3StandartItem* AsStandart(const CM3Item* item) {
    return item && item->kind == M3K_STANDART ? static_cast<const CM3StandartItem*>(item) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Picking and swapping
// ---------------------------------------------------------------------------------------------------------

bool CM3::ScreenToCell(int& col, int& row, double x, double y) {
    // The range test comes before the casts because int() truncates toward zero: a point just left
    // of the board would otherwise become column 0. The right and bottom edges are exclusive. A
    // point off the board also drops the current selection.
    if (x < originX || y < originY || x >= originX + M3_COLS * cellW || y >= originY + M3_ROWS * cellH) {
        selected = dragging = false;
        return false;
    }
    // With originX 100 and cellW 60, x = 219 gives 119 / 60, so column 1. The result is false for
    // a hole in the board, though col and row are then already set.
    col = int((x - originX) / cellW);
    row = int((y - originY) / cellH);
    return At(col, row) != nullptr;
}

// Decides whether the player may pick the piece in a cell; CanSwap asks it for both ends, so a
// true result also guarantees that the cell and its item are not null. Anything in motion,
// reserved, iced or already hit is refused.
bool CM3::IsCellSelectable(int col, int row) const {
    if (!M3OnBoard(col, row)) return false;
    // Until the first counted move of level 1, only the two cells (7,2) and (7,3) can be picked,
    // the same pair that CanSwap accepts.
    if (levelIndex == 1 && !GameCompleted() && moves == 0 && !(col == 7 && (row == 2 || row == 3))) return false;
    const CM3Cell* cell = At(col, row);
    if (!cell || cell->zhukPresent || cell->reserved || cell->incoming || cell->iced) return false;
    const CM3Item* item = cell->item;
    if (!item || item->swapping || item->hit) return false;
    switch (item->kind) {
        case M3K_COIN: {
            const int s = static_cast<const CM3CoinItem*>(item)->state;
            // Coins stay put except in states 7 and 8.
            if (s != 7 && s != 8) return false;
            break;
        }
        case M3K_BOMBBUTTON: case M3K_BOX: case M3K_STONE: case M3K_LEAF: case M3K_FIRESOURCE: case M3K_CANNON:
            return false;
        default:
            break;
    }
    if (cell->fogged) return false;
    if (const CM3StandartItem* s = AsStandart(item)) return !s->stoned && !s->chained;
    if (item->kind == M3K_BONUS) {
        const auto* b = static_cast<const CM3BonusItem*>(item);
        if (b->WaitsForHint()) return false;
    }
    return true;
}

// Each wall is stored once, as the bottom wall of the upper cell or the right wall of the left
// one, hence the min. The two cells must be neighbours. A missing cell counts as having no wall.
bool CM3::NoWallBetween(int c1, int r1, int c2, int r2) const {
    if (c1 == c2) {
        const CM3Cell* upper = At(c1, std::min(r1, r2));
        return !(upper && upper->BottomWall());
    }
    const CM3Cell* left = At(std::min(c1, c2), r1);
    return !(left && left->RightWall());
}

// Tests the rules of movement only; whether the swap achieves anything is left to SwapWouldMatch.
// CountPossibleMoves calls it for many pairs, so it must stay free of side effects unless a hint
// has been armed.
bool CM3::CanSwap(int c1, int r1, int c2, int r2) {
    if (levelIndex == 1 && !GameCompleted() && moves == 0) {
        const bool tutorial = c1 == 7 && c2 == 7 && ((r1 == 2 && r2 == 3) || (r1 == 3 && r2 == 2));
        if (!tutorial) {
            wallHintArmed = false;
            return false;
        }
    }
    // The arming lasts for one call: it is read and cleared before any refusal, so a later call
    // from the move count cannot open the hint.
    const bool armed = wallHintArmed;
    wallHintArmed = false;
    if (!IsCellSelectable(c1, r1) || !IsCellSelectable(c2, r2)) return false;
    // The distances must sum to 1, so a diagonal neighbour (1 + 1 = 2) and the same cell (0) are
    // both refused.
    if (std::abs(c1 - c2) + std::abs(r1 - r2) != 1) return false;
    const CM3Item* a = ItemAt(c1, r1);
    const CM3Item* b = ItemAt(c2, r2);
    if (c1 == c2) {
        // Keys and coins move only sideways, while M3K_KAPLJA pieces move only up and down.
        if (a->kind == M3K_KEY || b->kind == M3K_KEY || a->kind == M3K_COIN || b->kind == M3K_COIN) return false;
    } else if (a->kind == M3K_KAPLJA || b->kind == M3K_KAPLJA) {
        return false;
    }
    if (NoWallBetween(c1, r1, c2, r2)) return true;
    // Reached only when the wall is the sole obstacle, so the hint appears just for swaps that
    // would otherwise be allowed.
    if (armed && !hint && OpenHint("Hints\\through_the_wall.xml", 0)) {
        ++wallHintCount;
        if (g_profiles) g_profiles->SetHintShown(8);
    }
    return false;
}

bool CM3::CanAcceptInput() const { return !gameOver && !shuffleRunning && !forcedShuffle && !animating; }

void CM3::OnMouseDown(double x, double y) {
    if (DialogOpen() || !CanAcceptInput() || startLock) return;
    // While the board is hidden, a click only asks for it back and picks nothing. State 3 means
    // the return has been requested, so further clicks don't start the HUD shift again.
    if (boardHideState != 0) {
        if (boardHideState != 3 && hud) hud->StartShiftIn(-1);
        boardHideState = 3;
        return;
    }
    int col = 0, row = 0;
    if (!ScreenToCell(col, row, x, y)) return;
    // The press point is kept along with the cell, because OnMouseMove measures the drag from it.
    // Selecting starts both modes at once: a drag, or a second click on a neighbour.
    auto select = [&] {
        selected = dragging = true;
        dragStartX = x;
        dragStartY = y;
        selCol = col;
        selRow = row;
        OnBonusClicked(col, row);
    };
    if (selected) {
        // The wall hint is armed right before CanSwap consumes it, and is offered at most twice.
        wallHintArmed = !HintShown(8) && !GameCompleted() && wallHintCount < 2;
        if (CanSwap(col, row, selCol, selRow)) {
            DoSwap(col, row, selCol, selRow);
            // A second click on the selected cell ends up here, since CanSwap refuses a distance
            // of 0.
            selected = dragging = false;
        } else if (col == selCol && row == selRow) {
            selected = dragging = false;
            OnBonusClicked(col, row);
        } else if (IsCellSelectable(col, row)) {
            select();
        } else {
            OnBonusClicked(col, row);
        }
    } else if (IsCellSelectable(col, row)) {
        select();
    } else {
        OnBonusClicked(col, row);
    }
}

void CM3::OnMouseMove(double x, double y) {
    if (DialogOpen() || !CanAcceptInput() || startLock || !selected || !dragging) return;
    const double dx = x - dragStartX, dy = y - dragStartY;
    // The drag must exceed 10 pixels, compared as squares. A move of (7, -6) gives 85 and is
    // ignored; (9, -6) gives 117 and counts as a drag to the right, since the larger axis wins and
    // a tie goes to the horizontal.
    if (dx * dx + dy * dy <= 100.0) return;
    int col = selCol, row = selRow;
    if (std::fabs(dx) >= std::fabs(dy)) col += x < dragStartX ? -1 : 1;
    else row += y < dragStartY ? -1 : 1;
    // Off the board, the target falls back to the selected cell, which CanSwap refuses. The drag
    // stays active after a refusal, so moving on in another direction can still swap.
    if (!M3OnBoard(col, row)) {
        col = selCol;
        row = selRow;
    }
    wallHintArmed = levelIndex == 1 && !GameCompleted() && wallHintCount < 2;
    if (CanSwap(col, row, selCol, selRow)) {
        if (g_hge) {
            g_hge->System_Log("Start swap with dragging: d=%lf (%lf,%lf)->(%lf,%lf) %s", std::sqrt(dx * dx + dy * dy),
                              dragStartX, dragStartY, x, y, col != selCol ? "H" : "V");
        }
        DoSwap(col, row, selCol, selRow);
        selected = dragging = false;
    }
}

// Starts the swap motion for both pieces. Their col and row stay as they are; only the targets
// change here. An invalid swap is animated too, but costs no move and leaves the counters alone.
void CM3::DoSwap(int c1, int r1, int c2, int r2) {
    OnBonusClicked(-1, -1);
    CM3Item* a = ItemAt(c1, r1);
    CM3Item* b = ItemAt(c2, r2);
    if (!a || !b) return;
    // Must run before `swapping` is set below: IsMatchable rejects swapping pieces, so the two
    // would no longer count toward a run.
    const bool valid = SwapWouldMatch(c1, r1, c2, r2);
    a->targetCol = c2;
    a->targetRow = r2;
    b->targetCol = c1;
    b->targetRow = r1;
    for (CM3Item* p : {a, b}) {
        p->swapping = true;
        p->returning = false;
        p->swapProgress = 0;
        p->swapValid = valid;
    }
    if (!valid) return;
    TickCellCounters();
    TickZhuks();
    idleTime = 0;
    // ResolveMatches uses these pending cells to tell a run made by the player from one made by
    // falling pieces, and UpdateShuffle tries them first when it places a bonus.
    lastSwap[0] = {c1, r1, true};
    lastSwap[1] = {c2, r2, true};
    ++moves;
    BoardChanged();
    // The counter sits late in the condition, so it grows only on level 1 before the game is
    // completed. If a hint is open at the fifth move, the counter keeps growing and the next
    // counted swap tries again.
    if (levelIndex == 1 && !GameCompleted() && ++coinHintMoves >= 5 && coinHintCount < 2 && !hint) {
        ++coinHintCount;
        coinHintMoves = 0;
        std::vector<const CM3Cell*> coinCells;
        for (const CM3Cell* cell : cells) {
            if (cell && cell->item && cell->item->kind == M3K_COIN && !cell->item->hit) coinCells.push_back(cell);
        }
        if (!coinCells.empty()) {
            // The empty check above also protects the modulo. The hint file is chosen by the
            // quarter of the screen the coin lies in, split at x = 512 and y = 380.
            const CM3Cell* pick = coinCells[size_t(Game_Rand()) % coinCells.size()];
            const char* file = pick->x < 512 ? (pick->y < 380 ? "Hints\\collect_all_coins_tl.xml" : "Hints\\collect_all_coins_bl.xml")
                                             : (pick->y < 380 ? "Hints\\Collect_all_coins_tr.xml" : "Hints\\collect_all_coins_br.xml");
            if (CHint* h = OpenHint(file, 0); h && h->set) h->set->SetOrigin(pick->x, pick->y);
        }
    }
    if (hint && hint->kind == 1) hint->Close();
}

// ---------------------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------------------

void CM3::SnapshotItems(CM3Snapshot& snap) const {
    // Copies pointers only, so a snapshot is cheap to swap around but still shows later changes to
    // the pieces, such as a new colour. Pieces on their way into a cell are not in it.
    for (int i = 0; i < M3_CELLS; ++i) snap[i] = cells[i] ? cells[i]->item : nullptr;
}

// Fog and zhuk are looked up at the piece's own col and row, not at its place in a snapshot. In a
// trial swap this makes no difference, as both cells have passed IsCellSelectable. Chained and
// stoned pieces do match.
bool CM3::IsMatchable(const CM3Item* piece) const {
    if (!piece || piece->kind != M3K_STANDART || piece->swapping || piece->hit) return false;
    const CM3Cell* cell = At(piece->col, piece->row);
    return !(cell && (cell->fogged || cell->zhukPresent));
}

bool CM3::IsTriple(const CM3Item* p, const CM3Item* q, const CM3Item* r) const {
    if (!IsMatchable(p) || !IsMatchable(q) || !IsMatchable(r)) return false;
    const int c = AsStandart(p)->colour;
    return AsStandart(q)->colour == c && AsStandart(r)->colour == c;
}

// A piece falling into E (ec, er) moves on diagonally into T (tc, er + 1).
bool CM3::PieceDiagonalMoveOn(int ec, int er, int tc) const {
    const CM3Cell* t = At(tc, er + 1);
    if (!t || t->item) return false;
    const int sc = tc;  // the side cell S is beside E, above T
    if (!NoWallBetween(ec, er, sc, er)) return false;
    if (!NoWallBetween(ec, er + 1, tc, er + 1)) return false;
    const CM3Cell* s = At(sc, er);
    return !(s && s->BottomWall());
}

// Whether a triple must wait for a piece about to land just beyond one of its ends.
bool CM3::TripleDefers(bool rowTriple, int c, int r) const {
    // A piece landing beyond the end could make the run longer, so the run waits for it, unless a
    // wall cuts it off or it will fall on. With the middle at c = 3, the run covers columns 2 to 4
    // and columns 1 and 5 are checked.
    if (rowTriple) {
        // c is the middle column; the ends are c - 2 and c + 2.
        for (int side = -1; side <= 1; side += 2) {
            const int ec = c + 2 * side;
            const CM3Cell* e = At(ec, r);
            if (!e || !e->incoming) continue;
            if (!NoWallBetween(ec, r, c + side, r)) continue;
            if (r == M3_ROWS - 1) return true;
            if (e->BottomWall()) return true;  // it stops in E
            const CM3Cell* below = At(ec, r + 1);
            const bool movesOn = (below && !below->item) || PieceDiagonalMoveOn(ec, r, ec - 1) ||
                                 PieceDiagonalMoveOn(ec, r, ec + 1);
            if (!movesOn) return true;
        }
        return false;
    }
    // Column triple from row r down; E is above its top.
    const CM3Cell* e = At(c, r - 1);
    if (!e || !e->incoming || e->BottomWall()) return false;
    const bool movesOn = PieceDiagonalMoveOn(c, r - 1, c - 1) || PieceDiagonalMoveOn(c, r - 1, c + 1);
    return !movesOn;
}

// Returns the number of triples, not of runs: four in a row give 2 and five give 3. The mask is
// optional and, if given, is cleared first.
int CM3::FindMatches(const CM3Snapshot& snap, CM3Mask* mask) const {
    if (mask) mask->fill(0);
    if (won) return 0;
    CM3Mask marks{};
    int count = 0;
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 1; c < M3_COLS - 1; ++c) {
            if (!IsTriple(snap[M3Index(c - 1, r)], snap[M3Index(c, r)], snap[M3Index(c + 1, r)])) continue;
            if (!NoWallBetween(c - 1, r, c, r) || !NoWallBetween(c, r, c + 1, r)) continue;
            // One deferring triple holds back the whole board: the result is 0 and the mask stays
            // empty, because marks are copied to it only at the end.
            if (TripleDefers(true, c, r)) return 0;
            ++count;
            marks[M3Index(c - 1, r)] = marks[M3Index(c, r)] = marks[M3Index(c + 1, r)] = 1;
        }
    }
    for (int c = 0; c < M3_COLS; ++c) {
        for (int t = 0; t + 2 < M3_ROWS; ++t) {
            if (!IsTriple(snap[M3Index(c, t)], snap[M3Index(c, t + 1)], snap[M3Index(c, t + 2)])) continue;
            if (!NoWallBetween(c, t, c, t + 1) || !NoWallBetween(c, t + 1, c, t + 2)) continue;
            if (TripleDefers(false, c, t)) return 0;
            ++count;
            marks[M3Index(c, t)] = marks[M3Index(c, t + 1)] = marks[M3Index(c, t + 2)] = 1;
        }
    }
    if (mask && count) *mask = marks;
    return count;
}

// A triple through (col, row) in the snapshot; for boards where nothing falls, so no triple defers.
bool CM3::HasTripleThrough(const CM3Snapshot& snap, int col, int row) const {
    auto at = [&](int c, int r) { return M3OnBoard(c, r) ? snap[M3Index(c, r)] : nullptr; };
    // The three possible middles of a row triple that contains `col`. For col = 0 only m = 1
    // survives the bounds check. The column loop does the same with the three possible top cells.
    for (int m = col - 1; m <= col + 1; ++m) {
        if (m < 1 || m > M3_COLS - 2) continue;
        if (IsTriple(at(m - 1, row), at(m, row), at(m + 1, row)) && NoWallBetween(m - 1, row, m, row) &&
            NoWallBetween(m, row, m + 1, row)) {
            return true;
        }
    }
    for (int t = row - 2; t <= row; ++t) {
        if (t < 0 || t + 2 >= M3_ROWS) continue;
        if (IsTriple(at(col, t), at(col, t + 1), at(col, t + 2)) && NoWallBetween(col, t, col, t + 1) &&
            NoWallBetween(col, t + 1, col, t + 2)) {
            return true;
        }
    }
    return false;
}

// Decides whether a swap stands. A triple anywhere on the board is enough, and a bonus on either
// side makes the swap valid without one. The key, half coin and drop rules come last and look at
// the board as it would be after the swap.
bool CM3::SwapWouldMatch(int c1, int r1, int c2, int r2) {
    CM3Snapshot snap;
    SnapshotItems(snap);
    std::swap(snap[M3Index(c1, r1)], snap[M3Index(c2, r2)]);
    if (FindMatches(snap, nullptr) > 0) return true;
    const CM3Item* a = snap[M3Index(c1, r1)];
    const CM3Item* b = snap[M3Index(c2, r2)];
    if ((a && a->kind == M3K_BONUS) || (b && b->kind == M3K_BONUS)) return true;
    return CanKeySwap(snap, c1, r1, c2, r2) || CanHalfCoinsSwap(snap, c1, r1, c2, r2) ||
           CanDropCleanCoin(snap, c1, r1, c2, r2);
}

// Counts swaps that would form a triple and stops at 5, as callers only need to tell 0, 1 and more
// apart. Bonus, key and coin swaps are not counted.
int CM3::CountPossibleMoves() {
    CM3Snapshot snap;
    SnapshotItems(snap);
    // With nothing falling no triple can defer, and on a board without a run only the two swapped cells
    // can start one: the count then looks there instead of searching the whole board for every pair.
    bool anyIncoming = false;
    for (const CM3Cell* cell : cells) anyIncoming = anyIncoming || (cell && cell->incoming);
    const bool local = !anyIncoming && FindMatches(snap, nullptr) == 0;
    int count = 0;
    auto tryPair = [&](int c1, int r1, int c2, int r2) {
        if (!CanSwap(c1, r1, c2, r2)) return false;
        std::swap(snap[M3Index(c1, r1)], snap[M3Index(c2, r2)]);
        const bool match = local ? HasTripleThrough(snap, c1, r1) || HasTripleThrough(snap, c2, r2)
                                 : FindMatches(snap, nullptr) > 0;
        // The snapshot is shared by all the pairs, so each trial must be undone before the next.
        std::swap(snap[M3Index(c1, r1)], snap[M3Index(c2, r2)]);
        return match && ++count > 4;
    };
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c + 1 < M3_COLS; ++c) {
            if (tryPair(c, r, c + 1, r)) return 5;
        }
    }
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r + 1 < M3_ROWS; ++r) {
            if (tryPair(c, r, c, r + 1)) return 5;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// Shuffle
// ---------------------------------------------------------------------------------------------------------

bool CM3::CanBecomeBonus(int col, int row, int type) const {
    // A type 5 bonus is allowed only while no other one is on the board.
    if (type == 5) {
        for (const CM3Cell* cell : cells) {
            if (cell && cell->item && cell->item->kind == M3K_BONUS &&
                static_cast<const CM3BonusItem*>(cell->item)->type == 5) {
                return false;
            }
        }
    }
    const CM3Cell* cell = At(col, row);
    // IsCellSelectable comes first because it guarantees that the cell and its item exist for the
    // tests after it.
    return IsCellSelectable(col, row) && cell->attrs[M3A_DisableBonus] == 0 && cell->item->kind != M3K_BONUS;
}

void CM3::RecolourForShuffle(bool firstAttempt) {
    for (int r = M3_ROWS - 1; r >= 0; --r) {
        for (int c = 0; c < M3_COLS; ++c) {
            CM3Cell* cell = At(c, r);
            if (!cell || !cell->item || cell->item->kind != M3K_STANDART) continue;
            auto* s = static_cast<CM3StandartItem*>(cell->item);
            // Saved on the first attempt only; later attempts would overwrite the original colours
            // with rejected trial ones.
            if (firstAttempt) s->savedColour = s->colour;
            // Stoned and chained pieces and cells with M3A_DisableBonus keep their colour, so an
            // accepted layout has to work around them.
            if (!s->stoned && !s->chained && !cell->attrs[M3A_DisableBonus]) s->colour = RandomKind(c);
        }
    }
}

void CM3::UpdateShuffle(double dt) {
    // The pause menu, help dialog and hints stop the shuffle here once they exist.
    if (!won && !shuffleRunning) {
        // A possibleMoves of 0 is also what triggers a recount: after 1.5 of idle time the moves
        // are counted afresh, and the shuffle starts only if the count is still 0. A forced
        // shuffle waits just 0.2.
        if (!shuffleExhausted && ((idleTime > 1.5 && possibleMoves == 0) || (idleTime > 0.2 && forcedShuffle))) {
            possibleMoves = CountPossibleMoves();
            if (possibleMoves <= 1) {
                for (int c = 0; c < M3_COLS; ++c) {
                    for (int r = 0; r < M3_ROWS; ++r) {
                        const CM3Item* item = ItemAt(c, r);
                        // Each selectable bonus is worth 5 moves, which lifts the total past both
                        // thresholds below, so a bonus on the board prevents an unforced shuffle.
                        if (item && item->kind == M3K_BONUS && IsCellSelectable(c, r)) possibleMoves += 5;
                    }
                }
            }
            if (possibleMoves == 0 || forcedShuffle) {
                ++shuffleCount;
                shuffleTime = 0;
                shuffleRunning = true;
                bool found = false;
                // A layout is accepted when it has no finished run and at least one move. The new
                // colours are set at once, in the same call; the spin that follows is only the
                // visible part.
                for (int attempt = 0; attempt < 10000 && !found; ++attempt) {
                    RecolourForShuffle(attempt == 0);
                    CM3Snapshot snap;
                    SnapshotItems(snap);
                    found = FindMatches(snap, nullptr) == 0 && CountPossibleMoves() > 0;
                }
                // On success the count is reset to 0 so that the next idle check recounts the new
                // board. On failure shuffleExhausted stops further attempts.
                possibleMoves = found ? 0 : possibleMoves;
                shuffleExhausted = !found;
            } else if (possibleMoves == 1 && moves > 0) {
                const int order[2][2] = {{lastSwap[0].col, lastSwap[0].row}, {lastSwap[1].col, lastSwap[1].row}};
                auto tryCell = [&](int c, int r) {
                    if (!CanBecomeBonus(c, r, 5)) return false;
                    CM3Item* item = ItemAt(c, r);
                    if (item->kind != M3K_STANDART) return false;
                    static_cast<CM3StandartItem*>(item)->bonusType = 5;
                    item->hit = true;
                    return true;
                };
                bool done = tryCell(order[0][0], order[0][1]) || tryCell(order[1][0], order[1][1]);
                for (int c = 0; c < M3_COLS && !done; ++c) {
                    for (int r = 0; r < M3_ROWS && !done; ++r) done = tryCell(c, r);
                }
            }
        }
    }
    if (shuffleRunning) {
        shuffleTime += dt;
        shuffleSpinSpeed += 2 * dt;
        shuffleSpin += shuffleSpinSpeed;
        if (shuffleTime >= 1) {
            shuffleSpin = shuffleSpinSpeed = 0;
            shuffleRunning = false;
            // A fired type 5 bonus is marked hit only now, so that it stays on the board until the
            // forced shuffle has finished spinning.
            if (forcedShuffle) {
                forcedShuffle = false;
                for (CM3Cell* cell : cells) {
                    if (cell && cell->item && cell->item->kind == M3K_BONUS) {
                        auto* b = static_cast<CM3BonusItem*>(cell->item);
                        if (b->type == 5 && b->fired) b->hit = true;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Resolution
// ---------------------------------------------------------------------------------------------------------

void CM3::ResolveMatches() {
    CM3Mask mask{};
    CM3Snapshot snap;
    SnapshotItems(snap);
    const int n = FindMatches(snap, &mask);
    if (n > 0) {
        triplesTotal += n;
        bool playerMade = false;
        for (int c = 0; c < M3_COLS; ++c) {
            for (int r = 0; r < M3_ROWS; ++r) {
                if (!mask[M3Index(c, r)]) continue;
                CM3Cell* cell = At(c, r);
                auto* s = static_cast<CM3StandartItem*>(cell->item);
                // A chain absorbs the match: the piece loses it but stays. Its mask entry is
                // cleared, so later steps see only pieces that are really hit. In a triple with a
                // chained middle piece, just the two ends go.
                if (s->chained) {
                    s->chained = false;
                    PlaySound(M3S_CHAIN_CLEAR);
                    mask[M3Index(c, r)] = 0;
                    AddShards(cell->x, cell->y, M3PS_CHAIN);
                    continue;
                }
                if (s->stoned) s->ClearStoned();
                s->hit = true;
                if (cell->iced) cell->iceBreakPending = true;
                for (CM3SwapCell& ls : lastSwap) {
                    // Clearing `pending` credits each swapped cell once; later runs through the
                    // same cell count as falling ones and get the other sound.
                    if (ls.pending && ls.col == c && ls.row == r) {
                        s->movedByPlayer = true;
                        ls.pending = false;
                        playerMade = true;
                    }
                }
                cell->FireBombTarget();
            }
        }
        PlaySound(playerMade ? M3S_COLLAPSE3A : M3S_SECOND_COLLAPSE);
        HitBoxesNearMatches(mask);
        DamageLeavesNearMatches(mask);
        ClearFogNearMatches(mask);
        SpreadFire(mask, playerMade);
        WakeZhuksNearMatches(mask);
        FireCannons(mask);
    }
    // These steps run on every call; when no run was found, they get an empty mask.
    AssignBonuses(mask);
    UpdateCoinsAfterMatch(mask, false);
    SlideKeysIntoMatches(mask, false);
    SlideBonusesIntoMatches(mask, false);
}

// ---------------------------------------------------------------------------------------------------------
// Gravity
// ---------------------------------------------------------------------------------------------------------

bool CM3::CanFallFrom(int col, int row, bool diagonal) const {
    const CM3Cell* cell = At(col, row);
    if (!cell || cell->BottomWall() || !cell->item || cell->item->swapping) return false;
    const CM3Item* p = cell->item;
    switch (p->kind) {
        case M3K_STANDART: return !AsStandart(p)->chained;
        case M3K_BOX: return true;
        case M3K_STONE: return static_cast<const CM3StoneItem*>(p)->subtype != 1;
        case M3K_KAPLJA: return !diagonal;
        default: return false;
    }
}

// Whether something is still on its way down this column toward the cell, so that a gap below
// should wait rather than fill from the side. A piece that cannot fall ends the wait, as nothing
// gets past it.
bool CM3::IsFallPending(int col, int row, bool flag) const {
    const CM3Cell* cell = At(col, row);
    if (!cell || cell->BottomWall()) return false;
    if (const CM3Item* p = cell->item) {
        switch (p->kind) {
            case M3K_BONUS: case M3K_CANNON: case M3K_COIN: case M3K_FIRESOURCE: case M3K_KEY: case M3K_BOMBBUTTON:
                return false;
            case M3K_KAPLJA:
                if (flag) return false;
                break;
            case M3K_STONE:
                if (static_cast<const CM3StoneItem*>(p)->subtype == 1) return false;
                break;
            case M3K_STANDART:
                if (AsStandart(p)->chained) return false;
                break;
            default:
                break;
        }
    }
    // Looks upward for a piece in flight until a wall closes the column. With rows 5 and 4 empty
    // and a piece falling into row 3, a query for row 5 gives true.
    for (int r = row; r >= 1; --r) {
        const CM3Cell* c = At(col, r);
        if (c && c->incoming) return true;
        const CM3Cell* above = At(col, r - 1);
        if (above && above->BottomWall()) return false;
    }
    return false;
}

// A cell creates its own pieces when nothing can reach it from above: it is in the top row, is
// sealed by a wall, or lies under a hole with both diagonal ways closed. With a hole above, an
// open cell at the upper right is enough to make it wait.
bool CM3::IsSpawnCell(int col, int row) const {
    if (row == 0) return true;
    if (const CM3Cell* above = At(col, row - 1)) return above->BottomWall();
    const CM3Cell* self = At(col, row);
    const CM3Cell* upperRight = At(col + 1, row - 1);
    if (upperRight && !upperRight->BottomWall() && !(self && self->RightWall())) return false;
    if (col == 0) return true;
    const CM3Cell* upperLeft = At(col - 1, row - 1);
    if (!upperLeft || upperLeft->BottomWall()) return true;
    const CM3Cell* left = At(col - 1, row);
    if (!left) return false;
    return left->RightWall();
}

void CM3::ApplyGravity() {
    // Pass 1 fills from straight above, pass 2 from the upper left and pass 3 from the upper
    // right, so vertical falls have priority over diagonal ones and left over right. A cell filled
    // in one pass has an incoming piece and is skipped in the next.
    for (int pass = 1; pass <= 3; ++pass) {
        for (int r = 0; r < M3_ROWS; ++r) {
            for (int c = 0; c < M3_COLS; ++c) {
                CM3Cell* cell = At(c, r);
                if (!cell || cell->item || cell->refillDelay != 0 || cell->blasted || cell->reserved) continue;
                if (CM3Item* in = cell->incoming) {
                    // Landing is the moment ownership moves from `incoming` to `item` and col and
                    // row catch up with the target. As rows go from top to bottom, a piece that
                    // lands here can be taken by the empty cell below within the same pass.
                    if (in->arrived) {
                        cell->item = in;
                        cell->incoming = nullptr;
                        in->falling = false;
                        in->col = c;
                        in->row = r;
                        in->dropIn = true;
                        in->dropInTime = 0;
                        BoardChanged();
                    }
                    continue;
                }
                if (IsSpawnCell(c, r)) {
                    auto* s = new CM3StandartItem;
                    s->col = c;
                    // A new piece starts one cell above its target, which is row -1 for the top
                    // row, and falls in like the others. The cell's incoming slot owns it from
                    // here on.
                    s->row = r - 1;
                    s->targetCol = c;
                    s->targetRow = r;
                    s->fallProgress = 0;
                    s->falling = s->spawned = true;
                    s->arrived = false;
                    s->colour = RandomKind(c);
                    CellToScreen(c, r - 1, s->x, s->y);
                    cell->incoming = s;
                    continue;
                }
                CM3Cell* from = nullptr;
                const CM3Cell* above = At(c, r - 1);
                if (pass == 1) {
                    if (CanFallFrom(c, r - 1, false)) from = At(c, r - 1);
                } else {
                    // Side filling is allowed only if the cell above neither has a piece ready to
                    // fall nor expects one. Under a fixed stone at (3,4), an empty (3,5) therefore
                    // takes the piece from (2,4), if it can fall and no wall is in the way.
                    const bool aboveBlocks = !CanFallFrom(c, r - 1, false) && !IsFallPending(c, r - 1, false);
                    const bool aboveWall = above && above->BottomWall();
                    if (pass == 2) {
                        const CM3Cell* ul = At(c - 1, r - 1);
                        const CM3Cell* left = At(c - 1, r);
                        // A diagonal step passes a corner, so walls on both routes around it
                        // matter: those beside and below the source, and the one between the
                        // target and its left neighbour.
                        if (aboveBlocks && CanFallFrom(c - 1, r - 1, true) && !(ul && (ul->BottomWall() || ul->RightWall())) &&
                            !(left && left->RightWall()) && !aboveWall) {
                            from = At(c - 1, r - 1);
                        }
                    } else {
                        const CM3Cell* ur = At(c + 1, r - 1);
                        if (aboveBlocks && CanFallFrom(c + 1, r - 1, true) && !(ur && ur->BottomWall()) &&
                            !(above && (above->BottomWall() || above->RightWall())) && !cell->RightWall()) {
                            from = At(c + 1, r - 1);
                        }
                    }
                }
                if (!from) continue;
                CM3Item* p = from->item;
                // The source gives the piece up as the target takes it, keeping a single owner.
                // Its col and row still name the old cell until it lands.
                from->item = nullptr;
                cell->incoming = p;
                p->fallProgress = 0;
                p->targetCol = c;
                p->targetRow = r;
                p->falling = true;
                p->arrived = p->spawned = false;
            }
        }
    }
}
