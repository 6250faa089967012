// UpdatingObjectList.h: the per-frame object list (g_updatingObjects).
#pragma once

#include <list>

class CUpdatingObject {
public:
    virtual ~CUpdatingObject() = default;
    virtual void Update(float dt) = 0;
};

class CUpdatingObjectList {
public:
    void Add(CUpdatingObject* object);
    // Marks every entry of the object; unlinks nothing, so it is safe inside an update pass.
    void Remove(CUpdatingObject* object);
    // One pass in insertion order; entries appended during the pass are reached in it, entries marked
    // before they are reached are skipped; marked entries are purged after the walk.
    void Update(float dt);
    void Clear();
    bool Contains(const CUpdatingObject* object) const;  // a live (unmarked) entry exists

private:
    struct Entry {
        bool removed;
        CUpdatingObject* object;
    };
    std::list<Entry> entries_;
};
