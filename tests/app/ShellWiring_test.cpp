// The shell's callbacks call each service once, in the game's order. Each test runs the real callbacks
// on the real singletons and looks at what only the right order gives, so a step that is dropped,
// repeated or moved fails here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "gui/GuiTestSupport.h"
#include "platform/Audio.h"
#include "runtime/Profiles.h"
#include "runtime/ScreenFrame.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "runtime/UpdatingObjectList.h"
#include "support/EngineHarness.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

namespace {

// The shell's singletons around an engine, created and deleted as the shell does.
class CShellWorld {
public:
    explicit CShellWorld(HGE_Impl* hge) {
        g_hge = hge;
        g_settings = new CSettings;
        g_renderList = new CRenderList;
        g_widgetManager = new CWidgetManager;
        g_updatingObjects = new CUpdatingObjectList;
        g_visualOptions = new CVisualOptions;
        g_resources = new CResourceCache;
        g_profiles = new CProfiles;
        g_screenFrame = new CScreenFrame;
        g_soundSystem = new CSoundSystem;
        g_app = new CPellickApp;
        g_widgetManager->current = new CWidgetMainWnd;
    }
    ~CShellWorld() {
        g_widgetManager->CloseAll();
        delete g_widgetManager;
        g_widgetManager = nullptr;
        delete g_screenFrame;
        g_screenFrame = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
        delete g_soundSystem;
        g_soundSystem = nullptr;
        delete g_app;
        g_app = nullptr;
        delete g_renderList;
        g_renderList = nullptr;
        delete g_updatingObjects;
        g_updatingObjects = nullptr;
        delete g_resources;
        g_resources = nullptr;
        delete g_visualOptions;
        g_visualOptions = nullptr;
        delete g_settings;
        g_settings = nullptr;
        g_hge = nullptr;
        g_skipRender = false;
        g_inRender = false;
    }
    CShellWorld(const CShellWorld&) = delete;
    CShellWorld& operator=(const CShellWorld&) = delete;
};

struct CSpyObject : CUpdatingObject {
    void Update(float) override {
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

struct CSpyWidget : CProbeWidget {
    using CProbeWidget::CProbeWidget;
    void Update(float dt, bool active) override {
        CProbeWidget::Update(dt, active);
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

hgeInputEvent KeyEvent(int key, int chr, int flags) {
    hgeInputEvent e{};
    e.type = INPUT_KEYDOWN;
    e.key = key;
    e.chr = chr;
    e.flags = flags;
    return e;
}

}  // namespace

TEST(ShellWiring, FrameStepsRunOnceInTheGamesOrder) {
    CScopedGameFolders folders;
    folders.user.Write("Profiles.dat", "<meta active=\"0\" /><profile name=\"Ann\" TotalTime=\"10.000000\" />");
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge->screenWidth = 1024;
    hge->screenHeight = 768;
    const bool windowedModeWas = g_windowedModeAvailable;
    g_windowedModeAvailable = true;
    {
        std::vector<std::string> log;  // outlives the world: the widget notes its deletion
        CSpyObject object;
        CShellWorld world(hge);
        g_profiles->Load();
        ASSERT_EQ(g_profiles->GetCount(), 1);
        g_settings->fullscreen = true;
        hge->windowed = false;

        g_updatingObjects->Add(&object);
        // The settings' key was taken before the updates run, and applied only after them.
        object.onUpdate = [&] { log.push_back(std::string("objects dirty=") + (g_settings->dirty ? "1" : "0")); };
        auto* widget = new CSpyWidget(&log, "probe");
        g_widgetManager->current->AddWidget(widget);
        widget->onUpdate = [&] {
            log.push_back("windowed=" + std::to_string(hge->windowed));
            log.push_back("cursor x=" + std::to_string(int(g_screenFrame->mouseX)));
            g_skipRender = true;  // as the city does while it works
        };
        g_app->logoGUI.active = false;

        hge->active = true;
        hge->mouseX = 300;
        hge->mouseY = 200;
        hge->deltaTime = 0.25f;
        hge->events.push_back(KeyEvent(HGEK_ENTER, '\r', HGEINP_ALT));  // the settings' key
        hge->events.push_back(KeyEvent(HGEK_A, 'a', 0));                // everybody else's

        EXPECT_FALSE(HgeFrameFunc());

        // The logo's end starts the loading screen, which retires the logo's window: its widgets go at the
        // frame's end, after everything else.
        EXPECT_EQ(log, (std::vector<std::string>{"probe:key(65,97)", "objects dirty=1", "probe:update(active)",
                                                 "windowed=0", "cursor x=0", "probe:deleted"}));
        EXPECT_TRUE(hge->windowed);  // applied in the same frame
        EXPECT_FALSE(g_settings->dirty);
        EXPECT_FLOAT_EQ(g_screenFrame->mouseX, 300);  // tracked after the windows' update
        EXPECT_FLOAT_EQ(g_screenFrame->mouseY, 200);
        EXPECT_EQ(g_app->screenState, CPellickApp::SCREEN_LOADING);
        EXPECT_FALSE(g_skipRender);  // cleared last
        EXPECT_DOUBLE_EQ(g_profiles->GetProfile(0)->TotalTime, 10.25);  // once per frame

        // A second frame: the key is gone, the settings are not applied again, the time grows once more.
        log.clear();
        g_widgetManager->current->AddWidget(new CSpyWidget(&log, "probe"));
        hge->windowed = false;
        EXPECT_FALSE(HgeFrameFunc());
        EXPECT_EQ(log, (std::vector<std::string>{"objects dirty=0", "probe:update(active)"}));
        EXPECT_FALSE(hge->windowed);
        EXPECT_DOUBLE_EQ(g_profiles->GetProfile(0)->TotalTime, 10.5);
        g_updatingObjects->Remove(&object);
    }
    g_windowedModeAvailable = windowedModeWas;
    hge->Release();
}

namespace {

// Draws one quad of its own colour and notes what the render callback had done before it.
struct CSpyRenderable : CRenderable {
    explicit CSpyRenderable(plat::CGlRecordingRenderer* renderer) : renderer_(renderer) {}
    void Render(uint32_t, void*) override {
        ++renders;
        inRenderSeen = g_inRender;
        clearsBefore = renderer_->clears.size();
        drawsBefore = renderer_->draws.size();
        hgeQuad q{};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = (i == 1 || i == 2) ? 600.0f : 400.0f;
            q.v[i].y = i >= 2 ? 500.0f : 300.0f;
            q.v[i].col = kColour;
        }
        q.blend = BLEND_DEFAULT;
        g_hge->Gfx_RenderQuad(&q);
    }
    static constexpr uint32_t kColour = 0xFF12AB34;
    plat::CGlRecordingRenderer* renderer_;
    int renders = 0;
    bool inRenderSeen = false;
    size_t clearsBefore = 0, drawsBefore = 0;
};

}  // namespace

// On a live device: clear, the render list, then the screen frame (here the black bars of a 5:4
// desktop), one presented frame, the in-render flag set exactly while drawing; with the skip flag or a
// device that cannot begin a scene, nothing is drawn and the flag is left clear.
TEST(ShellWiring, RenderDrawsInOrderBehindItsGuards) {
    CScopedGameFolders folders;
    CRecordingGraphics engine;
    engine.SetDesktop(1280, 1024);
    engine.hge->System_SetStateBool(HGE_WIDESCREEN, true);
    ASSERT_TRUE(engine.Start());
    ASSERT_LT(engine.hge->Gfx_GetWideScreenMargin(), 0);
    CShellWorld world(engine.hge);
    CSpyRenderable spy(&engine.renderer);
    g_renderList->Insert(&spy, 10, nullptr);
    engine.renderer.ClearRecords();
    const int swapsBefore = engine.video.swaps;

    EXPECT_FALSE(HgeRenderFunc());
    EXPECT_EQ(spy.renders, 1);
    EXPECT_TRUE(spy.inRenderSeen);
    EXPECT_FALSE(g_inRender);
    EXPECT_EQ(spy.clearsBefore, 1u);  // cleared to black before the list draws
    EXPECT_EQ(spy.drawsBefore, 0u);
    ASSERT_EQ(engine.renderer.clears.size(), 1u);
    EXPECT_EQ(engine.renderer.clears[0].color & 0x00FFFFFF, 0u);
    EXPECT_EQ(engine.video.swaps, swapsBefore + 1);
    // The list's quad comes first, the screen frame's bars after it.
    std::vector<uint32_t> colours;
    for (const auto& draw : engine.renderer.draws)
        for (size_t i = 0; i < draw.vertices.size(); i += 4) colours.push_back(draw.vertices[i].col);
    ASSERT_GE(colours.size(), 3u);
    EXPECT_EQ(colours[0], CSpyRenderable::kColour);
    for (size_t i = 1; i < colours.size(); ++i) EXPECT_EQ(colours[i], 0xFF000000u) << i;

    // The skip flag: nothing at all, the in-render flag untouched.
    engine.renderer.ClearRecords();
    g_skipRender = true;
    EXPECT_FALSE(HgeRenderFunc());
    g_skipRender = false;
    EXPECT_EQ(spy.renders, 1);
    EXPECT_FALSE(g_inRender);
    EXPECT_TRUE(engine.renderer.clears.empty());
    EXPECT_EQ(engine.video.swaps, swapsBefore + 1);

    // A lost device: the scene cannot begin; nothing drawn, the flag cleared again.
    engine.renderer.status = plat::GlDeviceStatus::Lost;
    EXPECT_FALSE(HgeRenderFunc());
    EXPECT_EQ(spy.renders, 1);
    EXPECT_FALSE(g_inRender);
    EXPECT_TRUE(engine.renderer.clears.empty());
    engine.renderer.status = plat::GlDeviceStatus::Ok;

    // Back again: drawing resumes.
    EXPECT_FALSE(HgeRenderFunc());
    EXPECT_EQ(spy.renders, 2);
    g_renderList->Remove(&spy);
}

// The engine's loop: frame, then render, then the frame's input is cleared; a key pressed in one frame
// is not pressed in the next.
TEST(ShellWiring, TheFramesInputLastsOneFrame) {
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    ASSERT_TRUE(hge->System_Initiate());
    static std::vector<std::string> seen;
    seen.clear();
    hge->System_SetStateFunc(HGE_FRAMEFUNC, [] {
        seen.push_back(std::string("frame ") + (g_hge->Input_KeyDown(HGEK_A) ? "A" : "-"));
        return false;
    });
    hge->System_SetStateFunc(HGE_RENDERFUNC, [] {
        seen.push_back(std::string("render ") + (g_hge->Input_KeyDown(HGEK_A) ? "A" : "-"));
        return false;
    });
    g_hge = hge;
    plat::PlatformEvent key;
    key.type = plat::PlatformEvent::KeyDown;
    key.key = HGEK_A;
    video.events.push_back(key);
    for (int pass = 0; pass < 20 && seen.size() < 4; ++pass) hge->RunOnePass();
    EXPECT_EQ(seen, (std::vector<std::string>{"frame A", "render A", "frame -", "render -"}));
    g_hge = nullptr;
    hge->System_Shutdown();
    hge->Release();
}

namespace {

std::vector<int> StreamVolumeCalls(const plat::CHeadlessAudio& audio) {
    for (size_t i = 0; i < audio.BufferCount(); ++i) {
        const plat::CHeadlessAudio::BufferRecord record = audio.Record(i);
        if (record.streaming) return record.volumeCalls;
    }
    return {};
}

}  // namespace

// The whole program: on the first frame the music volume passes through 0 % and 1 % to the settings'
// value, and never again; a regained focus queues the settings' music volume.
TEST(ShellWiring, FirstFrameVolumesAndTheFocusGainsMusicVolume) {
    CScopedGameFolders folders;
    plat::CHeadlessAudio audio;
    plat::SetAudioForTests(&audio);
    plat::CHeadlessVideo headless;
    CScriptedVideo video(&headless);
    plat::PlatformEvent focus;
    focus.type = plat::PlatformEvent::FocusLost;
    video.At(2, focus);
    focus.type = plat::PlatformEvent::FocusGained;
    video.At(2, focus);
    video.QuitAt(4);
    std::vector<std::vector<int>> volumes;
    std::vector<bool> queued;
    std::vector<int> expected;
    video.onFrame = [&](int frame) {
        volumes.push_back(StreamVolumeCalls(audio));
        queued.push_back(g_soundSystem->pendingVolumeSet);
        if (frame == 1) {
            for (int percent : {0, 1, CSoundSystem::MusicVolumeSetting()}) {
                const int attenuation = CSoundSystem::PercentToAttenuation(percent);
                expected.push_back(attenuation + 1);
                expected.push_back(attenuation);
            }
        }
    };
    plat::CScriptedClock clock;
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    plat::SetAudioForTests(nullptr);
    ASSERT_EQ(volumes.size(), 4u);
    // The first frame ends with the setter's three steps (each volume is set as attenuation + 1, then
    // the attenuation itself).
    ASSERT_GE(volumes[0].size(), expected.size());
    EXPECT_EQ(std::vector<int>(volumes[0].end() - static_cast<long>(expected.size()), volumes[0].end()), expected);
    // The setter is gone after its frame: the logo screen runs on and nothing sets the volume again.
    ASSERT_EQ(volumes[3].size(), volumes[0].size());
    EXPECT_EQ(volumes[3].back(), expected.back());
    EXPECT_EQ(queued, (std::vector<bool>{false, false, true, true}));
}
