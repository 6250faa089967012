// M3Bonus.h: the bonus pieces of a match-3 board (CM3BonusItem), the records of everything flying to a
// cell (CM3Projectile), and the pure rules behind them (which pieces of a pass become bonuses, which cells a
// blast reaches) so they can be checked over tables.
//
// A bonus lives in one cell until it is removed, then on the level's dying list. Its scene players hold
// their scene from the cache; a missing scene makes no player, and a bonus without its BOOM label is
// simply finished.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "match3/M3Item.h"
#include "match3/M3Types.h"

class CScenePlayer;
class CTrailEffect;
class CM3Cell;

// A scene player of the cache's scene `name`, started at a random frame when asked; null without the scene.
CScenePlayer* M3_NewScenePlayer(const char* name, double fps, bool randomStart, bool loop);
// Hands the scene back to the cache, deletes and nulls.
void M3_DeleteScenePlayer(CScenePlayer*& player);
// The last frame is showing (or there is nothing to show).
bool M3_ScenePlayerAtEnd(const CScenePlayer* player);
int M3_ScenePlayerFrameCount(const CScenePlayer* player);

class CM3BonusItem : public CM3Item {
public:
    CM3BonusItem() { kind = M3K_BONUS; }
    ~CM3BonusItem() override;
    void SetType(int t, bool madeInPlay);
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    void Activate(bool queue, bool nested);
    void Explode(int pattern, bool nested);
    void LaunchProjectiles(int n);
    // A made-in-play bonus of types 1 to 4 waits for its hint before it can be picked or fired.
    bool WaitsForHint() const;

    int type = 0;
    bool madeInPlay = false;
    bool fired = false;
    bool armed = false;
    bool fireQueued = false;
    double shakeX = 0, shakeY = 0, shakeTime = 0;
    bool fadingIn = true;
    double fadeInTime = 0;
    bool appearEffect = false;
    double appearEffectTime = 0;
    CParticleSystem* appearParticles = nullptr;
    CBeamSystem* appearBeams = nullptr;
    bool sliding = false;
    double slideTime = 0, slideDuration = 0;
    CScenePlayer* idleAnim = nullptr;
    CScenePlayer* boomAnim = nullptr;

private:
    void SetPathReserved(bool on) const;
    void SlideStep(double dt);
};

class CM3Projectile {
public:
    CM3Projectile() = default;
    ~CM3Projectile();
    CM3Projectile(const CM3Projectile&) = delete;
    CM3Projectile& operator=(const CM3Projectile&) = delete;
    void Update(double dt);
    void Render() const;

    int column = 0, row = 0;
    int projectileType = 0;  // 1, 2: makes a bonus of that type; 11, 12: a bomb flight
    double age = 0;
    double linger = 0;
    bool done = false;
    CFlyingObject* path = nullptr;
    CTrailEffect* trail = nullptr;
    bool trailWentOff = false;
    CScenePlayer* anim = nullptr;
};

// The birth of a bonus in the cell of a hit standard piece that carried a bonus type.
void M3_BonusBirth(CM3Cell& cell, int type);

// ---------------------------------------------------------------------------------------------------------
// Pure rules
// ---------------------------------------------------------------------------------------------------------

// One matched piece in scan order (column 0 to 14, each column row 0 to 12).
struct CM3MatchedPiece {
    int colour = 0;
    bool movedByPlayer = false;
};
// The bonus type each matched piece turns into (0 for none). randomInt(lo, hi) picks the chosen piece of a
// group of six or more that holds no moved piece.
std::vector<int> M3_AssignBonusTypes(const std::vector<CM3MatchedPiece>& pieces,
                                     const std::function<int(int, int)>& randomInt);

// One position of the 5 x 5 neighbourhood of a firing bonus, indexed [column offset + 2][row offset + 2].
struct CM3BlastCell {
    bool exists = false;  // on the board and a cell
    bool rightWall = false, bottomWall = false;
    bool blocker = false;  // fog, ice, an active ladybug, or a piece other than a plain standard one
};
using CM3Blast5 = std::array<std::array<uint8_t, 5>, 5>;
extern const CM3Blast5 g_blastPatterns[2];
// The cells of pattern 1 or 2 that the walls, holes and blockers around the centre let the blast reach.
CM3Blast5 M3_BlastReach(const std::array<std::array<CM3BlastCell, 5>, 5>& around, int pattern);

