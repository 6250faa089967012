// M3Flow.cpp: a match-3 level from its first frame to its end: the start sequence, the play clock, the
// win and lose rules, the HUD and pause menu, the intro hints, the end dialogs and what their buttons do to
// the profile, the fly-out, the achievement pop-up, and the end message (MSG_M3_ENDED) to the owner.
//
// Every dialog is a picture set whose listener is the level. Dialogs are deleted the deferred way from
// inside their own fade-out message; each pointer is nulled at once, so no message reaches a dead set.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/Help.h"
#include "gui/Hint.h"
#include "gui/Options.h"
#include "gui/PopupWayOut.h"
#include "match3/M3.h"
#include "media/FlyingObject.h"
#include "media/Picture.h"
#include "media/ScenePlayer.h"
#include "media/Scene2D.h"
#include "platform/MessageBox.h"
#include "runtime/Globals.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

namespace {

constexpr const char* HudFile = "dialogs\\m3_game.xml";
constexpr int HudPause = 1;
// The buttons a broken dialog falls back on: the way back to the city, or the win the player has earned.
constexpr int PauseQuit = 4, CompleteContinue = 1, FailedLeave = 2;

// The label of the level-complete dialog's time row when the level had no limit.
constexpr int CompleteTimeLabelId = 38;

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Without the engine the low end is the answer, so a fly-out target can still be worked out.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }

struct IntroHint {
    int level;
    const char* file;
    int kind;
};
const IntroHint IntroHints[] = {
    {1, "Hints\\collect_all_coins.xml", 1},       {2, "Hints\\half_coin.xml", 0},
    {3, "Hints\\if_stones_will_bother.xml", 0},   {6, "Hints\\remove_dirt_from_coins.xml", 0},
    {7, "Hints\\move_key.xml", 0},                {8, "Hints\\to_remove_soil.xml", 0},
    {10, "Hints\\ladybug_sleeps.xml", 0},         {12, "Hints\\fill_shape.xml", 0},
    {13, "Hints\\cannon_shots.xml", 0},           {14, "Hints\\ajacent_to_the_torch.xml", 0},
    {18, "Hints\\cant_guid_the_fire.xml", 0},     {20, "Hints\\explode_hot_stones.xml", 0},
    {25, "Hints\\explode_blue_stones.xml", 0},
};
// Null means the level opens without a hint, and the start sequence then ends after its first
// second.
const IntroHint* FindIntroHint(int level) {
    for (const IntroHint& h : IntroHints) {
        if (h.level == level) return &h;
    }
    return nullptr;
}

std::string Format(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
// The fraction is dropped and a negative time reads as zero: 125.9 seconds become 125, shown as
// 2:05 with the HUD's pattern. The pattern must take exactly two ints.
std::string MinutesSeconds(const char* pattern, double seconds) {
    const int s = std::max(0, int(seconds));
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, s / 60, s % 60);
    return buf;
}

CPicture* Texture(const char* name) { return g_resources ? g_resources->GetTexture(name, false) : nullptr; }
// Gives back what Texture took from the cache. The pointer is nulled even without a cache, so a
// second call does nothing.
void Release(CPicture*& p) {
    if (p && g_resources) g_resources->ReleaseTexture(p);
    p = nullptr;
}

// Deletes a set from inside (or outside) its own messages and forgets it.
void DropSet(CPicturesSet*& set) {
    CDeferredDelete::Delete(set);
    set = nullptr;
}
void DropEscape(CPopupEscape*& escape) {
    CDeferredDelete::Delete(escape);
    escape = nullptr;
}

void RenderAchievementPopup();

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------

