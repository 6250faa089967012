// Window and widget lifetime: retired windows, clearing, kept widgets, the deferred delete. These run
// under AddressSanitizer in CI, where a use after free fails them.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/GuiTestSupport.h"

namespace {

using Log = std::vector<std::string>;

const char* const Empty = "<window w=\"1024\" h=\"768\" id=\"1\"/>";

// Follows windows and probe widgets to their deletion through the log the probes write. A replaced
// window goes to the manager's retired list and lives until DestroyPushedWindows; a widget given
// to CDeferredDelete during a pass lives until the outermost pass ends. A probe's pointer must not
// be used after the call that deletes it.
class WidgetLifetimeTest : public CGuiTest {
protected:
    // The window deletes the probe when it clears, unless kept is true; then the test has to
    // delete it.
    CProbeWidget* Add(const std::string& name, bool kept = false) {
        auto* p = new CProbeWidget(&log, name);
        p->keptByCreator = kept;
        Current()->AddWidget(p);
        return p;
    }
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

};

// Counts its destructions in an int that it does not own and that must outlive it.
struct Deletable {
    explicit Deletable(int* counter) : counter_(counter) {}
    ~Deletable() { ++*counter_; }
    int* counter_;
};

}  // namespace

TEST_F(WidgetLifetimeTest, OpeningAWindowFromACommandKeepsTheOldOneUndrawnUntilTheFrameEnds) {
    CRecordingSink sink;
    ASSERT_TRUE(Open(Empty, &sink));
    CWidgetMainWnd* first = Current();
    Add("old");
    AddLayout("dialogs\\next.txt", "<window w=\"1024\" h=\"768\" id=\"2\"/>");
    // Runs inside the first window's own key handling: Enter commands the sink before the widgets
    // get the key, so the window is replaced with its pass over the widgets still to come.
    sink.onCommand = [&](const CRecordingSink::Command&) { g_widgetManager->OpenMainWindow("dialogs\\next.txt", &sink); };
    log.clear();

    g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, HGEK_ENTER, 0, 0, 0, 13));
    // The old window's widgets still get the key that replaced their window.
    EXPECT_EQ(log, (Log{"old:key(13,13)"}));
    ASSERT_NE(Current(), first);
    ASSERT_EQ(g_widgetManager->retired.size(), 1u);
    EXPECT_EQ(g_widgetManager->retired[0], first);

    Add("new");
    log.clear();
    g_renderList->DrawAll();
    EXPECT_EQ(log, (Log{"new:render"}));  // the retired window draws nothing

    g_widgetManager->Update(0.1f);  // only the current window updates
    // The log was not cleared after the draw, so the draw's entry still comes first.
    EXPECT_EQ(log, (Log{"new:render", "new:update(active)"}));

    // From here on, first points to freed memory.
    g_widgetManager->DestroyPushedWindows();
    EXPECT_EQ(Count("old:deleted"), 1);
    EXPECT_TRUE(g_widgetManager->retired.empty());
    log.clear();
    g_renderList->DrawAll();
    EXPECT_EQ(log, (Log{"new:render"}));
}

TEST_F(WidgetLifetimeTest, AWidgetOpeningTheNextWindowDuringTheUpdateFinishesThePass) {
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* a = Add("a");
    Add("b");
    a->action = [&] { Open(Empty); };
    log.clear();
    // The pass stays with the window it began on, so b gets its update although a has already made
    // another window current.
    g_widgetManager->Update(0.1f);
    EXPECT_EQ(log, (Log{"a:update(active)", "b:update(active)"}));
    g_widgetManager->DestroyPushedWindows();
    EXPECT_EQ(Count("a:deleted") + Count("b:deleted"), 2);
}

TEST_F(WidgetLifetimeTest, ClearingDeletesEveryOwnedWidgetNotOnlyTheFirstHundred) {
    ASSERT_TRUE(Open(Empty));
    for (int i = 0; i < 150; ++i) Add("w");
    EXPECT_EQ(g_renderList->Count(), 150u);
    Current()->Clear();
    EXPECT_EQ(Count("w:deleted"), 150);
    EXPECT_EQ(Current()->WidgetCount(), 0u);
    EXPECT_EQ(g_renderList->Count(), 0u);
}

TEST_F(WidgetLifetimeTest, ClearingDropsKeptWidgetsWhichTheirCreatorDeletesLater) {
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* kept = Add("set", true);
    Add("owned");
    g_widgetManager->CloseAll();
    EXPECT_EQ(Count("owned:deleted"), 1);
    EXPECT_EQ(Count("set:deleted"), 0);
    // With no owner, the probe's destructor has no window to leave.
    EXPECT_EQ(kept->owner, nullptr);
    delete kept;  // after its window is gone: it must not reach back into it
    EXPECT_EQ(Count("set:deleted"), 1);
}

TEST_F(WidgetLifetimeTest, AKeptWidgetLeavesTheWindowThatOwnsItNotTheCurrentOne) {
    ASSERT_TRUE(Open(Empty));
    CWidgetMainWnd* first = Current();
    CProbeWidget* set = Add("set", true);
    ASSERT_TRUE(Open(Empty));  // the first window is retired, still alive
    CProbeWidget* other = Add("other");
    EXPECT_EQ(set->owner, first);

    // The destructor goes by owner, which is the first window, and not by the manager's current
    // one; otherwise the first window would keep a pointer to freed memory.
    delete set;
    EXPECT_FALSE(first->Lists(set));
    EXPECT_EQ(first->WidgetCount(), 0u);
    EXPECT_EQ(Current()->WidgetCount(), 1u);
    EXPECT_TRUE(Current()->Lists(other));
    g_widgetManager->DestroyPushedWindows();
    log.clear();
    g_renderList->DrawAll();
    EXPECT_EQ(log, (Log{"other:render"}));
}

