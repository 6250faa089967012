/*
 * Exercises CSettings against an engine that records its drawing and a user folder made for the
 * test. Load takes Settings.dat or the defaults and sets the engine's window states from them.
 * Mode keys change the stored choice, save it and mark it dirty, while a mode request from the
 * engine marks it dirty without saving; the window itself changes only when Apply runs. The tests
 * share the globals for the current settings, the availability of windowed mode and the
 * write-failure hook, so the fixture puts these back after each test.
 */
#include <gtest/gtest.h>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ScreenFrame.h"
#include "runtime/Settings.h"
#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "support/RecordedDrawing.h"
#include "support/TestFolders.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        g_settings = &settings;
        // States opposite to the defaults, so reading the settings visibly sets them.
        hge->windowed = true;
        hge->wide.allowed = false;
        // The counters may already have moved while the engine was set up, so the tests compare
        // against these starting values instead of zero.
        resetsBefore_ = drawing.engine.video.windowModeChanges;
        externalBefore_ = hge->gfx->ExternalRenders();
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // settings still exist. The other two are process-wide and would carry a test's altered mode
    // flag or failing writes into the next test.
    ~SettingsTest() override {
        g_settings = nullptr;
        g_windowedModeAvailable = true;
        plat::SetWriteFailureForTests(nullptr);
    }

    std::string SettingsFile() const { return folders.user.Read("Settings.dat"); }
    bool SettingsFileExists() const { return plat::FileExists(folders.user.File("Settings.dat")); }

    bool State(hgeBoolState s) const { return hge->System_GetStateBool(s); }
    int State(hgeIntState s) const { return hge->System_GetStateInt(s); }
    // Device resets (each switches the window's mode) and external renders since the test began.
    int Resets() const { return drawing.engine.video.windowModeChanges - resetsBefore_; }
    int ExternalRenders() const { return hge->gfx->ExternalRenders() - externalBefore_; }

    CRecordedDrawing drawing;
    // Must stay below drawing: members are initialised in declaration order, and this pointer is
    // read from it.
    HGE_Impl* hge = drawing.hge;
    CScopedGameFolders folders;
    CSettings settings;

private:
    int resetsBefore_ = 0, externalBefore_ = 0;
};

hgeInputEvent Event(int type, int key = 0, int flags = 0) {
    hgeInputEvent e{};
    e.type = type;
    e.key = key;
    e.flags = flags;
    return e;
}

}  // namespace

// A missing file is not an error: Load still returns true and leaves a usable path for Save.
TEST_F(SettingsTest, NoFileGivesTheDefaultsAndSavingWritesAllSevenKeys) {
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.path, folders.user.File("Settings.dat"));
    EXPECT_EQ(settings.soundVol, 99);
    EXPECT_EQ(settings.musicVol, 62);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_TRUE(settings.widescreen);
    EXPECT_TRUE(settings.customCursor);
    // The engine's state is the inverse of the setting: fullscreen true means windowed false.
    EXPECT_FALSE(State(HGE_WINDOWED));
    EXPECT_TRUE(hge->wide.allowed);
    EXPECT_EQ(State(HGE_SCREENWIDTH), 1024);
    EXPECT_EQ(State(HGE_SCREENHEIGHT), 768);
    EXPECT_EQ(State(HGE_SCREENBPP), 32);

    ASSERT_TRUE(settings.Save());
    plat::CIniFile ini;
    ASSERT_TRUE(ini.Load(settings.path));
    // The fallback of -1 is no expected value here, so a key that Save left out fails the check
    // instead of passing as a default.
    EXPECT_EQ(ini.GetInt("Audio", "SoundVol", -1), 99);
    EXPECT_EQ(ini.GetInt("Audio", "MusicVol", -1), 62);
    EXPECT_EQ(ini.GetInt("Graphics", "VideoModeW", -1), 1024);
    EXPECT_EQ(ini.GetInt("Graphics", "VideoModeH", -1), 768);
    EXPECT_EQ(ini.GetInt("Graphics", "Fullscreen", -1), 1);
    EXPECT_EQ(ini.GetInt("Graphics", "Widescreen", -1), 1);
    EXPECT_EQ(ini.GetInt("Graphics", "CustomCursor", -1), 1);
}

TEST_F(SettingsTest, StoredValuesAreReadAndTheVideoModeIsNot) {
    // Sections and keys match in any letter case, hence the mixed spelling. The 640 x 480 is there
    // to be ignored: Save writes the video mode, but Load keeps 1024 x 768.
    folders.user.Write("Settings.dat",
                       "[audio]\r\nsoundvol=40\r\nMUSICVOL=7\r\n[Graphics]\r\nVideoModeW=640\r\nVideoModeH=480\r\n"
                       "Fullscreen=0\r\nWidescreen=0\r\nCustomCursor=0\r\n");
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.soundVol, 40);
    EXPECT_EQ(settings.musicVol, 7);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(settings.widescreen);
    EXPECT_FALSE(settings.customCursor);
    EXPECT_EQ(settings.videoW, 1024);
    EXPECT_EQ(settings.videoH, 768);
    EXPECT_TRUE(State(HGE_WINDOWED));
    EXPECT_FALSE(hge->wide.allowed);
}

