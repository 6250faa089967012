// Achievements.cpp: the rules of a match-3 level's achievements, the award pop-up of the city and the
// achievements dialog.
#include "city/Achievements.h"

#include <algorithm>

#include "city/MainMenu.h"
#include "gui/PicturesSet.h"
#include "gui/PopupWayOut.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/SoundSample.h"

namespace Achievements {

CM3PendingAchievements Pending(const CM3LevelResult& r, int level, const std::function<bool(int)>& owned) {
    CM3PendingAchievements a;
    a.a6 = level > 27 && !owned(6);
    if (r.won) {
        a.a13 = r.bonusesUsed == 0 && !owned(13);
        a.a14 = r.timedMode && !owned(14);
        a.a15 = r.movesLimitMode && !owned(15);
        if (r.zhukLevel && !r.zhukScared) {
            // The second such level earns 12, and only once 9 was owned before this one ended.
            if (!owned(9)) a.a9 = true;
            else a.a12 = !owned(12);
        }
    }
    return a;
}

double HighlightBound(double t) {
    if (t <= HighlightHold) return 1.0;
    return std::clamp((HighlightEnd - t) * 0.5, 0.0, 1.0);
}

}  // namespace Achievements

void CMainMenu::ShowGetAchievement(int id) {
    // One pop-up at a time: the chain opens the next only once this one has gone.
    if (achievementPopUp) return;
    lastAchievementShown = id;
    achievementPopUp = new CPicturesSet(this, 0);
    // A set with nothing to close it would hold the city: any click or Esc closes it then.
    LoadWithWayOut(this, achievementPopUp, "dialogs\\get_achievement.xml", Achievements::CloseButton, achievementPopUpEscape);
    achievementPopUp->SetItemAlpha(Achievements::PopUpPicture + id, 1);
    achievementPopUp->SetItemAlpha(Achievements::PopUpText + id, 1);
    if (id == 1 || id == 3) {
        // Shown by Update once the building has appeared.
        popUpDelay = Achievements::BuildingPopUpDelay;
        return;
    }
    achievementPopUp->Show();
    PlaySample(achievementSample, 0, 1.0);
}

void CMainMenu::ShowAchievements() {
    if (achievementsDialog) return;
    achievementsDialog = new CPicturesSet(this, 0);
    LoadWithWayOut(this, achievementsDialog, "dialogs\\achievements.xml", Achievements::CloseButton, achievementsEscape);
    for (int i = 1; i <= Achievements::Count; ++i) {
        const int value = g_profiles ? g_profiles->GetAchievement(i) : 0;
        if (value == 0) {
            achievementsDialog->SetItemAlpha(Achievements::DialogPicture + i, 0);
            achievementsDialog->SetItemAlpha(Achievements::DialogHighlight + i, 0);
        } else if (value == 1) {
            if (g_profiles) g_profiles->SetAchievement(i, 2);
            achievementsDialog->SetItemFlash(Achievements::DialogHighlight + i, Achievements::HighlightPeriod, 0, 1);
        } else {
            achievementsDialog->SetItemAlpha(Achievements::DialogHighlight + i, 0);
        }
    }
    achievementsDialog->Show();
    achievementsTime = 0;
}

void CMainMenu::UpdateAchievementsDialog(double dt) {
    if (!achievementsDialog) return;
    achievementsTime += dt;
    if (achievementsTime <= Achievements::HighlightHold) return;
    const double bound = Achievements::HighlightBound(achievementsTime);
    for (CPictureItem& item : achievementsDialog->items) {
        const bool highlight = item.id > Achievements::DialogHighlight &&
                               item.id <= Achievements::DialogHighlight + Achievements::Count;
        if (highlight && item.anim.swingOn) item.anim.swingTo = bound;
    }
}
