// The options dialog with the real sound system on the headless device, real settings and profiles:
// live volumes and the preview, Cancel, OK and what it writes, the play mode, the windowed-mode notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineHooks.h"
#include "gui/Options.h"
#include "gui/PopupTestSupport.h"
#include "platform/Files.h"
#include "runtime/SoundSample.h"

namespace {

// Sliders of 100 pixels' travel at (200, 200) and (200, 300); boxes 3 and 4 at (500, 200) and (500, 300);
// Cancel at (200, 500), OK at (400, 500); the play modes at (600 + 100 m, 400).
class OptionsTest : public CPopupTest {
protected:
    // Both layouts open without a fade-in, so a test can click right after Show, and fade out in
    // 0.25 s, which Frames(20) covers. Only the main layout has the play mode boxes 10 to 12; the
    // in-game one leaves them out.
    OptionsTest() {
        const std::string body =
            "<Slider id=\"1\" bar=\"bar.png\" slider=\"knob.png\" x=\"200\" y=\"200\"/>"
            "<Slider id=\"2\" bar=\"bar.png\" slider=\"knob.png\" x=\"200\" y=\"300\"/>"
            "<Checkbox id=\"3\" fname=\"on.png\" fname_off=\"off.png\" x=\"500\" y=\"200\"/>"
            "<Checkbox id=\"4\" fname=\"on.png\" fname_off=\"off.png\" x=\"500\" y=\"300\"/>"
            "<Button id=\"6\" fname=\"b1.png\" x=\"200\" y=\"500\"/><Button id=\"7\" fname=\"b2.png\" x=\"400\" y=\"500\"/>";
        const std::string modes =
            "<Checkbox id=\"10\" fname=\"on.png\" x=\"600\" y=\"400\"/><Checkbox id=\"11\" fname=\"on.png\" x=\"700\" y=\"400\"/>"
            "<Checkbox id=\"12\" fname=\"on.png\" x=\"800\" y=\"400\"/>";
        drawing.AddFile(COptions::FileName, "<ElementsList fadein=\"0\" fadeout=\"0.25\">" + body + modes + "</ElementsList>");
        drawing.AddFile(COptions::InGameFileName, "<ElementsList fadein=\"0\" fadeout=\"0.25\">" + body + "</ElementsList>");
        drawing.AddFile(COptions::NoticeName, "<ElementsList fadein=\"0\" fadeout=\"0.25\"><Button id=\"2\" fname=\"b3.png\" x=\"450\" y=\"650\"/></ElementsList>");
        AddSample("volume_adjust.ogg");
        g_windowedModeAvailable = true;
    }
    // The flag is global and one test clears it, so it is set again here for whatever test runs
    // next.
    ~OptionsTest() override { g_windowedModeAvailable = true; }

    // A click on the bar moves the knob there: 0.25 clicks at x = 225.
    void SoundSlider(double value) { Click(200 + 100 * value, 220); }
    void MusicSlider(double value) { Click(200 + 100 * value, 320); }
    // Aims inside the box: 3 gives (550, 220), 4 gives (550, 320) and 12 gives (850, 420).
    void Box(int id) { Click(id == 3 || id == 4 ? 550 : 650 + 100 * (id - 10), id == 4 ? 320 : (id == 3 ? 220 : 420)); }
    void Cancel() { Click(250, 520); }
    void Ok() { Click(450, 520); }
    // Reads the last volume set on the first buffer, which these tests take as the music's stream;
    // 1 means that none has been set.
    int StreamVolume() const { return audio.Record(0).volumeCalls.empty() ? 1 : audio.Record(0).volumeCalls.back(); }
    std::vector<bool> Modes() const {
        return {options.set->IsItemChecked(10), options.set->IsItemChecked(11), options.set->IsItemChecked(12)};
    }
    // Adds and selects a profile with the given play mode. The profile must get index 0, so the
    // list has to be empty before the call. The file is removed last, so if it exists later, the
    // dialog wrote it.
    void ActiveProfile(bool timed, bool moves) {
        ASSERT_EQ(g_profiles->AddProfile("Ann", timed), 0);
        ASSERT_TRUE(g_profiles->SelectProfile(0));
        g_profiles->SetMovesLimitMode(moves);
        plat::RemoveFile(CProfiles::BuildPath());
    }