// The range is 0 to 100, both ends included: 150 becomes 100 and -5 becomes 0. Text without digits
// reads as 0, not as the default music volume of 62.
TEST_F(SettingsTest, VolumesReadFromTheFileAreClamped) {
    struct Case {
        const char* sound;
        const char* music;
        int soundVol, musicVol;
    } cases[] = {{"150", "-5", 100, 0}, {"100", "0", 100, 0}, {"2147483647", "-2147483648", 100, 0}, {"50", "x", 50, 0}};
    for (const Case& c : cases) {
        folders.user.Write("Settings.dat", std::string("[Audio]\nSoundVol=") + c.sound + "\nMusicVol=" + c.music + "\n");
        // A new object for each case: several cases expect the same numbers, so a value left from
        // the case before could hide a failed read.
        CSettings s;
        s.Load();
        EXPECT_EQ(s.soundVol, c.soundVol) << c.sound;
        EXPECT_EQ(s.musicVol, c.musicVol) << c.music;
    }
}

// Save merges into the existing file, so a section it does not know survives.
TEST_F(SettingsTest, SaveKeepsOtherKeysAndReportsAFailedWrite) {
    folders.user.Write("Settings.dat", "[Audio]\r\nSoundVol=10\r\n[Mine]\r\nKeep=me\r\n");
    settings.Load();
    settings.soundVol = 33;
    ASSERT_TRUE(settings.Save());
    plat::CIniFile ini;
    ini.Load(settings.path);
    EXPECT_EQ(ini.GetInt("Audio", "SoundVol", -1), 33);
    EXPECT_EQ(ini.GetString("Mine", "Keep", ""), "me");

    const std::string before = SettingsFile();
    settings.soundVol = 44;
    // The hook fails the write for every path. Save must then return false, and the 44 must not
    // reach the file.
    plat::SetWriteFailureForTests([](const std::string&) { return true; });
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(SettingsFile(), before);  // the old file intact
}

TEST_F(SettingsTest, ModeKeys) {
    struct Case {
        const char* what;
        hgeInputEvent event;
        bool windowedAvailable;
        bool fullscreenBefore;
        bool consumed;
        bool fullscreenAfter;
        // One flag for both effects, since for these events saving and marking dirty go together.
        // A consumed key need not do either: a repeat, or Alt+Enter without windowed mode, is
        // swallowed with no change. A caption double click does both even when full screen is
        // already on.
        bool savedAndDirty;
    } cases[] = {
        {"Alt+Enter leaves full screen", Event(INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT), true, true, true, false, true},
        {"Alt+Enter enters full screen", Event(INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT), true, false, true, true, true},
        {"Alt+Enter without windowed mode", Event(INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT), false, true, true, true, false},
        {"Alt+Enter repeat is swallowed", Event(INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT | HGEINP_REPEAT), true, true, true,
         true, false},
        {"Enter without Alt reaches the widgets", Event(INPUT_KEYDOWN, HGEK_ENTER, 0), true, true, false, true, false},
        {"Alt+Enter key-up is not ours", Event(INPUT_KEYUP, HGEK_ENTER, HGEINP_ALT), true, true, false, true, false},
        {"Alt+Space is not ours", Event(INPUT_KEYDOWN, HGEK_SPACE, HGEINP_ALT), true, true, false, true, false},
        {"caption double click while full screen", Event(INPUT_CAPTIONDBLCLICK), true, true, true, true, true},
        {"caption double click while windowed", Event(INPUT_CAPTIONDBLCLICK), true, false, true, true, true},
        {"a mouse click is not ours", Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), true, true, false, true, false},
    };
    for (const Case& c : cases) {
        g_windowedModeAvailable = c.windowedAvailable;
        CSettings s;
        s.Load();
        // An earlier row may have saved a file. With it gone, a file found after OnKey can only
        // come from this row's event.
        plat::RemoveFile(s.path);
        // Set after Load, which would otherwise overwrite it with the default or the earlier row's
        // saved mode.
        s.fullscreen = c.fullscreenBefore;
        EXPECT_EQ(s.OnKey(c.event), c.consumed) << c.what;
        EXPECT_EQ(s.fullscreen, c.fullscreenAfter) << c.what;
        EXPECT_EQ(s.dirty, c.savedAndDirty) << c.what;
        EXPECT_EQ(SettingsFileExists(), c.savedAndDirty) << c.what;
        if (c.savedAndDirty) {
            plat::CIniFile ini;
            ini.Load(s.path);
            EXPECT_EQ(ini.GetInt("Graphics", "Fullscreen", -1), c.fullscreenAfter ? 1 : 0) << c.what;
        }
    }
}