void CM3::LoadFlowResources() {
    static const char* const Bonus[5] = {
        "graph\\m3\\Bonus\\FIG_bonus_STAR_m4.png", "graph\\m3\\Bonus\\FIG_bonus_ROCKETS_m5_text.png",
        "graph\\m3\\Bonus\\FIG_bonus_DYNAMITE_m6.png", "graph\\m3\\Bonus\\FIG_bonus_BIG_ROCKET_m7_text.png",
        "graph\\m3\\Bonus\\FIG_bonus_DICE.png"};
    for (int i = 0; i < 5; ++i) bonusPictures[i] = Texture(Bonus[i]);
    icePicture = Texture("graph\\m3\\fig_spec_ICE.png");
    disableFirePicture = Texture("graph\\m3\\DisableFire.png");
    markerPictures[0] = Texture("graph\\m3\\Button1.png");
    markerPictures[1] = Texture("graph\\m3\\Button2.png");
    popupFrame[0] = Texture("graph\\i\\iFace_ach_bg.png");
    popupFrame[1] = Texture("graph\\i\\iFace_ach_header.png");
    hud = new CPicturesSet(this, 0);
    hudLoaded = hud->Load(HudFile);
    // The pop-up is drawn on top of the HUD through this callback, a plain function with no level
    // argument, which is why it finds the level through g_m3.
    hud->SetPostRenderCallback(RenderAchievementPopup);
    // A HUD that lost its Pause button (or the button's picture) still lets the level be paused and left.
    if (hudLoaded && !hud->FindItem(HudPause)) {
        // Only a HUD that did load gets this warning; one that failed to load is reported through
        // HudFailure instead.
        const std::string text = std::string("\"") + HudFile + "\" has no Pause button: Esc pauses the level.";
        plat::ShowMessageBox(text.c_str(), "Quillmoor3", plat::MB_ICONWARNING);
        hudEscape = new CPopupEscape(this, hud, HudPause);
    }
}

void CM3::ReleaseFlowResources() {
    for (CPicture*& p : bonusPictures) Release(p);
    Release(icePicture);
    Release(disableFirePicture);
    for (CPicture*& p : markerPictures) Release(p);
    for (CPicture*& p : popupPictures) Release(p);
    for (CPicture*& p : popupFrame) Release(p);
    DeleteHint();
    DropSet(hud);
    DropSet(pauseMenu);
    DropSet(completeDialog);
    DropSet(failedDialog);
    DropEscape(hudEscape);
    DropEscape(pauseEscape);
    DropEscape(endEscape);
    CDeferredDelete::Delete(options);
    options = nullptr;
    CDeferredDelete::Delete(help);
    help = nullptr;
}