    COptions options;
};

TEST_F(OptionsTest, OpensWithTheSettingsAndTheProfilesMode) {
    g_settings->soundVol = 40;
    g_settings->musicVol = 80;
    g_settings->customCursor = false;
    ActiveProfile(true, false);
    options.Show(&owner, false);
    // GetItemAngle returns a slider's position from 0 to 1, here the percentage over 100.
    EXPECT_DOUBLE_EQ(options.set->GetItemAngle(COptions::ITEM_SOUND), 0.4);
    EXPECT_DOUBLE_EQ(options.set->GetItemAngle(COptions::ITEM_MUSIC), 0.8);
    EXPECT_EQ(options.set->IsItemChecked(COptions::ITEM_FULL_SCREEN), CSettings::IsFullscreen());
    EXPECT_FALSE(options.set->IsItemChecked(COptions::ITEM_CUSTOM_CURSOR));
    // Modes count from 0: no limit, timed, limited moves. Box 10 + mode is the ticked one, so a
    // timed profile ticks box 11.
    EXPECT_EQ(options.originalMode, 1);
    EXPECT_EQ(Modes(), (std::vector<bool>{false, true, false}));
}

TEST_F(OptionsTest, SliderValuesFromTheSettingsStayWithinZeroAndOne) {
    struct Case {
        int sound, music;
        double soundValue, musicValue;
    } cases[] = {{150, -20, 1.0, 0.0}, {100, 0, 1.0, 0.0}, {-1, 101, 0.0, 1.0}};
    for (const Case& c : cases) {
        g_settings->soundVol = c.sound;
        g_settings->musicVol = c.music;
        COptions dialog;
        dialog.Show(&owner, false);
        EXPECT_DOUBLE_EQ(dialog.set->GetItemAngle(COptions::ITEM_SOUND), c.soundValue) << c.sound;
        EXPECT_DOUBLE_EQ(dialog.set->GetItemAngle(COptions::ITEM_MUSIC), c.musicValue) << c.music;
    }
}

TEST_F(OptionsTest, TheMusicSliderChangesTheMusicAtOnceAndCancelRestoresBoth) {
    options.Show(&owner, false);
    MusicSlider(0.25);
    EXPECT_EQ(StreamVolume(), CSoundSystem::PercentToAttenuation(25));
    // The repeated value shows that moving the effects slider leaves the music at slider 2's 25
    // percent and does not fall back to the saved setting.
    SoundSlider(0.5);  // the effects slider sets the music's volume from slider 2 too
    EXPECT_EQ(StreamVolume(), CSoundSystem::PercentToAttenuation(25));
    Cancel();
    // Cancel restores the volume at once, before the fade-out has run; the owner's message and the
    // release of the set come only after it.
    EXPECT_EQ(StreamVolume(), CSoundSystem::PercentToAttenuation(g_settings->musicVol));
    EXPECT_EQ(g_settings->soundVol, 99);  // nothing was written
    EXPECT_EQ(g_settings->musicVol, 62);
    EXPECT_FALSE(plat::FileExists(g_settings->path));
    Frames(20);
    EXPECT_EQ(owner.Ids(), std::vector<int>{COptions::MESSAGE_CLOSED});
    EXPECT_EQ(options.set, nullptr);
}

TEST_F(OptionsTest, TheEffectsSliderPlaysAPreviewAtTheNewLoudnessUnlessOneStillPlays) {
    options.Show(&owner, false);
    ASSERT_NE(options.volumeSound, nullptr);
    ASSERT_NE(options.volumeSound->buffer, nullptr);
    // The preview's buffer is the last one created by Show, so its index is taken before anything
    // else can add a buffer.
    const size_t preview = audio.BufferCount() - 1;
    SoundSlider(0.3);
    EXPECT_EQ(Plays(preview), 1);
    const auto record = audio.Record(preview);
    EXPECT_EQ(record.volumeCalls.back(), CSoundSystem::PercentToAttenuation(30));
    // The preview is rewound before it plays, so that it starts from the beginning each time.
    EXPECT_EQ(record.positionCalls.back(), 0u);
    SoundSlider(0.6);  // still playing: no second preview
    EXPECT_EQ(Plays(preview), 1);
    // Rendering 44100 samples carries the device past the preview's end, so it no longer counts as
    // playing.
    audio.Render(44100);  // the preview ends
    // The knob is already at 0.6, yet the click still plays the preview: a click on the slider
    // counts even if the value stays the same.
    SoundSlider(0.6);
    EXPECT_EQ(Plays(preview), 2);
    EXPECT_EQ(audio.Record(preview).volumeCalls.back(), CSoundSystem::PercentToAttenuation(60));
}

TEST_F(OptionsTest, OkWritesTheSettingsAndLeavesAnUnchangedProfileAlone) {
    ActiveProfile(false, false);
    options.Show(&owner, false);
    SoundSlider(0.2);
    MusicSlider(0.7);
    Box(COptions::ITEM_CUSTOM_CURSOR);
    // Kept before OK, to show that saving the other settings leaves the screen mode as it was.
    const bool wasFullScreen = CSettings::IsFullscreen();
    Ok();
    EXPECT_EQ(g_settings->soundVol, 20);
    EXPECT_EQ(g_settings->musicVol, 70);
    EXPECT_FALSE(g_settings->customCursor);
    EXPECT_EQ(g_settings->fullscreen, wasFullScreen);
    EXPECT_TRUE(plat::FileExists(g_settings->path));
    EXPECT_FALSE(options.modeChanged);
    // ActiveProfile removed the file, so its absence here proves that an unchanged play mode
    // causes no save.
    EXPECT_FALSE(plat::FileExists(CProfiles::BuildPath()));  // the profile was not saved
    Frames(20);
    EXPECT_EQ(owner.Ids(), std::vector<int>{COptions::MESSAGE_CLOSED});
}

TEST_F(OptionsTest, ThePlayModeBoxesAreRadioButtonsAndOkChangesTheProfile) {
    struct Case {
        bool timed, moves;
        int box;
        bool expectTimed, expectMoves, changed;
    } cases[] = {
        {false, false, 12, false, true, true}, {false, true, 11, true, false, true},
        {true, false, 10, false, false, true}, {true, false, 11, true, false, false},
    };
    for (const Case& c : cases) {
        // A fresh profile list for each case, since ActiveProfile expects its new profile at index
        // 0.
        g_profiles->Clear();
        delete g_profiles;
        g_profiles = new CProfiles;
        ActiveProfile(c.timed, c.moves);
        COptions dialog;
        dialog.Show(&owner, false);
        Box(c.box);
        std::vector<bool> expected(3, false);
        // Exactly one box may stay ticked: box 12 gives index 2, with 10 and 11 off.
        expected[size_t(c.box - 10)] = true;
        EXPECT_EQ((std::vector<bool>{dialog.set->IsItemChecked(10), dialog.set->IsItemChecked(11), dialog.set->IsItemChecked(12)}),
                  expected) << c.box;
        Ok();
        // OK changes the profile at once, so it is checked before the frames that let the dialog
        // fade out.
        EXPECT_EQ(g_profiles->IsTimedMode(), c.expectTimed) << c.box;
        EXPECT_EQ(g_profiles->IsMovesLimitMode(), c.expectMoves) << c.box;
        EXPECT_EQ(dialog.modeChanged, c.changed) << c.box;
        EXPECT_EQ(plat::FileExists(CProfiles::BuildPath()), c.changed) << c.box;
        Frames(20);
    }
}

TEST_F(OptionsTest, WithoutAProfileThereIsNoModeToChange) {
    options.Show(&owner, false);
    EXPECT_EQ(options.originalMode, 0);
    // Box 12 differs from the original mode 0, but with no profile to hold the choice OK must
    // neither report a change nor write a file.
    Box(12);
    Ok();
    EXPECT_FALSE(options.modeChanged);
    EXPECT_FALSE(plat::FileExists(CProfiles::BuildPath()));
}

TEST_F(OptionsTest, WithWindowedModeUnavailableFullScreenStaysTickedAndTheNoticeShows) {
    g_windowedModeAvailable = false;
    options.Show(&owner, false);
    ASSERT_TRUE(options.fullScreen);
    Box(COptions::ITEM_FULL_SCREEN);
    // The click would untick the box; the dialog ticks it again, so the box never shows a mode
    // that cannot be had.
    EXPECT_TRUE(options.set->IsItemChecked(COptions::ITEM_FULL_SCREEN));
    ASSERT_NE(options.notice, nullptr);
    // The notice is last in the list, after the dialog's own set; once it closes, the dialog's set
    // is last again.
    EXPECT_EQ(g_picturesSets.back(), options.notice);
    Click(500, 670);  // the notice's OK
    Frames(20);
    EXPECT_EQ(options.notice, nullptr);
    EXPECT_EQ(g_picturesSets.back(), options.set);
    // The notice's closing goes to the dialog and must not be passed on to the owner as the
    // dialog's own.
    EXPECT_TRUE(owner.heard.empty());  // the dialog is still open
    Ok();
    EXPECT_TRUE(g_settings->fullscreen);
}

TEST_F(OptionsTest, WithWindowedModeAvailableFullScreenWaitsForOk) {
    options.Show(&owner, false);
    const bool before = g_settings->fullscreen;
    Box(COptions::ITEM_FULL_SCREEN);
    EXPECT_EQ(options.notice, nullptr);
    // Ticking only changes the box; the setting keeps its old value until OK, so Cancel would have
    // nothing to undo here.
    EXPECT_EQ(g_settings->fullscreen, before);
    Ok();
    EXPECT_EQ(g_settings->fullscreen, !before);
}

TEST_F(OptionsTest, TheInGameFileIsUsedInGame) {
    options.Show(&owner, true);
    EXPECT_EQ(options.set->FindItem(10), nullptr);
    EXPECT_NE(options.set->FindItem(COptions::ITEM_OK), nullptr);
}

TEST_F(OptionsTest, WithoutItsFileTheDialogClosesOnAClickOrEsc) {
    drawing.RemoveFile(COptions::FileName);
    for (bool byEsc : {false, true}) {
        CRecordingOwner listener;
        COptions dialog;
        dialog.Show(&listener, false);
        // The missing file also means no layout fade times, hence 40 frames here where other tests
        // use 20.
        Frames(40);  // the empty set fades in over the default time
        if (byEsc) Esc();
        else Click(10, 10);
        Frames(40);
        EXPECT_EQ(listener.Ids(), std::vector<int>{COptions::MESSAGE_CLOSED}) << (byEsc ? "esc" : "click");
        // With no buttons to press, a click anywhere or Esc closes the dialog without saving, so
        // the volume keeps the value it had on opening.
        EXPECT_EQ(g_settings->soundVol, 99);  // closing this way is Cancel
    }
}

}  // namespace
