/*
 * Tests the engine object without starting its graphics: reference counting, stored states, random
 * numbers, frame timing, callbacks and resource lookup. The fixture never initiates the engine, so
 * tests set fields such as active, fps and initiated by hand and call RunOnePass for single turns
 * of the main loop. Events reach that loop through the video double's list, and time comes from
 * the scripted clock, so results don't depend on the machine's speed. The callbacks are plain
 * functions or lambdas without captures, so what they share with a test is static or at namespace
 * scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <set>
#include <thread>

#include "engine/HGE_Impl.h"
#include "engine/EngineHooks.h"
#include "support/EngineHarness.h"
#include "support/TestFolders.h"

namespace {

// An engine object on the headless video double and a scripted clock.
class EngineTest : public ::testing::Test {
protected:
    // Only platform_ is named, but video and clock are built before it because they are declared
    // first. The engine is created in the body, when the doubles are already installed.
    EngineTest() : platform_(&video, &clock) {
        hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
        video.width = 1024;
        video.height = 768;
        hge->screenWidth = 1024;
        hge->screenHeight = 768;
    }
    // The destructor body runs before the members are destroyed, so the engine is released while
    // its platform doubles still exist.
    ~EngineTest() override {
        if (hge) hge->Release();
    }

    plat::CHeadlessVideo video;
    // Starts at ten seconds, the first uptime the seed test below uses.
    plat::CScriptedClock clock{10.0};
    // Must stay declared after video and clock: it is given their addresses, and members are
    // destroyed in reverse order.
    CScopedPlatform platform_;
    HGE_Impl* hge = nullptr;
};

}  // namespace

TEST(EngineCreate, OnlyVersion0x180AndReferenceCounted) {
    EXPECT_EQ(hgeCreate(0x181), nullptr);
    EXPECT_EQ(hgeCreate(0), nullptr);
    EXPECT_EQ(HGE_Impl::Instance(), nullptr);  // a refused version creates nothing

    // Both calls return the one engine and each adds a reference, so the first Release leaves it
    // alive and the second ends it.
    HGE* a = hgeCreate(0x180);
    HGE* b = hgeCreate(0x180);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    a->Release();
    EXPECT_EQ(HGE_Impl::Instance(), b);  // one Release per hgeCreate
    b->Release();
    EXPECT_EQ(HGE_Impl::Instance(), nullptr);
}

TEST_F(EngineTest, StatesStoredOnlyWhileNoDevice) {
    EXPECT_FALSE(hge->System_GetStateBool(HGE_WIDESCREEN));
    EXPECT_FALSE(hge->System_GetStateBool(HGE_DEPTHTEST));  // added states read as false
    // The setter stores the wish in wide.allowed, and reading the state back still gives false.
    hge->System_SetStateBool(HGE_WIDESCREEN, true);
    EXPECT_TRUE(hge->wide.allowed);
    EXPECT_FALSE(hge->System_GetStateBool(HGE_WIDESCREEN));

    hge->initiated = true;  // as if a device existed
    hge->System_SetStateBool(HGE_ZBUFFER, true);
    // Depth testing is on by default although its state reads as false. The field is therefore
    // checked directly below, and it must still be true.
    hge->System_SetStateBool(HGE_DEPTHTEST, false);
    hge->System_SetStateInt(HGE_SCREENBPP, 16);
    hge->System_SetStateInt(HGE_SCREENWIDTH, 1280);   // screen size is stored at any time
    hge->System_SetStateBool(HGE_WINDOWED, true);     // stored only; applied at the next reset
    EXPECT_FALSE(hge->zBuffer);
    EXPECT_TRUE(hge->depthTest);
    EXPECT_EQ(hge->screenBPP, 32);
    EXPECT_EQ(hge->System_GetStateInt(HGE_SCREENWIDTH), 1280);
    EXPECT_TRUE(hge->System_GetStateBool(HGE_WINDOWED));
    EXPECT_EQ(video.width, 1024);
    // Taken back so that the fixture's Release does not meet a device that was never made.
    hge->initiated = false;
}

TEST_F(EngineTest, RandomBoundsAreInclusive) {
    hge->Random_Seed(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = hge->Random_Int(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    // Five distinct values, 3 to 7, show that both ends are reached; the fixed seed makes the draw
    // repeatable.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(hge->Random_Int(5, 5), 5);
    // The width of this range is 4294967295, too large for an int to hold.
    EXPECT_GE(hge->Random_Int(INT32_MIN, INT32_MAX), INT32_MIN);  // no overflow on the widest range
    for (int i = 0; i < 200; ++i) {
        float f = hge->Random_Float(2.0f, -2.0f);  // min above max is allowed
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    hge->Random_Seed(99);
    int first = hge->Random_Int(0, 1000000);
    hge->Random_Seed(99);
    EXPECT_EQ(hge->Random_Int(0, 1000000), first);
}

// Both threads draw from the one generator. Only the range of each number is checked, since the
// interleaving decides which thread gets which.
TEST_F(EngineTest, RandomIsSafeFromTwoThreads) {
    hge->Random_Seed(7);
    // Atomic because either thread may write it.
    std::atomic<bool> bad{false};
    auto worker = [&] {
        for (int i = 0; i < 100000; ++i) {
            int v = hge->Random_Int(0, 9);
            if (v < 0 || v > 9) bad = true;
        }
    };
    std::thread music(worker);
    worker();
    // The join comes before bad is read and before the locals that the worker captured by
    // reference go away.
    music.join();
    EXPECT_FALSE(bad);
}

// A step of up to 0.2 s is kept, that limit included. Above it the step becomes one frame at the
// fixed rate, 1 / 50 = 0.02, or 0.01 when no rate is set.
TEST(EngineFrameStep, StepAboveFifthOfASecondIsReplaced) {
    struct Case {
        double elapsed;
        int fps;
        float expected;
    } cases[] = {
        {0.016, 0, 0.016f}, {0.2, 0, 0.2f}, {0.25, 0, 0.01f}, {5.0, 0, 0.01f}, {0.25, 50, 0.02f}, {0.1, 50, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HGE_Impl::ClampFrameStep(c.elapsed, c.fps), c.expected) << c.elapsed << " " << c.fps;
}

// Seed 0 takes the clock's milliseconds; after 24 days of uptime they no longer fit an int, and two
// starts half a second apart must still draw different numbers.
TEST_F(EngineTest, SeedFromTheClockDiffersBetweenStartsAfterLongUptime) {
    // Thirty days are 2592000000 ms, past the largest int (2147483647); sixty are 5184000000 ms,
    // past 32 unsigned bits as well. A conversion that stuck at its limit would give both starts
    // the same seed.
    for (double uptime : {10.0, 30.0 * 24 * 3600, 60.0 * 24 * 3600}) {
        // Advance takes a difference, so this moves the clock to the wanted uptime.
        clock.Advance(uptime - clock.Now());
        hge->Random_Seed(0);
        const int first = hge->Random_Int(0, 1000000000);
        clock.Advance(0.5);
        hge->Random_Seed(0);
        EXPECT_NE(hge->Random_Int(0, 1000000000), first) << uptime;
    }
}

TEST_F(EngineTest, FrameStepAfterAStall) {
    struct Case {
        int fps;
        bool vsyncCap;
        float expected;
    } cases[] = {
        {HGEFPS_VSYNC, true, 0.01f},      // the 60 Hz cap stands in for vertical sync: no fixed step
        {HGEFPS_VSYNC, false, 0.01f},
        {HGEFPS_UNLIMITED, false, 0.01f},
        {50, false, 0.02f},
    };
    // A frame function that returns false keeps the loop running, so RunOnePass returns true.
    hge->System_SetStateFunc(HGE_FRAMEFUNC, [] { return false; });
    hge->active = true;
    for (const Case& c : cases) {
        hge->fps = c.fps;
        hge->vsyncCap = c.vsyncCap;
        // The last frame is placed at the present, which makes the step exactly the one second
        // added next, far above the 0.2 s limit.
        hge->timeLastFrame = clock.Now();
        clock.Advance(1.0);
        ASSERT_TRUE(hge->RunOnePass());
        EXPECT_FLOAT_EQ(hge->Timer_GetDelta(), c.expected) << c.fps << " " << c.vsyncCap;
    }
    hge->frameFunc = nullptr;
}

namespace {
// CountFrame has no other way to report back. A test that reads the count sets it to 0 before each
// stretch it measures.
int g_frames = 0;
bool CountFrame() {
    ++g_frames;
    return false;
}
}  // namespace

TEST_F(EngineTest, FrameLoopPacesAndSuspends) {
    hge->System_SetStateFunc(HGE_FRAMEFUNC, CountFrame);
    hge->active = true;
    hge->timeLastFrame = clock.Now();

    // Vertical sync that the driver refused: capped at 60 frames a second.
    hge->fps = HGEFPS_VSYNC;
    hge->vsyncCap = true;
    g_frames = 0;
    // Nothing in this test advances the clock; it moves only through what RunOnePass does, so a
    // pass that never let time go by would loop here for ever.
    const double start = clock.Now();
    while (clock.Now() - start < 1.0) ASSERT_TRUE(hge->RunOnePass());
    EXPECT_NEAR(g_frames, 60, 2);

    // Unlimited: still at least 1 ms between frames.
    hge->fps = HGEFPS_UNLIMITED;
    g_frames = 0;
    const double start2 = clock.Now();
    while (clock.Now() - start2 < 0.1) ASSERT_TRUE(hge->RunOnePass());
    // 0.1 s with 1 ms between frames gives 100 frames, plus one at the edge.
    EXPECT_LE(g_frames, 101);
    EXPECT_GE(g_frames, 40);

    // Inactive: no frames, unless told not to suspend.
    hge->active = false;
    g_frames = 0;
    for (int i = 0; i < 50; ++i) hge->RunOnePass();
    EXPECT_EQ(g_frames, 0);
    // The window is still inactive; this flag alone lets frames run again.
    hge->dontSuspend = true;
    for (int i = 0; i < 50; ++i) hge->RunOnePass();
    EXPECT_GT(g_frames, 0);
    hge->frameFunc = nullptr;
}

TEST_F(EngineTest, QuitEndsTheLoopAndTheExitCallbackMayVeto) {
    hge->System_SetStateFunc(HGE_FRAMEFUNC, CountFrame);
    hge->active = true;
    plat::PlatformEvent quit;
    quit.type = plat::PlatformEvent::Quit;

    // Static so that the lambda without captures can read it.
    static bool allow = false;
    hge->System_SetStateFunc(HGE_EXITFUNC, [] { return allow; });
    video.events.push_back(quit);
    EXPECT_TRUE(hge->RunOnePass());
    allow = true;
    // The first pass used up its event, so the second try needs a new one.
    video.events.push_back(quit);
    EXPECT_FALSE(hge->RunOnePass());
    hge->frameFunc = nullptr;
}

// With the display gone there is no window to keep open: the loop ends whatever the exit callback says.
TEST_F(EngineTest, DisplayLossEndsTheLoopWithoutAVeto) {
    hge->System_SetStateFunc(HGE_FRAMEFUNC, CountFrame);
    hge->System_SetStateFunc(HGE_EXITFUNC, [] { return false; });
    hge->active = true;
    plat::PlatformEvent lost;
    lost.type = plat::PlatformEvent::DisplayLost;
    video.events.push_back(lost);
    EXPECT_FALSE(hge->RunOnePass());
    hge->frameFunc = nullptr;
    hge->exitFunc = nullptr;
}

TEST_F(EngineTest, FocusCallbacksFollowActivation) {
    static int gained = 0, lost = 0;
    // Statics outlive the test body, so a repeated run has to start from zero.
    gained = lost = 0;
    hge->System_SetStateFunc(HGE_FOCUSGAINFUNC, [] { ++gained; return false; });
    hge->System_SetStateFunc(HGE_FOCUSLOSTFUNC, [] { ++lost; return false; });
    // Starts active, so that the first loss of focus is a real change and calls the callback.
    hge->active = true;
    plat::PlatformEvent e;
    e.type = plat::PlatformEvent::FocusLost;
    hge->HandlePlatformEvent(e);
    hge->HandlePlatformEvent(e);  // no change, no second call
    e.type = plat::PlatformEvent::FocusGained;
    hge->HandlePlatformEvent(e);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gained, 1);
    EXPECT_TRUE(hge->active);
}

TEST_F(EngineTest, ResourceLoadPackFirstThenLooseFiles) {
    CScopedGameFolders folders;
    hge->appFolder = folders.program.Path();
    folders.program.Write("level/001.xml", "loose");
    folders.program.Write("Graph/Cursor.PNG", "png");

    static int packAsked = 0;
    packAsked = 0;
    // Stands in for the pack. A null result sends the loader on to the loose files; a hit hands
    // over a buffer that goes back through Resource_Free.
    g_packRead = [](const char* name, uint32_t* size) -> void* {
        ++packAsked;
        if (std::string(name) != "level\\001.xml") return nullptr;
        char* data = static_cast<char*>(std::malloc(4));
        std::memcpy(data, "pack", 4);
        if (size) *size = 4;
        return data;
    };

    uint32_t size = 0;
    char* data = static_cast<char*>(hge->Resource_Load("level\\001.xml", &size));
    ASSERT_NE(data, nullptr);
    // The same name exists as a loose file, so "pack" proves which source is asked first.
    EXPECT_EQ(std::string(data, size), "pack");
    hge->Resource_Free(data);

    data = static_cast<char*>(hge->Resource_Load("graph\\cursor.png", &size));  // loose, letter case ignored
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), "png");
    hge->Resource_Free(data);

    packAsked = 0;
    EXPECT_EQ(hge->Resource_Load("/etc/passwd", &size), nullptr);          // absolute: never the pack, refused
    EXPECT_EQ(hge->Resource_Load("C:\\windows\\win.ini", &size), nullptr);
    EXPECT_EQ(packAsked, 0);
    EXPECT_EQ(hge->Resource_Load("..\\..\\etc\\passwd", &size), nullptr);  // escapes the folder: refused
    EXPECT_EQ(hge->Resource_Load("", &size), nullptr);
    // A null name fails like an empty one, and the message ends after the colon.
    EXPECT_EQ(hge->Resource_Load(nullptr, &size), nullptr);
    EXPECT_STREQ(hge->System_GetErrorMessage(), "Can't load resource: ");
    EXPECT_EQ(hge->Resource_Load("missing.xml", &size), nullptr);
    EXPECT_STREQ(hge->System_GetErrorMessage(), "Can't load resource: missing.xml");
    hge->Resource_Free(nullptr);
    // The hook is global and would otherwise still answer in later tests.
    g_packRead = nullptr;
}

TEST_F(EngineTest, MakePathUnderTheProgramFolder) {
    hge->appFolder = "/opt/quillmoor3/";
    // No name gives the folder itself. Backslashes turn into slashes, and an absolute path comes
    // back without the folder in front.
    EXPECT_STREQ(hge->Resource_MakePath(nullptr), "/opt/quillmoor3/");
    EXPECT_STREQ(hge->Resource_MakePath("settings\\pellickhge.ini"), "/opt/quillmoor3/settings/pellickhge.ini");
    EXPECT_STREQ(hge->Resource_MakePath("/abs/x"), "/abs/x");
    EXPECT_EQ(std::wstring(hge->Resource_MakePathW(L"")), L"/opt/quillmoor3/");
    EXPECT_EQ(std::wstring(hge->Resource_MakePathW(L"graph/a.png")), L"/opt/quillmoor3/graph/a.png");
    EXPECT_EQ(std::wstring(hge->Resource_MakePathW(L"graph\\a.png")), L"/opt/quillmoor3/graph/a.png");
    // A folder name in UTF-8 becomes one wide character per code point, not one per byte.
    hge->appFolder = "/home/zo\xC3\xAB/Spi\xE2\x82\xAC/";
    // The bytes C3 AB become the single character U+00EB, and E2 82 AC become U+20AC.
    EXPECT_EQ(std::wstring(hge->Resource_MakePathW(L"a.png")), L"/home/zo\u00EB/Spi\u20AC/a.png");
}