TEST_F(SettingsTest, ApplyActsOnlyWhenDirtyAndOnce) {
    settings.Load();
    // Load has already set the engine states and leaves nothing dirty, so this call must not reset
    // the device.
    settings.Apply();
    EXPECT_EQ(Resets(), 0);

    settings.OnKey(Event(INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT));
    // Changes the engine behind the settings' back: the settings still want wide screen, so Apply
    // has to send that state again as well as the windowed one.
    hge->System_SetStateBool(HGE_WIDESCREEN, false);
    settings.Apply();
    EXPECT_FALSE(settings.dirty);
    // One reset covers the whole change of mode.
    EXPECT_EQ(Resets(), 1);
    EXPECT_EQ(ExternalRenders(), 1);  // the managed resources are discarded after the reset
    EXPECT_TRUE(State(HGE_WINDOWED));
    EXPECT_TRUE(hge->wide.allowed);
    settings.Apply();
    EXPECT_EQ(Resets(), 1);
}

TEST_F(SettingsTest, ApplyStaysFullScreenWithoutWindowedMode) {
    settings.Load();
    settings.SetVideoMode(1024, 768, false, true);
    // Cleared after the windowed request was accepted, so the decision has to fall in Apply. It
    // turns the setting back to full screen, and the reset still happens.
    g_windowedModeAvailable = false;
    settings.Apply();
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_FALSE(State(HGE_WINDOWED));
    EXPECT_EQ(Resets(), 1);
}

TEST_F(SettingsTest, EngineModeRequestGoesThroughSetVideoModeWithoutSaving) {
    settings.Load();
    // Moved away from the default so that the request's full screen shows as a change.
    settings.fullscreen = false;
    RequestVideoModeFromEngine(1024, 768, true, true);
    EXPECT_TRUE(settings.dirty);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_FALSE(SettingsFileExists());
    g_settings = nullptr;
    RequestVideoModeFromEngine(1024, 768, false, true);  // no settings: nothing happens
}

// The scale is the screen size over the logical 1024 x 768: 1280 / 1024 and 960 / 768 both give
// 1.25. At the logical size it must be exactly 1, hence the comparison without tolerance.
TEST_F(SettingsTest, ScreenScaleIsExactAtTheLogicalSize) {
    double x = 0, y = 0;
    CSettings::GetScreenScale(x, y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 1.0);
    hge->System_SetStateInt(HGE_SCREENWIDTH, 1280);
    hge->System_SetStateInt(HGE_SCREENHEIGHT, 960);
    CSettings::GetScreenScale(x, y);
    EXPECT_DOUBLE_EQ(x, 1.25);
    EXPECT_DOUBLE_EQ(y, 1.25);
}

// The setting and the engine disagree on purpose, as they do between a mode key and the next
// Apply; the engine's state wins.
TEST_F(SettingsTest, FullscreenIsTheModeInForce) {
    settings.fullscreen = true;
    hge->System_SetStateBool(HGE_WINDOWED, true);
    EXPECT_FALSE(CSettings::IsFullscreen());
}

TEST_F(SettingsTest, ScreenToVirtualUsesTheEngineMapping) {
    // Mode space to logical: x 0.5 - 10, y 0.5.
    hge->wide.active = true;
    hge->wide.modeWidth = 2048;
    hge->wide.modeHeight = 1536;
    hge->wide.translateX = 10;
    // Converted in place: 100 * 1024 / 2048 - 10 = 40 and 40 * 768 / 1536 = 20. The shift comes
    // after the scaling; the other order would give 45.
    float x = 100, y = 40;
    CSettings::ScreenToVirtual(x, y);
    EXPECT_FLOAT_EQ(x, 40.0f);
    EXPECT_FLOAT_EQ(y, 20.0f);
}

// The system cursor is hidden while the custom one is on. Switching off first and then on makes
// both directions visible whatever the starting state.
TEST_F(SettingsTest, CustomCursorSwitchesTheSystemCursor) {
    CScreenFrame frame;
    CPicture picture;
    frame.cursor = &picture;
    g_screenFrame = &frame;
    settings.SetCustomCursor(false);
    EXPECT_FALSE(State(HGE_HIDEMOUSE));
    settings.SetCustomCursor(true);
    EXPECT_TRUE(State(HGE_HIDEMOUSE));
    // The frame and picture are locals, so no pointer to them may outlast the test.
    frame.cursor = nullptr;
    g_screenFrame = nullptr;
}
