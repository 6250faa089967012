// Profiles.h: the players' profiles, "Profiles.dat", the level table and the level progression (g_profiles).
//
// One profile is active at a time; the game reads and changes it through the small operations below,
// each of which answers a fixed value and changes nothing while no profile is active. The store reads
// every profile from "Profiles.dat" at start-up and writes the whole file again after a level, a mode
// change, a new or chosen player, and at exit.
//
// Linux differences and safety: the file lives in plat::UserFolder() and is written atomically (a
// temporary file renamed over the old one), so a crash, a kill or a full disk leaves the old file whole,
// and Save reports the failure. A file that cannot be read is moved aside to "Profiles.dat.bad" before
// anything can overwrite it; a file with records the loader leaves out (nameless, duplicate, nested below
// the top level, behind damaged text) is copied there. "active" names the file's record, whatever was left
// out before it. Names are bytes: a file whose names are not all UTF-8 is declared Latin-1, so every byte
// reads back as written. Numbers read from the file are brought into the range their users index; a level
// beyond the current table is kept. Deleting every player and quitting writes a file without profiles, so
// the deleted players do not come back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/LevelEntry.h"
#include "runtime/Profile.h"

class CProfiles {
public:
    CProfiles();
    ~CProfiles();
    CProfiles(const CProfiles&) = delete;
    CProfiles& operator=(const CProfiles&) = delete;

    // -----------------------------------------------------------------------------------------------------
    // The store
    // -----------------------------------------------------------------------------------------------------

    // The level table first, then "Profiles.dat".
    void Load();
    // Writes "Profiles.dat" whole. With no profile it writes a file without profiles when one exists
    // (so deleted players stay deleted) and nothing otherwise. False when the file could not be written;
    // the old file is then as it was and the profiles stay in memory.
    bool Save();
    // plat::UserFolder() + "Profiles.dat".
    static std::string BuildPath();

    // A new profile; -1 when a profile of that name (letter case ignored) exists. Neither selects nor saves.
    int AddProfile(const char* name, bool timedMode);
    // An index out of range does nothing. The active profile stays the same record when possible.
    void DeleteProfile(int index);
    // Frees every record; the active index is left as it is.
    void Clear();
    bool FindByName(const char* name) const;
    // "Player" and the first free number from 1 to 100; "Player1" when all are taken.
    std::string MakeDefaultName() const;
    bool SelectProfile(int index);

    int GetCount() const { return static_cast<int>(profiles_.size()); }
    // -1 when no profile is active.
    int GetActiveIndex() const;
    // Null when out of range.
    const CProfile* GetProfile(int index) const;

    // -----------------------------------------------------------------------------------------------------
    // The active profile
    // -----------------------------------------------------------------------------------------------------

    std::string GetActiveName() const;
    int GetLevel() const;
    bool IsCompleted() const;
    bool IsTimedMode() const;
    bool IsMovesLimitMode() const;
    int GetAddedMoves() const;
    int GetAddedTime() const;
    int GetInitStatus() const;
    int GetStatus() const;
    int GetCoins() const;
    // At most 9999; no lower bound.
    void SetCoins(int coins);
    void AddCoins(int coins);
    int GetTotalCoins() const;
    void AddTotalCoins(int coins);
    // i from 1 to 50.
    int GetAchievement(int i) const;
    void SetAchievement(int i, int value);
    // i from 0 to 99; building 0 always counts as built, even without a profile.
    int GetBuilding(int i) const;
    // Buying (0 to nonzero) makes i the last building.
    void SetBuilding(int i, int value);
    int GetLastBuilding() const;
    // Level numbers 1 to 150. Each value is kept when it is smaller than the stored one or nothing is stored.
    void SetLevelBest(int level, int time, int moves);
    // Writes both out; true when either is recorded. False, outputs untouched, without a profile.
    bool GetLevelBest(int level, int* time, int* moves) const;
    // Flag slots 0 to 9.
    bool IsHintShown(int i) const;
    void SetHintShown(int i);
    int GetGhostStatus(int i) const;
    void SetGhostStatus(int i, int value);
    bool GetRandomCoinStatus(int i) const;
    void SetRandomCoinStatus(int i, bool flag);
    int GetSeason() const;
    void SetSeason(int season);
    int GetClouds() const;
    void SetClouds(int value);
    int GetRain() const;
    void SetRain(int value);
    int GetSnow() const;
    void SetSnow(int value);
    int GetRainbow() const;
    void SetRainbow(int value);
    int GetFog() const;
    void SetFog(int value);
    int GetLeaves() const;
    void SetLeaves(int value);
    int GetCityPosition() const;
    void SetCityPosition(int position);
    int GetMahjongCompleted() const;
    void IncMahjongCompleted();
    void IncHogCompleted();
    void IncTotalBonusUsed();
    void IncBarrelLevelCompleted();
    void AddComboCount(int count);
    // reset: the streak starts again; else it grows.
    void CountGreatTiming(bool reset);
    // True on the third skipped mahjong level in a row. A played level ends the run of skips but keeps a
    // "never ask again" answer (a negative count).
    bool CountMahjongSkip(bool skipped);
    bool SkipMahjongCountBelowLimit() const;
    // flag: every later mahjong level is skipped; else the offer never comes again.
    void SetSkipMahjongUnlimited(bool flag);
    // set: marks the profile and answers false; else whether it was ever marked.
    bool ChallengeModeFlag(bool set);
    void AddTotalTime(double dt);

    // -----------------------------------------------------------------------------------------------------
    // The level table and the progression
    // -----------------------------------------------------------------------------------------------------

    // "level\levels.xml"; an empty table when it is missing or broken.
    void LoadLevelList();
    int GetLevelCount() const { return levelCount_; }
    // Row 1 to the level count; null otherwise.
    const CLevelEntry* GetLevelEntry(int row) const;
    // The rows chosen by the last five NextLevel calls, most recent first; -1 for none yet.
    int GetHistory(int i) const;

    // The current row's number for its mode, 0 when the row is of another kind or out of the table.
    int GetMatch3LevelParams() const;
    int GetMahjongLevel() const;
    int GetFtdLevel() const;

    // Halves the bonuses, moves on in table order (stepping over rows no mode plays) until the table is
    // finished once, then at random among the match-3 rows outside the history; hands out a random-coin
    // slot every fifth level from 10 on; saves.
    void NextLevel();
    // Each of these acts on the active profile and saves; without one they do nothing.
    void AddBonusMoves();
    void AddBonusTime();
    void SetMovesLimitMode(bool flag);
    void SetTimedMode(bool flag);
    int ClearInitStatus();

private:
    CProfile* Active();
    const CProfile* Active() const;
    void LoadProfiles();
    // The first row after level that some mode plays, in table order; passing the end marks p completed.
    // Level itself when no row is playable.
    int NextPlayableRow(int level, CProfile* p);
    // A new or loaded profile on a row no mode plays would never be moved on: it goes on to the next one.
    void StandOnPlayableRow(CProfile* p);
    // Moves (or copies) a damaged file to the first free "Profiles.dat.bad" name; false when that failed.
    bool KeepAside(const std::string& path, const std::vector<uint8_t>& bytes, bool move);

    CLevelEntry levelTable_[LEVEL_TABLE_SIZE];
    int levelCount_ = 0;
    int history_[5];
    int activeIndex_ = -1;
    std::vector<CProfile*> profiles_;
    // Set when a damaged file could not be kept aside: it must not be overwritten.
    bool saveRefused_ = false;
};
