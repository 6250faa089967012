// RenderList.h: the layered render list (g_renderList).
//
// Entries {renderable, layer, key} stand in ascending layer order (layers compared as unsigned, so a
// negative z sorts behind everything), entries of one layer in insertion order: a later entry draws on
// top. Removing entries while DrawAll walks the list is safe: they are only marked and purged after the
// walk.
#pragma once

#include <cstdint>
#include <cstddef>
#include <list>

class CRenderable {
public:
    virtual ~CRenderable() = default;
    virtual void Render(uint32_t layer, void* key) = 0;
};

class CRenderList {
public:
    void Insert(CRenderable* object, uint32_t layer, void* key);
    void Remove(CRenderable* object);
    void RemoveKey(CRenderable* object, uint32_t layer, void* key);
    void DrawAll();
    size_t Count() const;  // live entries

private:
    struct Entry {
        CRenderable* object;
        uint32_t layer;
        void* key;
        bool removed;
    };
    void Purge();
    std::list<Entry> entries_;
    int drawing_ = 0;
};
