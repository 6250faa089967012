/*
 * Checks the order in which a render list draws, and how it and an updating-object list behave
 * when their members change in the middle of a pass. The test objects record their own calls, in a
 * shared log or a counter, and then run an optional hook; the tests put Remove and Add calls into
 * those hooks. The expected logs and counts then show which objects were reached. Both lists are
 * handed plain pointers to objects on the test's stack.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/RenderList.h"
#include "runtime/UpdatingObjectList.h"

namespace {

// Logs one "name:layer" entry a draw. The entry is written before onRender runs, so an object that
// removes itself in the hook has still been logged.
struct CRecordingRenderable : CRenderable {
    explicit CRecordingRenderable(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void Render(uint32_t layer, void* key) override {
        // The cast shows layer 0xFFFFFFFF as -1, though the list sorts it as the highest unsigned
        // value.
        log->push_back(name + ":" + std::to_string(static_cast<int32_t>(layer)));
        if (onRender) onRender();
    }
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onRender;
};

}  // namespace

TEST(RenderList, DrawsInAscendingUnsignedLayerThenInsertionOrder) {
    std::vector<std::string> log;
    CRecordingRenderable a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d"), e(&log, "e");
    CRenderList list;
    list.Insert(&a, 100, nullptr);
    list.Insert(&b, 100, nullptr);     // same layer: after a
    list.Insert(&c, 5, nullptr);       // below everything: first
    list.Insert(&d, 1000, nullptr);    // above everything: last
    list.Insert(&e, static_cast<uint32_t>(-1), nullptr);  // a negative z sorts behind every layer
    list.DrawAll();
    EXPECT_EQ(log, (std::vector<std::string>{"c:5", "a:100", "b:100", "d:1000", "e:-1"}));
}

TEST(RenderList, RemoveKeyNeedsRenderableLayerAndKey) {
    std::vector<std::string> log;
    CRecordingRenderable a(&log, "a");
    int k1 = 0, k2 = 0;
    CRenderList list;
    list.Insert(&a, 100, &k1);
    // One renderable may stand in the list twice, under different layers and keys; Remove(&a)
    // below drops the entry that is left without asking for either.
    list.Insert(&a, 200, &k2);
    list.RemoveKey(&a, 200, &k1);  // right key, other layer: nothing
    EXPECT_EQ(list.Count(), 2u);
    list.RemoveKey(&a, 100, &k1);
    EXPECT_EQ(list.Count(), 1u);
    list.Remove(&a);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(RenderList, RemovalDuringDrawDoesNotBreakTheWalk) {
    std::vector<std::string> log;
    CRecordingRenderable a(&log, "a"), b(&log, "b"), c(&log, "c");
    CRenderList list;
    list.Insert(&a, 1, nullptr);
    list.Insert(&b, 2, nullptr);
    list.Insert(&c, 3, nullptr);
    // a removes itself and b while drawing; c is still drawn, b is not.
    a.onRender = [&] {
        list.Remove(&a);
        list.Remove(&b);
    };
    list.DrawAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:3"}));
    EXPECT_EQ(list.Count(), 1u);
    log.clear();
    list.DrawAll();
    EXPECT_EQ(log, (std::vector<std::string>{"c:3"}));
}

namespace {

struct CCountingObject : CUpdatingObject {
    void Update(float dt) override {
        ++calls;
        if (onUpdate) onUpdate();
    }
    int calls = 0;
    std::function<void()> onUpdate;
};

}  // namespace

TEST(UpdatingObjectList, RemovalDuringAPass) {
    CUpdatingObjectList list;
    CCountingObject first, second, self, appended;
    list.Add(&first);
    list.Add(&second);
    list.Add(&self);
    first.onUpdate = [&] { list.Remove(&second); };     // removed before it is reached: not called
    self.onUpdate = [&] {
        list.Remove(&self);                              // removes itself: finishes its call
        list.Add(&appended);                             // appended during the pass: reached in it
    };
    list.Update(0.016f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(appended.calls, 1);
    EXPECT_FALSE(list.Contains(&second));
    EXPECT_FALSE(list.Contains(&self));

    self.onUpdate = nullptr;
    appended.onUpdate = nullptr;
    // first still has its hook, so this pass removes second again, when it is no longer in the
    // list.
    list.Update(0.016f);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(appended.calls, 2);
}
