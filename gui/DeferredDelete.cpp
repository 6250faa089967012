// DeferredDelete.cpp: the pass depth and the objects marked for deletion.
#include "gui/DeferredDelete.h"

#include <vector>

namespace {

struct Marked {
    void* object;
    void (*destroy)(void*);
};

// Main thread only, like every dispatcher that uses it.
int s_passDepth = 0;
std::vector<Marked> s_marked;

}  // namespace

CDeferredDelete::CPass::CPass() { ++s_passDepth; }

CDeferredDelete::CPass::~CPass() {
    if (s_passDepth == 1) Flush();
    --s_passDepth;
}

bool CDeferredDelete::IsPending(const void* object) {
    for (const Marked& m : s_marked)
        if (m.object == object) return true;
    return false;
}

void CDeferredDelete::Forget(const void* object) {
    for (auto it = s_marked.begin(); it != s_marked.end(); ++it) {
        if (it->object == object) {
            s_marked.erase(it);
            return;
        }
    }
}

bool CDeferredDelete::InPass() { return s_passDepth > 0; }

size_t CDeferredDelete::PendingCount() { return s_marked.size(); }

void CDeferredDelete::Queue(void* object, void (*destroy)(void*)) {
    if (s_passDepth == 0) {
        destroy(object);
        return;
    }
    if (IsPending(object)) return;
    s_marked.push_back({object, destroy});
}

// Runs while the outermost pass is still counted, so a destructor that deletes further objects through
// Delete marks them into this same flush instead of deleting them in the middle of another destructor.
void CDeferredDelete::Flush() {
    while (!s_marked.empty()) {
        const Marked m = s_marked.front();
        s_marked.erase(s_marked.begin());
        m.destroy(m.object);
    }
}