// The delete is deferred because OnMessage also calls this while it handles the hint's own closing
// message.
void CM3::DeleteHint() {
    CDeferredDelete::Delete(hint);
    hint = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------------------------

// A level that names no limit (0 or less) plays without one, even in a challenge mode. The limit and the
// player's added moves or seconds may both come from hand-edited files: their sum stays inside an int.
int CM3::MovesAllowed() const {
    // Zero means no limit, so callers test for more than 0 before they compare or divide. A limit
    // of 30 with 5 added moves allows 35.
    if (!movesLimitMode || movesLimit <= 0) return 0;
    return CProfile::AddClamped(movesLimit, g_profiles ? g_profiles->GetAddedMoves() : 0);
}

double CM3::TimeAllowed() const {
    if (!timedMode || timeLimit <= 0) return 0;
    return CProfile::AddClamped(timeLimit, g_profiles ? g_profiles->GetAddedTime() : 0);
}

// The board is held while a hint is waited for or any of the four combo flags is up. OnMessage
// lowers them when the hint closes, unless a follow-up hint takes over the wait.
bool CM3::BoardFrozen() const { return hintWaiting || comboHint[0] || comboHint[1] || comboHint[2] || comboHint[3]; }

// Only a hint of kind 0 counts as a dialog; a hint of another kind, such as the one in level 1's
// row, leaves this false.
bool CM3::DialogOpen() const {
    return help || pauseMenu || completeDialog || failedDialog || options || (hint && hint->kind == 0);
}

// ---------------------------------------------------------------------------------------------------------
// HUD
// ---------------------------------------------------------------------------------------------------------

// The HUD shows the moves or time left and holds the level's Pause, the only way to leave before the end:
// a level whose HUD does not load cannot be played fairly, so it does not start.
std::string CM3::HudFailure() const {
    if (!hudLoaded || !hud) return std::string("\"") + HudFile + "\" is missing or damaged";
    return {};
}

void CM3::SetUpHud() {
    // Opens the end dialogs' buttons for a new choice. This comes before the HUD test, so it
    // happens even when there is no HUD.
    endChoiceMade = false;
    if (!hud) return;
    hud->SetShiftState(false, 1.0);
    hud->Show(-1);
    hud->StartShiftIn(-1);
    const bool challenge = MovesAllowed() > 0 || TimeAllowed() > 0;
    // Items 10, 11 and 14 serve both kinds of limit, while 12 belongs to the time limit and 13 to
    // the move limit. Without a limit all five are invisible.
    hud->SetItemAlpha(10, challenge ? 1 : 0);
    hud->SetItemAlpha(11, challenge ? 1 : 0);
    hud->SetItemAlpha(14, challenge ? 1 : 0);
    hud->SetItemAlpha(12, TimeAllowed() > 0 ? 1 : 0);
    hud->SetItemAlpha(13, MovesAllowed() > 0 ? 1 : 0);
    hud->SetItemText(8, Format("%d", levelIndex).c_str());
}

// ---------------------------------------------------------------------------------------------------------
// The frame step, from the clock on
// ---------------------------------------------------------------------------------------------------------

void CM3::UpdateFlow(double dt) {
    // Read once, before the step can open a hint of its own: a hint that CheckLevelEnd opens below
    // stops the clock and the shuffle from the next step on.
    const bool hintOpen = hint != nullptr;
    // 10. The play clock.
    if ((moves > 0 || bonusesUsed > 0) && !endShown && !gameOver && !pauseMenu && !hintOpen && !help) timePlayed += dt;
    // 11. The end check and the shuffle.
    if (!pauseMenu && !help && !hintOpen) {
        // Runs after the clock, so the time added in this step already counts against the limit.
        CheckLevelEnd(dt);
        UpdateShuffle(dt);
    }
    // 12. The start sequence.
    if (startLock) {
        startTime += dt;
        if (startTime > 0.5 && !dropSoundPlayed) {
            dropSoundPlayed = true;
            PlaySound(M3S_DROP_FIGURES);
        }
        if (startTime >= 1) {
            // Pinned at 1 so that this block runs again on each step in which the intro hint is
            // still waiting and has set startLock back to true.
            startTime = 1;
            startLock = false;
            // Every start asks for the level music, a restart too: the end dialogs have faded it out.
            if (g_soundSystem) g_soundSystem->SetMusic(2, 1500);
            restarted = false;
            const IntroHint* intro = GameCompleted() ? nullptr : FindIntroHint(levelIndex);
            if (intro) {
                // introTime counts only from the end of the first second, so the hint opens about
                // two seconds into the level.
                introTime += dt;
                if (introTime < 1 || hint) {
                    // The intro hint waits for its second, and for any other hint to close.
                    startLock = true;
                } else if (introTime < 1000) {
                    // The value 1000 marks the intro as shown: if the start sequence runs again
                    // with introTime still at or above it, neither branch applies and the lock
                    // simply ends.
                    introTime = 1000;
                    hint = new CHint;
                    hint->Create(this, intro->file, intro->kind);
                    // Arms the second showing of this level's hint, which CheckLevelEnd opens
                    // after 30 seconds of play.
                    if (levelIndex == 20) level20HintState = 1;
                }
            }
        }
    }
    // 13. The reminder pulse of the bomb buttons.
    UpdateBombPulse(dt);
    // 14. HUD figures.
    double fraction = 0;
    std::string text;
    if (MovesAllowed() > 0) {
        // The fraction is the share already used and the text is what remains: 12 moves of 30 give
        // 0.4 and "18". The move limit is tested first, so it takes the display if both limits are
        // set.
        fraction = double(moves) / MovesAllowed();
        text = Format("%d", std::clamp(MovesAllowed() - moves, 0, 1000));
    } else if (TimeAllowed() > 0) {
        fraction = timePlayed / TimeAllowed();
        text = MinutesSeconds("%d:%02d", std::clamp(TimeAllowed() - timePlayed, 0.0, 10000.0));
    }
    fraction = Clamp01(fraction);
    // After a loss the bar is drawn as fully used and its figure disappears, whatever was left of
    // the limit.
    if (failedDialog) {
        fraction = 1;
        text.clear();
    }
    if (hud) {
        // The clip takes the unused share, so 12 moves of 30 leave 0.6 of the bar.
        hud->SetItemClipRect(11, 0, 1 - fraction, 0, 1);
        hud->SetItemText(14, text.c_str());
        hud->SetItemText(9, Format("%d", coinsCollected).c_str());
    }
    // 15. Fly-out.
    if (flyOut) {
        // Stops at 1, because the torches fade by 1 - flyOutTime. When the level is being left, it
        // stays there until the HUD has faded out and the owner is told.
        flyOutTime = std::min(flyOutTime + dt, 1.0);
        if (flyOutTime >= 1 && restartAfterFlyOut) {
            // The restart happens here, a second after StartFlyOut, and not at the button. The
            // return drops the rest of the step, which belonged to the round just ended; the start
            // sequence clears restarted later.
            InitLevel(levelIndex);
            restarted = true;
            return;
        }
    }
    // 16. The level-complete dialog's count and reveal.
    if (completeDialog) {
        // The count waits until item 10 is fully visible, then rises by at most one per step.
        // Since each tick needs 0.07 seconds, reaching 25 takes at least 1.75 seconds.
        if (completeDialog->GetItemAlpha(10) >= 1.0 && completeCount < 25) {
            completeCountTimer += dt;
            if (completeCountTimer >= 0.07) {
                completeCountTimer = 0;
                ++completeCount;
                completeDialog->SetItemText(12, Format("%d", completeCount).c_str());
                PlaySound(M3S_LEVEL_COMPLETE_TRANSFER);
            }
        }
        CPictureItem* scene = completeDialog->FindItem(4);
        const CScenePlayer* player = scene ? scene->Scene() : nullptr;
        int left = 0;
        if (player && player->scene && player->scene->frameCount > 0) {
            // Frames still to come after the current one. The scene fades over its last seven:
            // with 7 left its alpha is 1, with 3 left about 0.43, and at 0 the results are
            // revealed.
            left = player->scene->frameCount - player->frame - 1;
            completeDialog->SetItemAlpha(4, Clamp01(left / 7.0));
        }
        if (left <= 0 && !completeRevealed) {
            // Without a scene to wait for, the results show at once.
            completeRevealed = true;
            // The list is the same for every kind of limit, although ShowLevelComplete has already
            // removed one or more of items 15, 16 and 17, so some of these ids may name no item.
            for (int id : {1, 2, 3, 10, 11, 12, 13, 28, 14, 15, 16, 17, 18, 5}) completeDialog->FadeInItem(id, 0.5);
            // A level without limits shows only its time played (28), under a label of its own.
            if (TimeAllowed() <= 0 && MovesAllowed() <= 0) completeDialog->FadeInItem(CompleteTimeLabelId, 0.5);
            completeDialog->FadeOutItem(35, 1.0);
            completeDialog->FadeInItem(36, 1.0);
        }
        // The fade started at the reveal would carry item 36 on to full strength; each step pulls
        // it back to 0.3.
        if (completeRevealed && completeDialog->GetItemAlpha(36) > 0.3) {
            completeDialog->SetItemAlpha(36, 0.3);
        }
    }
    // 17. Achievement pop-up.
    switch (popupState) {
        // State 1 slides the pop-up in while popupTime falls from 1 to 0, state 2 holds it for 3
        // seconds, state 3 slides it out while popupTime climbs back to 1, and state 0 hides it.
        // RenderAchievementPopup turns the same time into the offset.
        case 1:
            popupTime -= dt;
            if (popupTime <= 0) {
                popupState = 2;
                popupTime = 3.0;
            }
            break;
        case 2:
            popupTime -= dt;
            if (popupTime <= 0) {
                popupTime = 0;
                popupState = 3;
            }
            break;
        case 3:
            popupTime += dt;
            if (popupTime >= 1) {
                popupTime = 1;
                popupState = 0;
            }
            break;
        default:
            break;
    }
    // 18. Achievement 13.
    for (int i = 0; i < paletteCount; ++i) {
        // Tested on each step; the award itself makes GetAchievement non-zero, which keeps it from
        // being granted again.
        if (palette[i].name == "fig_camera" && removedByColour[i] >= 200 && g_profiles && g_profiles->GetAchievement(13) == 0) {
            GrantAchievement(13);
        }
    }
}

void CM3::CheckLevelEnd(double dt) {
    // gameOver is only ever raised in this method, never lowered, so once a limit is reached the
    // end stays due even while the dialog has to wait.
    if (CoinsLeft() == 0) gameOver = won = true;
    if (TimeAllowed() > 0) {
        if (TimeAllowed() < timePlayed) gameOver = true;
        // The warning sound starts once, when less than ten seconds remain; the flag keeps later
        // steps from starting it again. StartFlyOut cuts it short if it is still playing.
        if (!endShown && TimeAllowed() - timePlayed < 10.0 && !clickTimedPlayed) {
            clickTimedPlayed = true;
            PlaySound(M3S_CLICK_TIMED);
        }
    }
    if (MovesAllowed() > 0 && moves >= MovesAllowed()) gameOver = true;
    // The end waits until idleTime has passed one second and no menu, help or fly-out is in the
    // way. endShown makes it happen once.
    if (gameOver && idleTime > 1.0 && !endShown && !pauseMenu && !help && !flyOut) {
        endShown = true;
        DeleteHint();
        // The outcome is decided only now, by the coins on the board and not by the limit: if the
        // last allowed move still clears the final coin, the level is won.
        if (CoinsLeft() > 0) {
            ShowLevelFailed();
        } else {
            completeShown = true;
            ShowLevelComplete();
        }
    }
    // Added after the end test above, so this step's time counts towards the one-second wait from
    // the next step on.
    idleTime += dt;
    if (levelIndex == 20 && level20HintState == 1 && idleTime > 1 && !GameCompleted() && !hint && timePlayed > 30.0 &&
        !pauseMenu && !help) {
        hint = new CHint;
        hint->Create(this, "Hints\\explode_hot_stones.xml", 0);
        // The second showing hides item 1 of the hint. The set is tested first because a hint can
        // be without one.
        if (hint->set) hint->set->SetItemAlpha(1, 0);
        level20HintState = 2;
    }
    if (levelIndex == 14) {
        // The timer goes back to zero only when the hint opens. If another dialog blocks it at 120
        // seconds, it opens as soon as the way is free, and it returns every two minutes while the
        // coin at column 0, row 6 stays in state 6, the frozen state that fire thaws.
        level14HintTimer += dt;
        const CM3Item* torchCoin = ItemAt(0, 6);
        if (level14HintTimer > 120.0 && !GameCompleted() && !hint && !pauseMenu && !help && torchCoin &&
            torchCoin->kind == M3K_COIN && static_cast<const CM3CoinItem*>(torchCoin)->state == 6) {
            level14HintTimer = 0;
            hint = new CHint;
            hint->Create(this, "Hints\\ajacent_to_the_torch2.xml", 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// End dialogs
// ---------------------------------------------------------------------------------------------------------

void CM3::ShowLevelComplete() {
    completeDialog = new CPicturesSet(this, 0);
    LoadWithWayOut(this, completeDialog, "dialogs\\level_complete.xml", CompleteContinue, endEscape);
    completeDialog->SetItemText(10, Format("%d", triplesTotal).c_str());
    completeDialog->SetItemText(11, Format("%d", bonusesUsed).c_str());
    completeDialog->SetItemText(12, "0");
    // Items 13 and 14 show what was used and what was allowed, in time or in moves, and the row of
    // the other kind is removed. Without a limit all three rows go and the time played moves to
    // item 28.
    if (TimeAllowed() > 0) {
        completeDialog->SetItemText(13, MinutesSeconds("%d-%02d", timePlayed).c_str());
        completeDialog->SetItemText(14, MinutesSeconds("%d-%02d", TimeAllowed()).c_str());
        completeDialog->RemoveItem(17);
    } else if (MovesAllowed() > 0) {
        completeDialog->SetItemText(13, Format("%d", moves).c_str());
        completeDialog->SetItemText(14, Format("%d", MovesAllowed()).c_str());
        completeDialog->RemoveItem(16);
    } else {
        completeDialog->RemoveItem(17);
        completeDialog->RemoveItem(16);
        completeDialog->RemoveItem(15);
        completeDialog->SetItemText(28, MinutesSeconds("%d-%02d", timePlayed).c_str());
    }
    completeDialog->Show(-1);
    if (hud) hud->StartShiftOut();
    if (g_profiles) {
        g_profiles->AddComboCount(triplesTotal);
        bool boxesLeft = false;
        // Only boxes standing in cells count as left. hadBoxes is needed as well, or a level that
        // never had a box would count as cleared of them.
        for (const CM3Cell* cell : cells) boxesLeft = boxesLeft || (cell && cell->item && cell->item->kind == M3K_BOX);
        if (hadBoxes && !boxesLeft) g_profiles->IncBarrelLevelCompleted();
    }
    PlaySound(M3S_LEVEL_COMPLETE_FANFARES);
    if (g_soundSystem) g_soundSystem->SetMusic(-1, 1500);
    // The count and the reveal start over here, because UpdateFlow runs them from these three
    // fields as soon as the dialog exists.
    completeCount = 0;
    completeCountTimer = 0;
    completeRevealed = false;
}

void CM3::ShowLevelFailed() {
    if (g_profiles) g_profiles->CountGreatTiming(true);
    failedDialog = new CPicturesSet(this, 0);
    LoadWithWayOut(this, failedDialog, "dialogs\\level_failed.xml", FailedLeave, endEscape);
    // The bonus for the kind of limit in force is added when the dialog opens, so the player gets
    // it whether the level is then retried or left.
    if (MovesAllowed() > 0) {
        failedDialog->SetItemAlpha(10, 1);
        if (g_profiles) g_profiles->AddBonusMoves();
    } else if (TimeAllowed() > 0) {
        failedDialog->SetItemAlpha(11, 1);
        if (g_profiles) g_profiles->AddBonusTime();
    }
    failedDialog->Show(-1);
    if (hud) hud->StartShiftOut();
    if (g_soundSystem) g_soundSystem->SetMusic(-1, 1500);
}

void CM3::StartFlyOut(bool restart) {
    // The countdown sound would otherwise run on into the fly-out and the next round.
    if (CSoundSample* s = Sample(M3S_CLICK_TIMED); s && s->IsPlaying()) StopSample(s);
    for (CM3Cell* cell : cells) {
        // Only standard pieces in cells fly away; coins, keys, torches and the other kinds get no
        // path.
        if (!cell || !cell->item || cell->item->kind != M3K_STANDART) continue;
        auto* s = static_cast<CM3StandartItem*>(cell->item);
        const double x = s->x, y = s->y;
        // Each piece heads outward from the middle of the board, at least 50 pixels from where it
        // stands: from x = 600 the target lies between 650 and 1030, from x = 200 between -50 and
        // 150.
        const double tx = x >= 512 ? RandomFloat(float(x + 50), 1030.0f) : RandomFloat(-50.0f, float(x - 50));
        const double ty = y > 380 ? RandomFloat(float(y + 50), 780.0f) : RandomFloat(-50.0f, float(y - 50));
        // The piece owns its path, so an earlier one is deleted before it is replaced.
        delete s->flyOutPath;
        s->flyOutPath = new CFlyingObject;
        s->flyOutPath->SetDeepArcPath(x, y, tx, ty);
        s->flyOutSpin = RandomFloat(3.0f, 3.5f);
        s->flyingOut = true;
    }
    flyOut = true;
    flyOutTime = 0;
    restartAfterFlyOut = restart;
    PlaySound(M3S_DROP_FIGURES2);
}

// ---------------------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------------------

int CM3::OnMessage(int id, CPicturesSet* source) {
    // Called once a dialog has faded out during a fly-out. A restart brings the HUD back; leaving
    // hides it, and the HUD's own fade-out message then sends MSG_M3_ENDED to the owner. Leaving
    // the level depends on this chain.
    auto flyOutEnding = [&] {
        if (!flyOut || !hud) return;
        if (restartAfterFlyOut) hud->StartShiftIn(-1);
        else hud->Hide(-1);
    };
    if (source && source == completeDialog) {
        // endChoiceMade lets one button through: the dialog stays alive while it fades, and a
        // second click would pay the coins and advance the level twice.
        if (id == 1 && !endChoiceMade) {
            endChoiceMade = true;
            continueChosen = true;
            // The argument is false only for a timed level finished within timeLimit itself. Added
            // seconds do not help: with a limit of 120 and 30 added, finishing at 130 passes true.
            if (g_profiles) g_profiles->CountGreatTiming(!(TimeAllowed() > 0 && timePlayed < timeLimit));
            completeDialog->Hide(-1);
            StartFlyOut(false);
            if (g_profiles) {
                g_profiles->AddCoins(coinsPlaced);
                // Read before NextLevel, which can complete the game; gameJustCompleted is then
                // set only by the win that does so, not by later replays.
                const bool wasCompleted = g_profiles->IsCompleted();
                // The best result goes in first, so the save that the next level makes keeps it.
                g_profiles->SetLevelBest(levelIndex, int(timePlayed), moves);
                g_profiles->NextLevel();
                if (!wasCompleted && g_profiles->IsCompleted()) gameJustCompleted = true;
            }
        } else if (id == 2 && !endChoiceMade) {
            // Replaying a won level adds no coins, stores no best result and does not advance the
            // profile.
            endChoiceMade = true;
            if (g_profiles) g_profiles->CountGreatTiming(true);
            completeDialog->Hide(-1);
            StartFlyOut(true);
        } else if (id == CPicturesSet::FadedOutId) {
            DropSet(completeDialog);
            DropEscape(endEscape);
            flyOutEnding();
        }
        return 0;
    }
    if (source && source == failedDialog) {
        if ((id == 1 || id == 2) && !endChoiceMade) {
            endChoiceMade = true;
            failedDialog->Hide(-1);
            // Button 1 tries the level again and button 2 leaves it.
            StartFlyOut(id == 1);
        } else if (id == CPicturesSet::FadedOutId) {
            DropSet(failedDialog);
            DropEscape(endEscape);
            flyOutEnding();
        }
        return 0;
    }
    if (source && source == hud) {
        // Handled before the startLock test below, so the end of the level gets through even while
        // the buttons are locked. Nothing in the level is touched after the owner is told.
        if (id == CPicturesSet::FadedOutId) {
            if (owner) owner->OnMessage(MSG_M3_ENDED, nullptr);
            return 0;
        }
        if (startLock) return 0;
        if (id == HudPause && !hint && !gameOver && !pauseMenu && !flyOut) {
            // The HUD makes way for the menu and slides back when the menu has faded out, unless a
            // fly-out has begun by then.
            hud->StartShiftOut();
            pauseMenu = new CPicturesSet(this, 0);
            LoadWithWayOut(this, pauseMenu, "dialogs\\m3_menu.xml", PauseQuit, pauseEscape);
            pauseMenu->Show(-1);
        } else if (id == 2 && boardHideState == 0) {
            boardHideState = 1;
            boardAlpha = 1.0;
            hud->StartShiftOut();
        } else if (id == 4 && !help) {
            help = new CHelp;
            help->Show(this, 1, false);
        }
        return 0;
    }
    if (source && source == pauseMenu) {
        switch (id) {
            // Closing the menu is all these buttons do; the HUD returns with the menu's fade-out
            // message.
            case 1: case 6: pauseMenu->Hide(-1); break;
            case 2:
                // A fly-out already under way has its ending fixed, so neither restart nor quit
                // may start another and change it.
                if (flyOut) break;
                pauseMenu->Hide(1.0);
                StartFlyOut(true);
                // Restarting close to defeat earns the same bonus as losing: with 30 moves allowed
                // and 24 made, 6 are left, which is under 7. The time limit does the same below 20
                // seconds.
                if (MovesAllowed() > 0 && MovesAllowed() - moves < 7 && g_profiles) g_profiles->AddBonusMoves();
                if (TimeAllowed() > 0 && TimeAllowed() - timePlayed < 20.0 && g_profiles) g_profiles->AddBonusTime();
                break;
            case 3:
                if (!options) {
                    options = new COptions;
                    options->Show(this, false);
                }
                break;
            case 4:
                if (flyOut) break;
                pauseMenu->Hide(-1);
                if (hud) hud->StartShiftOut();
                StartFlyOut(false);
                break;
            case CPicturesSet::FadedOutId:
                DropSet(pauseMenu);
                DropEscape(pauseEscape);
                // Without a fly-out the menu was merely closed, so play goes on with the HUD back
                // in place; otherwise the fly-out decides what happens to the HUD.
                if (!flyOut) {
                    if (hud) hud->StartShiftIn(-1);
                } else {
                    flyOutEnding();
                }
                break;
            default: break;
        }
        return 0;
    }
    // Messages from hints, options and help arrive without a source set. One from a set that is no
    // longer held by the level ends here.
    if (source) return 0;
    if (id == 531 || id == 532) {
        // Only the open hint's own close counts: it is the one that has faded out.
        if (!hint || !hint->set || hint->set->alpha > 0) return 0;
        // Copied out before DeleteHint nulls the pointer; the follow-up hint is chosen by this
        // position and placed at it.
        hintOriginX = hint->set->originX;
        hintOriginY = hint->set->originY;
        DeleteHint();
        hintWaiting = false;
        const bool tutorial = comboHint[0] || comboHint[1] || comboHint[2] || comboHint[3];
        // The follow-up to a combo hint is shown only if hint 4 is not yet marked, and it is
        // marked before it opens.
        if (tutorial && !HintShown(4)) {
            if (g_profiles) g_profiles->SetHintShown(4);
            // The corner of the old hint picks the file: an origin of (300, 200) is left and top,
            // so the one ending in tl is used.
            const bool left = hintOriginX < 512, top = hintOriginY < 380;
            const char* file = left ? (top ? "Hints\\activate_bonus_tl.xml" : "Hints\\activate_bonus_bl.xml")
                                    : (top ? "Hints\\activate_bonus_tr.xml" : "Hints\\activate_bonus_br.xml");
            hint = new CHint;
            hint->Create(this, file, 0);
            if (hint->set) hint->set->SetOrigin(hintOriginX, hintOriginY);
            // Keeps BoardFrozen true for the new hint, since the combo flags are cleared just
            // below. When this hint closes in turn, no flag is left and the board is released.
            hintWaiting = true;
        }
        for (bool& f : comboHint) f = false;
    } else if (id == 1000) {
        // Must be read before the options are deleted and the pointer nulled.
        const bool changed = options && options->modeChanged;
        CDeferredDelete::Delete(options);
        options = nullptr;
        // A changed mode restarts the level, but only from an open pause menu and with no fly-out
        // running.
        if (changed && pauseMenu && !flyOut) {
            pauseMenu->Hide(1.0);
            StartFlyOut(true);
        }
    } else if (id == 1031) {
        CDeferredDelete::Delete(help);
        help = nullptr;
        // Closing the help for the first time is what earns this award.
        if (g_profiles && g_profiles->GetAchievement(10) == 0) GrantAchievement(10);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Achievements
// ---------------------------------------------------------------------------------------------------------

void CM3::GrantAchievement(int id) {
    if (!g_profiles || g_profiles->GetAchievement(id) != 0) return;
    // Stored before the pop-up starts, so the guard above turns away a repeated call.
    g_profiles->SetAchievement(id, 1);
    // An award given while another is on screen takes over the pop-up: it slides in again from the
    // start with the new pictures.
    popupTime = 1.0;
    popupState = 1;
    const char* pictures[2] = {nullptr, nullptr};
    switch (id) {
        case 4: pictures[0] = "graph\\Achievements\\Get\\300Coins.png"; pictures[1] = "graph\\Achievements\\d_300coins.png"; break;
        case 5: pictures[0] = "graph\\Achievements\\Get\\1000Coins.png"; pictures[1] = "graph\\Achievements\\d_1000coins.png"; break;
        case 7: pictures[0] = "graph\\Achievements\\Get\\GreatShot.png"; pictures[1] = "graph\\Achievements\\d_use_cannon.png"; break;
        case 10: pictures[0] = "graph\\Achievements\\Get\\wisdom.png"; pictures[1] = "graph\\Achievements\\d_help.png"; break;
        default: break;  // no pictures of its own: the plate and its header alone
    }
    // An award without pictures of its own must not show the pictures of an earlier one.
    for (int k = 0; k < 2; ++k) {
        Release(popupPictures[k]);
        popupPictures[k] = pictures[k] ? Texture(pictures[k]) : nullptr;
    }
}

namespace {

void RenderAchievementPopup() {
    CM3* level = g_m3;
    if (!level || level->popupState == 0) return;
    const double t = level->popupTime;
    // The offset grows with the square of the time: 128 pixels down at t = 1, 32 at 0.5, none at
    // 0. State 2 needs its own zero because its time counts down from 3, which would push the
    // plate far below its place.
    const double s = level->popupState == 2 ? 0 : 128 * t * t;
    if (const CPicture* p = level->popupFrame[0]) p->Render(282, 651 + s);
    if (const CPicture* p = level->popupFrame[1]) p->Render(428, 656 + s);
    // The award's picture is drawn at half size.
    if (const CPicture* p = level->popupPictures[0]) p->Render(287, 647 + s, 1, 0.5);
    if (const CPicture* p = level->popupPictures[1]) p->Render(371, 681 + s);
}

}  // namespace
