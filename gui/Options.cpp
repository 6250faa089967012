// Options.cpp: opening the options, the live volumes, OK and Cancel, the windowed-mode notice.
#include "gui/Options.h"

#include <cmath>

#include "engine/EngineHooks.h"
#include "gui/DeferredDelete.h"
#include "gui/PopupWayOut.h"
#include "platform/Audio.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/Settings.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

namespace {

// Written so that a NaN fails the first comparison and comes out as 0.
double Clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

// The escapes are handed over before the sets they were made for. Members that OnMessage has
// already given up are null by now and are passed on as such.
COptions::~COptions() {
    CDeferredDelete::Delete(noticeEscape_);
    CDeferredDelete::Delete(escape_);
    CDeferredDelete::Delete(notice);
    CDeferredDelete::Delete(set);
}

// The moves limit is asked first, so it wins if the profile should carry both flags. An active
// index below 0 counts as no profile.
int COptions::ProfileMode() {
    if (!g_profiles || g_profiles->GetActiveIndex() < 0) return 0;
    if (g_profiles->IsMovesLimitMode()) return 2;
    return g_profiles->IsTimedMode() ? 1 : 0;
}

// Rounds to the nearest whole percent after clamping: 0.456 gives 45.6 + 0.5 = 46.1, cut to 46,
// and 1.7 gives 100.
int COptions::Percent(double value) { return int(std::trunc(Clamp01(value) * 100 + 0.5)); }

// Fills the dialog from the live settings and remembers the starting values, which OnOk later
// compares with the items to find out what really changed.
void COptions::Show(CMessage* ownerMessage, bool inGame) {
    owner = ownerMessage;
    set = new CPicturesSet(this, 0);
    set->Load(inGame ? InGameFileName : FileName);
    // A negative time makes the set use its own fade-in time.
    set->Show(-1);
    // Without Cancel and OK the dialog would have no way out.
    if (!set->FindItem(ITEM_CANCEL) && !set->FindItem(ITEM_OK)) EnsureWayOut(this, set, ITEM_CANCEL, escape_);

    // The state at opening: OnOk compares the tick with it, and a refused click on full screen
    // puts the tick back to it. Without an engine the program counts as full screen.
    fullScreen = g_hge ? CSettings::IsFullscreen() : true;
    customCursor = g_settings ? g_settings->customCursor : true;
    set->SetItemChecked(ITEM_FULL_SCREEN, fullScreen);
    set->SetItemChecked(ITEM_CUSTOM_CURSOR, customCursor);

    // Settings hold percent, while a slider keeps its position in the item's angle: a stored 70
    // becomes 0.7.
    soundVolume = g_settings ? g_settings->soundVol : 0;
    musicVolume = g_settings ? g_settings->musicVol : 0;
    // A settings file may hold volumes outside 0..100; the sliders only know 0..1.
    set->SetItemAngle(ITEM_SOUND, Clamp01(soundVolume / 100));
    set->SetItemAngle(ITEM_MUSIC, Clamp01(musicVolume / 100));

    volumeSound = g_soundSystem ? g_soundSystem->GetSample("volume_adjust.ogg") : nullptr;

    // originalMode stays fixed while the dialog is open; clicks change chosenMode alone, so Cancel
    // has no mode to undo.
    originalMode = ProfileMode();
    chosenMode = originalMode;
    RefreshRadio();
}

// Three checkboxes act as one radio group: all are cleared, then the chosen one is ticked. Running
// this after each message of the set restores the group whatever a click did to the ticks.
void COptions::RefreshRadio() {
    if (!set) return;
    for (int mode = 0; mode < 3; ++mode) set->SetItemChecked(ITEM_MODE_0 + mode, false);
    set->SetItemChecked(ITEM_MODE_0 + chosenMode, true);
}

// The source tells the dialog's own set from the notice, since their item ids overlap: 2 is the
// music slider in one and OK in the other. Id 10000 reports a finished fade-out, the point at
// which a set is given up.
int COptions::OnMessage(int id, CPicturesSet* source) {
    if (!source) return 0;
    if (source == notice) {
        if (id == NOTICE_OK) {
            notice->Hide(-1);
        } else if (id == 10000) {
            CDeferredDelete::Delete(noticeEscape_);
            noticeEscape_ = nullptr;
            CDeferredDelete::Delete(notice);
            notice = nullptr;
        }
        return 0;
    }
    if (source != set) return 0;
    if (id == 10000) {
        CDeferredDelete::Delete(escape_);
        escape_ = nullptr;
        CDeferredDelete::Delete(set);
        set = nullptr;
        // This must stay the last use of the object in this branch, because the owner may delete
        // the dialog from inside the call.
        if (owner) owner->OnMessage(MESSAGE_CLOSED, nullptr);
        return 0;
    }
    OnSetMessage(id);
    RefreshRadio();
    return 0;
}

// Both sliders are read whichever one moved, because the stream volume call takes the two
// percentages together.
void COptions::OnSetMessage(int id) {
    const int soundPercent = Percent(set->GetItemAngle(ITEM_SOUND));
    const int musicPercent = Percent(set->GetItemAngle(ITEM_MUSIC));
    switch (id) {
    case ITEM_SOUND:
        if (g_soundSystem) g_soundSystem->SetStreamVolume(musicPercent, soundPercent);
        // A sample at the new loudness, unless one still plays.
        if (volumeSound && volumeSound->buffer && !volumeSound->IsPlaying()) {
            // The conversion fills both attenuations; the sample needs the sound one alone.
            int musicAttenuation = 0, soundAttenuation = 0;
            CSoundSystem::PercentToAttenuation(musicPercent, soundPercent, &musicAttenuation, &soundAttenuation);
            CSoundSystem::SetBufferVolume(volumeSound->buffer, soundAttenuation);
            // Back to the start, or the sample would go on from where its last playing ended.
            volumeSound->buffer->SetCurrentPosition(0);
            volumeSound->buffer->Play(false);
        }
        break;
    case ITEM_MUSIC:
        if (g_soundSystem) g_soundSystem->SetStreamVolume(musicPercent, soundPercent);
        break;
    case ITEM_FULL_SCREEN:
        if (!g_windowedModeAvailable) {
            set->SetItemChecked(ITEM_FULL_SCREEN, fullScreen);
            // The notice is built at the first refusal and reused until its fade-out ends; a
            // further click while it fades out turns it back to fading in.
            if (!notice) {
                notice = new CPicturesSet(this, 0);
                notice->Load(NoticeName);
                EnsureWayOut(this, notice, NOTICE_OK, noticeEscape_);
            }
            notice->Show(-1);
        }
        break;
    case ITEM_CANCEL:
        // The preview has not written to the settings, so they still hold the volumes from before
        // the dialog.
        if (g_soundSystem) g_soundSystem->ApplyVolumes();
        set->Hide(-1);
        break;
    case ITEM_OK:
        OnOk();
        break;
    case ITEM_MODE_0:
    case ITEM_MODE_0 + 1:
    case ITEM_MODE_0 + 2:
        // Id 12 gives mode 2, the same numbering as ProfileMode.
        chosenMode = id - ITEM_MODE_0;
        break;
    default:
        break;
    }
}

void COptions::OnOk() {
    const bool wantFullScreen = set->IsItemChecked(ITEM_FULL_SCREEN);
    if (g_settings) {
        // The video mode is touched only when the tick differs from the state at opening, so a
        // plain OK causes no mode switch. This comes before Save so that the new mode is stored
        // too.
        if (wantFullScreen != fullScreen) g_settings->SetVideoMode(1024, 768, wantFullScreen, g_settings->widescreen);
        g_settings->SetVolumes(Percent(set->GetItemAngle(ITEM_SOUND)), Percent(set->GetItemAngle(ITEM_MUSIC)));
        g_settings->SetCustomCursor(set->IsItemChecked(ITEM_CUSTOM_CURSOR));
        g_settings->Save();
    }
    // Only a profile that exists has a play mode to change, and only a real change counts.
    const bool profileActive = g_profiles && g_profiles->GetActiveIndex() >= 0;
    if (profileActive && chosenMode != originalMode) {
        // Each branch also switches the other flag off, since ProfileMode would report 2 for a
        // timed profile whose moves limit was left on.
        if (chosenMode == 2) {
            g_profiles->SetTimedMode(false);
            g_profiles->SetMovesLimitMode(true);
        } else {
            g_profiles->SetTimedMode(chosenMode == 1);
            g_profiles->SetMovesLimitMode(false);
        }
        // The profile is asked again instead of trusting the choice, so the flag tells what it
        // really took.
        modeChanged = ProfileMode() != originalMode;
    }
    set->Hide(-1);
}
