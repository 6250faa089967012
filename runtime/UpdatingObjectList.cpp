/*
 * Holds raw pointers in insertion order without owning them. Remove only flags entries, so an
 * object may drop itself or another from inside its own Update call; the erasing waits until the
 * walk ends.
 */
#include "runtime/UpdatingObjectList.h"

void CUpdatingObjectList::Add(CUpdatingObject* object) { entries_.push_back({false, object}); }

void CUpdatingObjectList::Remove(CUpdatingObject* object) {
    for (Entry& entry : entries_)
        if (entry.object == object) entry.removed = true;
}

void CUpdatingObjectList::Update(float dt) {
    // std::list iterators survive appends, so entries added during the pass are reached in it.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (!it->removed) it->object->Update(dt);
    entries_.remove_if([](const Entry& entry) { return entry.removed; });
}

// Unlinks at once, unlike Remove, so calling it during an update pass would leave the loop's
// iterator dangling.
void CUpdatingObjectList::Clear() { entries_.clear(); }

bool CUpdatingObjectList::Contains(const CUpdatingObject* object) const {
    for (const Entry& entry : entries_)
        if (entry.object == object && !entry.removed) return true;
    return false;
}
