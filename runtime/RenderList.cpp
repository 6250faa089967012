#include "runtime/RenderList.h"

void CRenderList::Insert(CRenderable* object, uint32_t layer, void* key) {
    // Walk back from the end to the first entry not above the new layer: the new entry goes behind it,
    // so it draws on top of every earlier entry of its layer.
    auto it = entries_.end();
    while (it != entries_.begin()) {
        auto prev = std::prev(it);
        if (prev->layer <= layer) break;
        it = prev;
    }
    entries_.insert(it, Entry{object, layer, key, false});
}

void CRenderList::Remove(CRenderable* object) {
    for (Entry& entry : entries_)
        if (entry.object == object) entry.removed = true;
    Purge();
}

void CRenderList::RemoveKey(CRenderable* object, uint32_t layer, void* key) {
    for (Entry& entry : entries_)
        if (entry.object == object && entry.layer == layer && entry.key == key) entry.removed = true;
    Purge();
}

void CRenderList::DrawAll() {
    ++drawing_;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (!it->removed) it->object->Render(it->layer, it->key);
    --drawing_;
    Purge();
}

size_t CRenderList::Count() const {
    size_t n = 0;
    for (const Entry& entry : entries_)
        if (!entry.removed) ++n;
    return n;
}

// Marked entries are unlinked only when no walk is in progress, so a renderable that removes itself (or
// another) while being drawn does not break the walk.
void CRenderList::Purge() {
    if (drawing_ > 0) return;
    entries_.remove_if([](const Entry& entry) { return entry.removed; });
}
