// Profile.h: everything the game remembers about one player (CProfile), and its "profile" element.
//
// One table of fields (Profile.cpp) drives both the reading and the writing of the element, so the two
// cannot drift apart: each entry names the attribute, the value of a new profile, the value when the
// attribute is missing or not a number, and the range the game's users of the field can cope with.
// Numbers are read and written without the process locale (a German desktop must not turn "12.5" into
// "12,5" in the file).
#pragma once

#include <string>

class TiXmlElement;

// Slot counts of the per-profile arrays.
constexpr int PROFILE_ACHIEVEMENTS = 50;
constexpr int PROFILE_BUILDINGS = 100;
constexpr int PROFILE_BEST_LEVELS = 150;   // level numbers 1..150 have best results
constexpr int PROFILE_SAVED_LEVELS = 100;  // the file keeps levels 1..100
constexpr int PROFILE_FLAGS = 10;          // hint, ghost and random-coin slots
constexpr int PROFILE_MAX_COINS = 9999;

class CProfile {
public:
    // A new player: 75 coins, level 1, InitStatus 1, the city at 1024.
    CProfile(const char* playerName, bool timedMode);

    // Fills every field from a "profile" element: missing or malformed values take their "missing"
    // value, and numbers are brought into the range their users index. A level beyond the current table
    // is kept (a longer table may come back); only a level no table can hold is brought into 1..200.
    void ReadFrom(const TiXmlElement* element);
    // Adds the attributes and children of this profile to an empty "profile" element.
    void WriteTo(TiXmlElement* element) const;

    // a + b held inside the int range, so counters fed from a hand-edited file cannot overflow.
    static int AddClamped(int a, long long b);

    int TimedMode;
    int MovesLimitMode;
    int Completed;
    int CoinsCount;
    int achievements[PROFILE_ACHIEVEMENTS];  // 0 none, 1 new, 2 seen
    int buildings[PROFILE_BUILDINGS];
    int level;  // 1-based row of the level table
    int TotalBonusUsed;
    int SolitaireCompleted;
    int MahjongCompleted;
    int HogCompleted;
    int InitStatus;
    int ComboCount;
    double TotalTime;  // seconds of play
    int SkipSolitairesCount;
    int SkipMahjongCount;
    int AddedTime;   // bonus seconds for the coming level
    int AddedMoves;  // bonus moves for the coming level
    int bestMoves[PROFILE_BEST_LEVELS];  // slot n - 1 for level n; 0 none
    int bestTime[PROFILE_BEST_LEVELS];   // whole seconds
    int OopsHintCount;
    int OutroStatus;
    int Status;
    int CityPosition;
    int hintStatus[PROFILE_FLAGS];
    int GreatTimingCounter;
    int BarrelLevelCompleted;
    int WasChallengeMode;
    std::string name;
    int ghostStatus[PROFILE_FLAGS];
    int LastBuilding;
    int randomCoinStatus[PROFILE_FLAGS];
    int TotalCoinsCount;
    int Season;  // 0 start, 1 spring, 2 summer, 3 autumn, 4 winter
    int Clouds;  // 0 none, 1 still, 2 drifting
    int Rain;
    int Snow;
    int Rainbow;
    int Fog;
    int Leaves;
};
