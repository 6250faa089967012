// PuzzleLevel.h: what the game screen's menu needs of a running level, whichever mode it is
// (match-3, pyramid mahjong, find-the-difference).
//
// The menu holds the running level through this interface only to route the frame and the mouse to it;
// it creates and deletes each mode by its own class. A level reports its end to its owner with its own
// message (EndMessage), from inside its own call chain, so the owner deletes it through CDeferredDelete.
#pragma once

class CPuzzleLevel {
public:
    virtual ~CPuzzleLevel() = default;

    virtual void Update(double dt) = 0;
    virtual void Render() = 0;
    virtual void OnMouseDown(double x, double y) = 0;
    virtual void OnMouseUp(double x, double y) = 0;
    virtual void OnMouseMove(double x, double y) = 0;
    // A repeated click; a mode without a use for it takes it as a press.
    virtual void OnDoubleClick(double x, double y) { OnMouseDown(x, y); }
    // The message id the level sends its owner when it ends: 1115 match-3, 1114 mahjong,
    // 1112 find-the-difference.
    virtual int EndMessage() const = 0;
};
