// The rules that pick which matched piece becomes a bonus, and which cells a blast reaches, over tables.
#include <gtest/gtest.h>

#include "match3/M3Bonus.h"

namespace {

struct AssignCase {
    const char* name;
    std::vector<CM3MatchedPiece> pieces;
    int randomPick;
    std::vector<int> types;
};

}  // namespace

TEST(M3BonusRules, MatchedPiecesBecomeBonusesByGroupSize) {
    const CM3MatchedPiece a{0, false}, A{0, true}, b{1, false};
    const AssignCase cases[] = {
        {"three make nothing", {a, A, a}, 0, {0, 0, 0}},
        {"four with the moved piece: type 1 on it", {a, a, A, a}, 0, {0, 0, 1, 0}},
        {"four from a cascade: nothing", {a, a, a, a}, 0, {0, 0, 0, 0}},
        {"five with the moved piece: type 2", {A, a, a, a, a}, 0, {2, 0, 0, 0, 0}},
        {"two runs of one colour count as six: type 3 on the moved one", {a, a, a, b, a, A, a}, 0, {0, 0, 0, 0, 0, 3, 0}},
        {"six without a moved piece: the picked one", {a, a, a, a, a, a}, 4, {0, 0, 0, 0, 3, 0}},
        {"nine are capped at seven: type 4", {a, a, a, a, a, a, a, a, a}, 0, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"colours are apart", {a, a, a, b, b, b}, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.name);
        int pick = c.randomPick;
        EXPECT_EQ(M3_AssignBonusTypes(c.pieces, [&](int, int) { return pick; }), c.types);
    }
}

namespace {

using Around = std::array<std::array<CM3BlastCell, 5>, 5>;
Around Full() {
    Around n{};
    for (auto& col : n)
        for (auto& c : col) c.exists = true;
    return n;
}
int Count(const CM3Blast5& m) {
    int n = 0;
    for (const auto& col : m)
        for (uint8_t v : col) n += v;
    return n;
}

}  // namespace

TEST(M3BonusRules, BlastsStopAtHolesWallsAndBlockers) {
    EXPECT_EQ(Count(M3_BlastReach(Full(), 1)), 5);
    EXPECT_EQ(Count(M3_BlastReach(Full(), 2)), 13);
    {  // a hole on the left spares both left columns, diagonals too
        Around n = Full();
        n[1][2].exists = false;
        const CM3Blast5 m = M3_BlastReach(n, 2);
        EXPECT_EQ(m[0][2] + m[1][1] + m[1][3], 0);
        EXPECT_EQ(Count(m), 9);
    }
    {  // a box on the left is hit; nothing beyond it on that side
        Around n = Full();
        n[1][2].blocker = true;
        const CM3Blast5 m = M3_BlastReach(n, 2);
        EXPECT_EQ(m[1][2], 1);
        EXPECT_EQ(m[0][2] + m[1][1] + m[1][3], 0);
    }
    {  // a wall on the centre's right side spares both right columns
        Around n = Full();
        n[2][2].rightWall = true;
        const CM3Blast5 m = M3_BlastReach(n, 2);
        EXPECT_EQ(m[3][1] + m[3][2] + m[3][3] + m[4][2], 0);
        EXPECT_EQ(m[1][2], 1);
    }
    {  // a wall below the cell above spares the top
        Around n = Full();
        n[2][1].bottomWall = true;
        const CM3Blast5 m = M3_BlastReach(n, 1);
        EXPECT_EQ(m[2][1], 0);
        EXPECT_EQ(Count(m), 4);
    }
}
