// M3BombPlayer.h: a patient player for the demo levels with cannons and bomb buttons: it lights fuses
// and fires bomb targets first, then makes runs next to coins, and counts what went off.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <tinyxml.h>

#include "match3/M3.h"
#include "match3/M3BombButton.h"
#include "match3/M3Cannon.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

// The match-3 ordinal of the level file `number` in "level\levels.xml"; 0 when it is not listed.
inline int M3OrdinalOfLevelFile(int number) {
    // The text belongs to this function and is freed as soon as it is parsed, before the result is
    // tested, so the failure path releases it too.
    char* text = CResourceCache::LoadTextFile("level\\levels.xml");
    if (!text) return 0;
    TiXmlDocument doc;
    const bool ok = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    if (!ok) return 0;
    // The count runs on across all "Levels" groups and starts at 1, which leaves 0 free for "not
    // found". With ten levels in the first group, the third of the second group gives 13. If a
    // number is listed twice, the first one wins.
    int n = 0;
    for (TiXmlElement* levels = doc.FirstChildElement("Levels"); levels; levels = levels->NextSiblingElement("Levels")) {
        for (TiXmlElement* e = levels->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level")) {
            ++n;
            int num = 0;
            XmlQueryInt(e, "number", &num);
            if (num == number) return n;
        }
    }
    return 0;
}

// Choose only proposes a swap and the caller has to make it. Observe keeps the counts and needs a
// call after every frame, because it works by comparing one frame with the last.
struct CM3BombPlayer {
    struct Move {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    };
    int cannonShots = 0;
    int bombsGoneOff = 0;

    // True when a cannon that is armed, and neither firing nor hit, has its fuse on this cell.
    static bool FuseWorthLighting(const CM3& m, int c, int r) {
        for (const CM3Cell* cell : m.cells) {
            if (!cell || !cell->item || cell->item->kind != M3K_CANNON) continue;
            const auto* cannon = static_cast<const CM3CannonItem*>(cell->item);
            if (cannon->Armed() && !cannon->firing && !cannon->hit && cannon->fuseCol == c && cannon->fuseRow == r) return true;
        }
        return false;
    }
    static bool TargetWorthFiring(const CM3& m, int c, int r) {
        const CM3Cell* cell = m.At(c, r);
        // Variant 3 is left out because it freezes cells instead of sending a bomb. The other
        // variants count only while a button of the same variant is on the board.
        if (!cell || !cell->bombTarget || cell->markerFading || cell->bombVariant == 3) return false;
        for (const CM3Cell* other : m.cells) {
            const CM3Item* p = other ? other->item : nullptr;
            if (p && p->kind == M3K_BOMBBUTTON && static_cast<const CM3BombBombButtonItem*>(p)->variant == cell->bombVariant) return true;
        }
        return false;
    }

    // Returns false and leaves `best` as it was when no allowed swap scores at least 0. On a tie
    // the swap found first stays.
    bool Choose(CM3& m, Move& best) const {
        int bestScore = -1;
        for (int c = 0; c < M3_COLS; ++c) {
            for (int r = 0; r < M3_ROWS; ++r) {
                // Looking only right and down tries each neighbouring pair once.
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    const int c2 = c + dc, r2 = r + dr;
                    if (!m.CanSwap(c, r, c2, r2) || !m.SwapWouldMatch(c, r, c2, r2)) continue;
                    CM3Snapshot snap;
                    m.SnapshotItems(snap);
                    std::swap(snap[M3Index(c, r)], snap[M3Index(c2, r2)]);
                    CM3Mask mask;
                    // The swap is tried on a snapshot, so the board stays as it is. If
                    // SwapWouldMatch accepted it but no run shows up, it gets 1000 at once and the
                    // loop below is skipped.
                    int score = m.FindMatches(snap, &mask) == 0 ? 1000 : 0;
                    for (int i = 0; i < M3_CELLS && score < 1000; ++i) {
                        if (!mask[i]) continue;
                        // Cells are numbered down the columns: index M3_ROWS + 2 is column 1, row
                        // 2.
                        const int mc = i / M3_ROWS, mr = i % M3_ROWS;
                        // A run of three over one fuse with one coin beside it scores 3 + 300 + 50
                        // = 353. A coin or box counts once for each matched cell it touches
                        // without a wall between.
                        score += 1;
                        if (FuseWorthLighting(m, mc, mr)) score += 300;
                        if (TargetWorthFiring(m, mc, mr)) score += 300;
                        if (const CM3Cell* cell = m.At(mc, mr); cell && cell->bombTarget && cell->bombVariant == 3) score -= 20;
                        for (auto [nc, nr] : {std::pair{mc + 1, mr}, {mc - 1, mr}, {mc, mr + 1}, {mc, mr - 1}}) {
                            const CM3Item* p = m.ItemAt(nc, nr);
                            if (p && (p->kind == M3K_COIN || p->kind == M3K_BOX) && m.NoWallBetween(mc, mr, nc, nr)) score += 50;
                        }
                    }
                    // Otherwise stir the board near what is left to do: a fuse or a target first, then a coin.
                    int nearGoal = 99, nearCoin = 99;
                    for (int i = 0; i < M3_CELLS; ++i) {
                        const CM3Item* p = m.cells[i] ? m.cells[i]->item : nullptr;
                        const int d = std::abs(i / M3_ROWS - c) + std::abs(i % M3_ROWS - r);
                        if (p && p->kind == M3K_COIN) nearCoin = std::min(nearCoin, d);
                        if (FuseWorthLighting(m, i / M3_ROWS, i % M3_ROWS) || TargetWorthFiring(m, i / M3_ROWS, i % M3_ROWS)) {
                            nearGoal = std::min(nearGoal, d);
                        }
                    }
                    // Nearer is better, and 99 means no goal was found. A goal two steps away adds
                    // 4 * 28 = 112. Coins matter only without a goal, and one at that distance
                    // adds 3 * 28 = 84.
                    score += nearGoal < 99 ? 4 * (30 - nearGoal) : 3 * (30 - nearCoin);
                    if (score > bestScore) {
                        bestScore = score;
                        best = {c, r, c2, r2};
                    }
                }
            }
        }
        return bestScore >= 0;
    }

    // After every frame: the cannons that have just fired and the bombs that have just gone off.
    void Observe(const CM3& m) {
        for (const CM3Cell* cell : m.cells) {
            if (!cell || !cell->item || cell->item->kind != M3K_CANNON) continue;
            const auto* cannon = static_cast<const CM3CannonItem*>(cell->item);
            // A shot is counted on a call that finds its time still at 0, so a second call in the
            // same frame would count it twice.
            if (cannon->firing && cannon->shotTime == 0) ++cannonShots;
        }
        std::map<const CM3Projectile*, bool> now;
        for (const CM3Projectile* p : m.projectiles) {
            if (!p->trail) continue;
            now[p] = p->trailWentOff;
            auto before = wentOff_.find(p);
            // Only a change from false to true counts. A bomb first seen after it went off is not
            // counted.
            if (p->trailWentOff && before != wentOff_.end() && !before->second) ++bombsGoneOff;
        }
        // The map is replaced by the projectiles listed now, so ended ones drop out. The old
        // pointers serve as keys and are not followed.
        wentOff_ = std::move(now);
    }

private:
    // Each bomb in flight and whether it had gone off by the last frame.
    std::map<const CM3Projectile*, bool> wentOff_;
};
