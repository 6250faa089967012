// PictureGhosts.h: what a picture set's Ghost items ask of the walking ghosts (g_pictureGhosts).
//
// The walking ghosts set g_pictureGhosts while they exist; until then (and while it is null) a Ghost item
// is not added, so no set reaches for a ghost that is not there.
#pragma once

class CPictureGhosts {
public:
    virtual ~CPictureGhosts() = default;
    // Only the indices 0 to 2 name ghosts.
    virtual bool HasGhost(int index) const = 0;
    virtual void SetIdle(int index) = 0;
    virtual void Update(int index, double dt) = 0;
    virtual void Render(int index, double x, double y, double alpha) = 0;
    // (x, y) in the coordinates Render was given; true when the ghost took the click.
    virtual bool OnClick(int index, double x, double y) = 0;
};

extern CPictureGhosts* g_pictureGhosts;