TEST_F(WidgetLifetimeTest, AnOwnedWidgetDeletingItsPictureSetsWhileTheWindowClears) {
    // The game screen deletes its picture sets when its window deletes it.
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* setA = Add("setA", true);
    CProbeWidget* screen = Add("screen");
    CProbeWidget* setB = Add("setB", true);
    // Clearing goes from the last widget to the first, and it does not delete kept ones itself.
    // This runs from screen's destructor in the middle of that walk and deletes setA, still ahead,
    // and setB, already passed, so the walk has to stand the list changing on both sides of its
    // position.
    screen->onDelete = [=] {
        delete setA;
        delete setB;
    };
    Add("last");
    g_widgetManager->CloseAll();
    EXPECT_EQ(log, (Log{"last:deleted", "screen:deleted", "setA:deleted", "setB:deleted"}));
    EXPECT_EQ(g_renderList->Count(), 0u);
}

TEST_F(WidgetLifetimeTest, ReloadingTheWindowFromInsideItsOwnPassDefersTheDeletes) {
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* a = Add("a");
    Add("b");
    // Load clears the window, a included, while a's own call is still running. The pass turns the
    // deletes into marks that are carried out at its end, b before a because clearing starts at
    // the last widget.
    a->action = [&] { Current()->Load("dialogs\\test.txt"); };
    log.clear();
    g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, 1, 1));
    // a's call returned before a went; b was cleared away before its turn.
    EXPECT_EQ(log, (Log{"a:move(1,1)", "b:deleted", "a:deleted"}));
    EXPECT_EQ(Current()->WidgetCount(), 0u);
}

TEST_F(WidgetLifetimeTest, AWidgetAddedTwiceIsListedOnceAndLeavesNothingBehindWhenDeleted) {
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* a = Add("a");
    Add("b");
    // Adding again moves the one entry to the end instead of making a second, and the render list
    // follows, so b now draws first.
    Current()->AddWidget(a);  // moves behind b
    ASSERT_EQ(Current()->WidgetCount(), 2u);
    EXPECT_EQ(Current()->WidgetAt(1), a);
    EXPECT_EQ(g_renderList->Count(), 2u);
    log.clear();
    g_renderList->DrawAll();
    EXPECT_EQ(log, (Log{"b:render", "a:render"}));

    delete a;
    EXPECT_FALSE(Current()->Lists(a));
    EXPECT_EQ(g_renderList->Count(), 1u);
    g_widgetManager->CloseAll();  // would delete a again from a second entry
    EXPECT_EQ(Count("a:deleted"), 1);
    EXPECT_EQ(Count("b:deleted"), 1);
}

TEST_F(WidgetLifetimeTest, PushWithoutACurrentWindowQueuesNothing) {
    g_widgetManager->PushMainWindow();
    EXPECT_TRUE(g_widgetManager->retired.empty());
    g_widgetManager->DestroyPushedWindows();
    ASSERT_TRUE(Open(Empty));
    g_widgetManager->PushMainWindow();
    // There is no current window any more, so the second push adds nothing and one window stays
    // queued.
    g_widgetManager->PushMainWindow();
    EXPECT_EQ(g_widgetManager->retired.size(), 1u);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(WidgetLifetimeTest, TheManagerDeletesTheWindowsItStillHolds) {
    ASSERT_TRUE(Open(Empty));
    Add("retired");
    ASSERT_TRUE(Open(Empty));
    Add("current");
    // Retired windows are deleted before the current one.
    delete g_widgetManager;
    g_widgetManager = nullptr;
    EXPECT_EQ(log, (Log{"retired:deleted", "current:deleted"}));
}

TEST(DeferredDelete, DeletesAtOnceOutsideAPassAndAfterTheOutermostPassInside) {
    int deleted = 0;
    CDeferredDelete::Delete(new Deletable(&deleted));
    EXPECT_EQ(deleted, 1);
    {
        CDeferredDelete::CPass outer;
        auto* d = new Deletable(&deleted);
        {
            CDeferredDelete::CPass inner;
            CDeferredDelete::Delete(d);
            CDeferredDelete::Delete(d);  // marked once
            EXPECT_TRUE(CDeferredDelete::IsPending(d));
        }
        // The inner pass has ended but the outer one is open, so d is still waiting.
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(CDeferredDelete::InPass());
    }
    // 1 from the first object plus 1 for d; honouring both marks would give 3.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(CDeferredDelete::InPass());
    EXPECT_EQ(CDeferredDelete::PendingCount(), 0u);
}

TEST_F(WidgetLifetimeTest, AMarkedWidgetDeletedDirectlyIsNotDeletedTwice) {
    ASSERT_TRUE(Open(Empty));
    CProbeWidget* a = Add("a");
    {
        CDeferredDelete::CPass pass;
        CDeferredDelete::Delete(a);
        // The direct delete has to withdraw the mark, or the pass would delete a again at its end.
        delete a;  // its owner got there first
    }
    EXPECT_EQ(Count("a:deleted"), 1);
}
