// The node pool: capacity, allocation order, freeing during a walk, emptying.
#include <gtest/gtest.h>

#include <vector>

#include "media/NodePool.h"

namespace {

std::vector<int> OldestFirst(const CNodePool<int>& pool) {
    std::vector<int> values;
    for (int i = pool.Oldest(); i != pool.End(); i = pool.Next(i)) values.push_back(pool.Get(i));
    return values;
}

std::vector<int> NewestFirst(const CNodePool<int>& pool) {
    std::vector<int> values;
    for (int i = pool.Newest(); i != pool.Begin(); i = pool.Prev(i)) values.push_back(pool.Get(i));
    return values;
}

}  // namespace

TEST(NodePool, HoldsExactlyItsCapacity) {
    CNodePool<int> pool(3);
    EXPECT_EQ(pool.Capacity(), 3u);
    for (int v = 1; v <= 3; ++v) {
        int* p = pool.Alloc();
        ASSERT_NE(p, nullptr);
        *p = v;
    }
    EXPECT_TRUE(pool.Full());
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.AllocIndex(), -1);
    EXPECT_EQ(pool.Count(), 3u);
    EXPECT_EQ(OldestFirst(pool), (std::vector<int>{1, 2, 3}));
    // A freed slot is the next one handed out.
    pool.Free(pool.Oldest());
    ASSERT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(NodePool, WalksInAllocationOrderBothWays) {
    CNodePool<int> pool(8);
    EXPECT_EQ(pool.Oldest(), pool.End());
    EXPECT_EQ(pool.Newest(), pool.Begin());
    for (int v = 10; v < 15; ++v) *pool.Alloc() = v;
    EXPECT_EQ(OldestFirst(pool), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(NewestFirst(pool), (std::vector<int>{14, 13, 12, 11, 10}));
    EXPECT_EQ(pool.Get(pool.Newest()), 14);
}

TEST(NodePool, FreeingDuringAWalkKeepsTheRestInOrder) {
    CNodePool<int> pool(10);
    for (int v = 0; v < 10; ++v) *pool.Alloc() = v;
    // Free the odd ones, the last one included, while walking.
    for (int i = pool.Oldest(); i != pool.End();) {
        const int next = pool.Next(i);
        if (pool.Get(i) % 2) pool.Free(i);
        i = next;
    }
    EXPECT_EQ(pool.Count(), 5u);
    EXPECT_EQ(OldestFirst(pool), (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(NewestFirst(pool), (std::vector<int>{8, 6, 4, 2, 0}));
    // New nodes go behind the survivors, and all five freed slots come back.
    for (int v = 100; v < 105; ++v) *pool.Alloc() = v;
    EXPECT_TRUE(pool.Full());
    EXPECT_EQ(OldestFirst(pool), (std::vector<int>{0, 2, 4, 6, 8, 100, 101, 102, 103, 104}));
}

TEST(NodePool, InitEmptiesAndSentinelsAreNeverFreed) {
    CNodePool<int> pool(4);
    for (int v = 0; v < 4; ++v) *pool.Alloc() = v;
    pool.Init(4);
    EXPECT_TRUE(pool.Empty());
    EXPECT_EQ(OldestFirst(pool), std::vector<int>{});
    // Freeing a sentinel or a wild index would corrupt the lists; it is ignored.
    pool.Free(pool.End());
    pool.Free(pool.Begin());
    pool.Free(-1);
    for (int v = 0; v < 4; ++v) ASSERT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(NodePool, CapacityIsBoundBySixteenBitIndices) {
    CNodePool<char> pool(70000);
    EXPECT_EQ(pool.Capacity(), 65532u);
    for (unsigned i = 0; i < 65532; ++i) ASSERT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
    int walked = 0;
    for (int i = pool.Oldest(); i != pool.End(); i = pool.Next(i)) ++walked;
    EXPECT_EQ(walked, 65532);
}
