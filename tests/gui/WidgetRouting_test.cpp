// Input routing from the manager through the current window to its widgets.
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/GuiTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// A window at (100, 50) holding three probes a, b (disabled) and c (hidden).
class WidgetRoutingTest : public CGuiTest {
protected:
    // Opens the window at (100, 50), so a point reaches a widget with 100 and 50 taken off. EXPECT
    // is used because a fatal ASSERT cannot return from a constructor. The window owns the three
    // probes once they are added, and the log is cleared last so that a test starts with an empty
    // one.
    WidgetRoutingTest() {
        EXPECT_TRUE(Open("<window x=\"100\" y=\"50\" w=\"400\" h=\"300\" id=\"77\"/>", &sink));
        a = new CProbeWidget(&log, "a");
        b = new CProbeWidget(&log, "b");
        c = new CProbeWidget(&log, "c");
        // A disabled widget gets no input and no updates but is drawn; for a hidden one it is the
        // reverse.
        b->disabled = true;
        c->hidden = true;
        Current()->AddWidget(a);
        Current()->AddWidget(b);
        Current()->AddWidget(c);
        log.clear();
    }
    // Drops OnInputEvent's result; a test that checks it calls the manager itself.
    void Send(const hgeInputEvent& e) { g_widgetManager->OnInputEvent(e); }

    CRecordingSink sink;
    CProbeWidget* a = nullptr;
    CProbeWidget* b = nullptr;
    CProbeWidget* c = nullptr;
};

}  // namespace

TEST_F(WidgetRoutingTest, EachEventTypeReachesTheEnabledWidgetsInOrder) {
    struct Case {
        const char* what;
        hgeInputEvent event;
        Log expected;
    };
    // Points are relative to the window and not cut to it: 90 - 100 = -10 for a release to its
    // left, 600 - 100 = 500 for a move beyond its width of 400. b is missing from the expected
    // logs because it is disabled.
    const std::vector<Case> cases = {
        {"left press", Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 130, 90), {"a:down(30,40)", "c:down(30,40)"}},
        {"middle press counts as left", Event(INPUT_MBUTTONDOWN, HGEK_MBUTTON, 100, 50), {"a:down(0,0)", "c:down(0,0)"}},
        {"repeated press is a double click", Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 110, 60, HGEINP_REPEAT),
         {"a:dbl(10,10)", "c:dbl(10,10)"}},
        {"release", Event(INPUT_MBUTTONUP, HGEK_LBUTTON, 90, 40), {"a:up(-10,-10)", "c:up(-10,-10)"}},
        {"move", Event(INPUT_MOUSEMOVE, 0, 600, 400), {"a:move(500,350)", "c:move(500,350)"}},
        {"wheel", Event(INPUT_MOUSEWHEEL, 0, 0, 0, 0, 0, -2), {"a:wheel(-2)", "c:wheel(-2)"}},
        {"key", Event(INPUT_KEYDOWN, HGEK_A, 0, 0, 0, 'a'), {"a:key(65,97)", "c:key(65,97)"}},
        {"right press", Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON, 101, 51), {"a:rdown(1,1)", "c:rdown(1,1)"}},
        {"right double click is still a right press", Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON, 101, 51, HGEINP_REPEAT),
         {"a:rdown(1,1)", "c:rdown(1,1)"}},
        {"right release goes nowhere", Event(INPUT_MBUTTONUP, HGEK_RBUTTON, 101, 51), {}},
        {"key up goes nowhere", Event(INPUT_KEYUP, HGEK_A), {}},
        {"caption double click goes nowhere", Event(INPUT_CAPTIONDBLCLICK), {}},
    };
    for (const Case& cs : cases) {
        log.clear();
        Send(cs.event);
        EXPECT_EQ(log, cs.expected) << cs.what;
    }
    // No row sends Enter or Escape, the keys that command the sink.
    EXPECT_TRUE(sink.commands.empty());
}

TEST_F(WidgetRoutingTest, PointsAreMappedToTheLogicalScreenFirst) {
    // A mode twice the logical size, letterboxed by 12 pixels: x 0.5 - 12, y 0.5.
    hge->wide.active = true;
    hge->wide.modeWidth = 2048;
    hge->wide.modeHeight = 1536;
    hge->wide.translateX = 12;
    Send(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 400, 200));
    // The order of the steps matters: taking the window's origin off before scaling would give
    // (400 - 100) * 0.5 - 12 = 138. c gets the same point next, so the front entry is enough.
    EXPECT_EQ(log.front(), "a:down(88,50)");  // 400 * 0.5 - 12 - 100, 200 * 0.5 - 50
}

