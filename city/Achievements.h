// Achievements.h: the fifteen achievements of a player: what a finished match-3 level earns, the pop-up
// that announces an award in the city and the dialog that lists what the player owns.
//
// Values per profile: 0 not owned, 1 owned and not yet seen, 2 owned and seen. An award sets 1 and is
// refused when the value is already nonzero, wherever it comes from. The pop-up and the dialog are
// members of CMainMenu (ShowGetAchievement, ShowAchievements, UpdateAchievementsDialog, in
// Achievements.cpp); the levels show pop-ups of their own.
#pragma once

#include <functional>

// What a finished match-3 level reports to the achievement rules.
struct CM3LevelResult {
    bool won = false;
    bool gameCompleted = false;
    bool zhukScared = false;
    bool zhukLevel = false;
    bool timedMode = false;
    bool movesLimitMode = false;
    int bonusesUsed = 0;
    // False for a level that could not start (a missing or damaged file): it books nothing.
    bool started = true;
};

// The pending achievements a match-3 end may raise, in the menu's pending-flag order.
struct CM3PendingAchievements {
    bool a6 = false, a14 = false, a15 = false, a9 = false, a12 = false, a13 = false;
};

namespace Achievements {

constexpr int Count = 15;
// Items of "dialogs\get_achievement.xml" and "dialogs\achievements.xml".
constexpr int PopUpPicture = 200, PopUpText = 400;
constexpr int DialogPicture = 100, DialogHighlight = 200;
constexpr int CloseButton = 1;
// The new-achievement highlights swing with this period, hold for HighlightHold seconds and die away by
// HighlightEnd.
constexpr double HighlightPeriod = 1.5, HighlightHold = 3.0, HighlightEnd = 5.0;
// The city's own pop-ups of achievements 1 and 3 wait for the building's appearance.
constexpr double BuildingPopUpDelay = 3.0;

// The achievements a match-3 level's end earns. level: the profile's level after the end; owned(i): the
// player already owns achievement i (as it stood before this level's end). Nothing owned is raised.
CM3PendingAchievements Pending(const CM3LevelResult& result, int level, const std::function<bool(int)>& owned);

// The upper bound of a highlight's swing after t seconds of the dialog: 1 until the hold ends, then
// falling to 0 at the end.
double HighlightBound(double t);

}  // namespace Achievements
