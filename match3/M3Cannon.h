// M3Cannon.h: the cannon of a match-3 board (CM3CannonItem, level attribute Cannon).
//
// A cannon takes three cells in a line: the fuse cell, the body (Cannon="2", an armed cannon) and the
// barrel (Cannon="1", a piece of no behaviour of its own). A match or blast over the fuse cell fires a
// ball from the barrel along the line at the first cell that blocks it (CM3::IsCellBlocked); the ball
// breaks what it hits. Once nothing in the line is left to shoot at, body and barrel go.
//
// Damaged data: a body with no barrel beside it, or whose fuse would lie off the board or on a hole, is
// inert: it neither fires, draws nor goes, and no tile is touched.
#pragma once

#include "match3/M3Item.h"

class CM3CannonItem : public CM3Item {
public:
    CM3CannonItem() { kind = M3K_CANNON; }
    ~CM3CannonItem() override;
    // Called once by the board set-up with the cell's Cannon value, the piece already on its cell.
    void SetState(int s);
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    // The body's line: the cells beyond the barrel to the board's edge or the first hole, in order.
    int Line(int (&cols)[M3_COLS + M3_ROWS], int (&rows)[M3_COLS + M3_ROWS]) const;
    // Fires at the first blocked cell of the line; false when there is none or a ball is in flight.
    bool Fire();
    bool Armed() const { return state == 2 && !inert; }

    int state = 0;      // 2 the body, 1 the barrel
    int direction = 0;  // 0 left, 1 right, 2 down, 3 up
    bool inert = false;
    bool appearing = true;
    double appearTime = 0;
    int fuseCol = 0, fuseRow = 0;
    int barrelCol = 0, barrelRow = 0;
    int shotCol = 0, shotRow = 0;
    double shotTime = 0, shotDuration = 0;
    bool firing = false;
    CM3Effect* shotEffect = nullptr;

private:
    void BallArrives();
    void SpentTest();
};