TEST_F(WidgetRoutingTest, EnterAndEscapeCommandTheSinkBeforeAnyWidgetSeesTheKey) {
    // Writes into the probes' log, so the order between sink and widgets shows. Enter arrives as
    // 1000 and Escape as 1001, and neither key is kept from the widgets.
    sink.onCommand = [&](const CRecordingSink::Command& cmd) { log.push_back("sink:" + std::to_string(cmd.widgetId)); };
    Send(Event(INPUT_KEYDOWN, HGEK_ENTER, 0, 0, 0, 13));
    Send(Event(INPUT_KEYDOWN, HGEK_ESCAPE, 0, 0, 0, 27));
    EXPECT_EQ(log, (Log{"sink:1000", "a:key(13,13)", "c:key(13,13)", "sink:1001", "a:key(27,27)", "c:key(27,27)"}));
    ASSERT_EQ(sink.commands.size(), 2u);
    EXPECT_EQ(sink.commands[0].windowId, 77);
    EXPECT_EQ(sink.commands[0].event, 0);
    EXPECT_EQ(sink.commands[0].window, Current());
}

TEST_F(WidgetRoutingTest, UpdatesSkipDisabledWidgetsAndServeHiddenOnes) {
    g_widgetManager->Update(0.02f);
    EXPECT_EQ(log, (Log{"a:update(active)", "c:update(active)"}));
}

TEST_F(WidgetRoutingTest, DrawingSkipsHiddenWidgetsAndDrawsDisabledOnes) {
    g_renderList->DrawAll();
    EXPECT_EQ(log, (Log{"a:render", "b:render"}));
}

TEST_F(WidgetRoutingTest, WithoutAWindowEventsAreDroppedAndCommandsWithoutSinkToo) {
    Current()->sink = nullptr;
    Send(Event(INPUT_KEYDOWN, HGEK_ENTER, 0, 0, 0, 13));
    EXPECT_TRUE(sink.commands.empty());

    // Leaves no current window; the three probes live on in the retired one, which gets neither
    // events nor updates.
    g_widgetManager->PushMainWindow();
    log.clear();
    EXPECT_FALSE(g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 1, 1)));
    g_widgetManager->Update(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetRoutingTest, WidgetsAddedDuringAPassAreServedInIt) {
    CProbeWidget* d = new CProbeWidget(&log, "d");
    // d goes to the end of the list while the pass is at a, so the pass must not rely on a widget
    // count taken at its start.
    a->action = [&] { Current()->AddWidget(d); };
    Send(Event(INPUT_MOUSEMOVE, 0, 100, 50));
    EXPECT_EQ(log, (Log{"a:move(0,0)", "c:move(0,0)", "d:move(0,0)"}));
}

TEST_F(WidgetRoutingTest, AWidgetDeletedByAnEarlierOneIsNotCalledAndNoneIsSkipped) {
    // a deletes c outright: the pass steps over the gap instead of reading freed memory or skipping d.
    CProbeWidget* d = new CProbeWidget(&log, "d");
    Current()->AddWidget(d);
    log.clear();
    // c's destructor leaves the window in the middle of its pass. Its place is emptied but not
    // closed up until the pass ends, so positions stay put under the running loop, and d moves
    // from 3 to 2 only afterwards.
    a->action = [&] { delete c; };
    Send(Event(INPUT_MOUSEMOVE, 0, 100, 50));
    EXPECT_EQ(log, (Log{"a:move(0,0)", "c:deleted", "d:move(0,0)"}));
    EXPECT_EQ(Current()->WidgetCount(), 3u);  // the gap closed after the pass
    EXPECT_EQ(Current()->WidgetAt(2), d);
}

TEST_F(WidgetRoutingTest, AWidgetDeletingItselfFinishesItsCallAndTheNextIsStillServed) {
    // The deferred delete: a's call returns before a goes; c is still reached.
    a->action = [&] { CDeferredDelete::Delete(a); };
    Send(Event(INPUT_MOUSEMOVE, 0, 100, 50));
    EXPECT_EQ(log, (Log{"a:move(0,0)", "c:move(0,0)", "a:deleted"}));
    EXPECT_EQ(Current()->WidgetCount(), 2u);
    EXPECT_EQ(CDeferredDelete::PendingCount(), 0u);
}

TEST_F(WidgetRoutingTest, AWidgetMarkedForDeletionGetsNothingMore) {
    // c is still alive when its turn comes; the mark alone keeps the move from it.
    a->action = [&] { CDeferredDelete::Delete(c); };
    Send(Event(INPUT_MOUSEMOVE, 0, 100, 50));
    EXPECT_EQ(log, (Log{"a:move(0,0)", "c:deleted"}));
}

TEST_F(WidgetRoutingTest, RemovedDuringAnUpdateStaysAliveAndUnserved) {
    // Removing is not deleting: c loses its owner and its place in the window, and from then on
    // the caller has to delete it.
    a->action = [&] { Current()->RemoveWidget(c); };
    g_widgetManager->Update(0.1f);
    EXPECT_EQ(log, (Log{"a:update(active)"}));
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(Current()->WidgetCount(), 2u);
    delete c;  // its creator's to delete now; it touches no window
}
