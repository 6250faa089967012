// NodePool.h: a fixed pool of payload slots linked by 16-bit indices (CNodePool).
//
// Particles, beams and trail points live here so an effect allocates nothing after it is built: spawning,
// dying and walking are index operations on one array. The used nodes form a doubly linked list in
// allocation order (oldest first); the free nodes are a stack reached from the free head. Four sentinel
// nodes at indices n .. n + 3 bound the two lists, so n is at most 65532.
//
// A walk that frees nodes reads the next index before freeing the current one:
//     for (int i = pool.Oldest(); i != pool.End(); ) { const int next = pool.Next(i); ...; i = next; }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CNodePool {
public:
    static constexpr unsigned MaxCapacity = 65532;

    explicit CNodePool(unsigned n) { Init(n); }

    // Sizes the pool for n payloads (capped at MaxCapacity) and empties it. With the same n it only
    // relinks, so it is also how an effect drops every element at once.
    void Init(unsigned n) {
        if (n > MaxCapacity) n = MaxCapacity;
        nodes_.resize(size_t(n) + 4);
        capacity_ = n;
        usedHead_ = uint16_t(n);
        usedTail_ = uint16_t(n + 1);
        freeHead_ = uint16_t(n + 2);
        freeTail_ = uint16_t(n + 3);
        nodes_[usedHead_].prev = usedHead_;
        nodes_[usedHead_].next = usedTail_;
        nodes_[usedTail_].prev = usedHead_;
        nodes_[usedTail_].next = usedTail_;
        uint16_t prev = freeHead_;
        for (unsigned i = 0; i < n; ++i) {
            nodes_[prev].next = uint16_t(i);
            nodes_[i].prev = prev;
            prev = uint16_t(i);
        }
        nodes_[prev].next = freeTail_;
        nodes_[freeTail_].prev = prev;
        nodes_[freeTail_].next = freeTail_;
        nodes_[freeHead_].prev = freeHead_;
        count_ = 0;
    }

    // The payload of a node linked in as the newest, not cleared; null when the pool is full.
    T* Alloc() {
        const int index = AllocIndex();
        return index < 0 ? nullptr : &nodes_[size_t(index)].payload;
    }

    // The same, giving the node's index; -1 when the pool is full.
    int AllocIndex() {
        if (count_ >= capacity_) return -1;
        const uint16_t index = nodes_[freeHead_].next;
        // Off the free stack.
        const uint16_t after = nodes_[index].next;
        nodes_[freeHead_].next = after;
        nodes_[after].prev = freeHead_;
        // In just before the used tail.
        const uint16_t before = nodes_[usedTail_].prev;
        nodes_[before].next = index;
        nodes_[index].prev = before;
        nodes_[index].next = usedTail_;
        nodes_[usedTail_].prev = index;
        ++count_;
        return index;
    }

    // Unlinks a used node and puts it on top of the free stack. An index outside the payload range is
    // ignored, so a sentinel can never be linked into the free stack.
    void Free(int index) {
        if (index < 0 || unsigned(index) >= capacity_ || count_ == 0) return;
        Node& node = nodes_[size_t(index)];
        nodes_[node.prev].next = node.next;
        nodes_[node.next].prev = node.prev;
        const uint16_t top = nodes_[freeHead_].next;
        node.prev = freeHead_;
        node.next = top;
        nodes_[top].prev = uint16_t(index);
        nodes_[freeHead_].next = uint16_t(index);
        --count_;
    }

    // Oldest to newest: Oldest(), Next(i) ... until End(). Newest to oldest: Newest(), Prev(i) ... until
    // Begin(). An empty pool gives End() from Oldest() and Begin() from Newest().
    int Oldest() const { return nodes_[usedHead_].next; }
    int Newest() const { return nodes_[usedTail_].prev; }
    int Next(int index) const { return nodes_[size_t(index)].next; }
    int Prev(int index) const { return nodes_[size_t(index)].prev; }
    int End() const { return usedTail_; }
    int Begin() const { return usedHead_; }

    T& Get(int index) { return nodes_[size_t(index)].payload; }
    const T& Get(int index) const { return nodes_[size_t(index)].payload; }

    unsigned Count() const { return count_; }
    unsigned Capacity() const { return capacity_; }
    bool Full() const { return count_ >= capacity_; }
    bool Empty() const { return count_ == 0; }

private:
    struct Node {
        uint16_t prev = 0;
        uint16_t next = 0;
        T payload{};
    };

    uint16_t usedHead_ = 0, usedTail_ = 0, freeHead_ = 0, freeTail_ = 0;
    std::vector<Node> nodes_;
    unsigned count_ = 0;
    unsigned capacity_ = 0;
};
