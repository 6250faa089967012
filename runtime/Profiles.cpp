// Profiles.cpp: the profile store, "Profiles.dat", the level table and the level progression.
#include "runtime/Profiles.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hge.h"
#include "platform/Files.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

// ---------------------------------------------------------------------------------------------------------
// Internal functions
// ---------------------------------------------------------------------------------------------------------

namespace {

constexpr int DEFAULT_NAMES = 100;
constexpr int MAX_ASIDE_COPIES = 99;
constexpr size_t MAX_NAME_BYTES = 99;

// Player names compare like _stricmp in the C locale: ASCII letters without regard to case.
bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Whether a profile element lies anywhere below this one.
bool HoldsProfileElement(const TiXmlElement* element) {
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "profile") == 0 || HoldsProfileElement(child)) return true;
    }
    return false;
}

// Strict UTF-8: every lead byte is followed by the continuation bytes it claims, no overlong forms.
bool IsWellFormedUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        size_t length = 1;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) length = 3;
        else if (c >= 0xF0 && c <= 0xF4) length = 4;
        else if (c >= 0x80) return false;
        if (static_cast<size_t>(end - p) < length) return false;
        for (size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        if (c == 0xE0 && p[1] < 0xA0) return false;
        if (c == 0xF0 && p[1] < 0x90) return false;
        if (c == 0xF4 && p[1] > 0x8F) return false;
        p += length;
    }
    return true;
}

// The first `limit` bytes of a name; a UTF-8 name is cut before the character the limit falls inside, so
// the cut name stays UTF-8 (and the saved file keeps its encoding).
std::string CutName(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    size_t cut = limit;
    if (IsWellFormedUtf8(name)) {
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    }
    return name.substr(0, cut);
}

// Both ends included. The level draws come from the engine's generator, as the game always had them;
// without an engine (a tool) the first candidate is taken.
int DrawInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------------------------------------

CProfiles::CProfiles() {
    for (int& entry : history_) entry = -1;
}

CProfiles::~CProfiles() { Clear(); }

std::string CProfiles::BuildPath() { return plat::UserFolder() + "Profiles.dat"; }

void CProfiles::Load() {
    LoadLevelList();
    LoadProfiles();
}

void CProfiles::LoadProfiles() {
    Clear();
    activeIndex_ = -1;
    saveRefused_ = false;

    const std::string path = BuildPath();
    if (!plat::FileExists(path)) return;

    std::vector<uint8_t> bytes;
    TiXmlDocument doc;
    bool readable = plat::ReadWholeFile(path, bytes);
    bool dropped = false;
    if (readable) {
        size_t stop = 0;
        readable = ParseXml(doc, bytes.data(), bytes.size(), &stop);
        // The parser stops without an error at text it cannot place between elements (a damaged byte, a
        // zero byte); the records behind that point count as dropped.
        for (size_t i = stop; readable && i < bytes.size() && !dropped; ++i) {
            const uint8_t c = bytes[i];
            dropped = c != ' ' && c != '\t' && c != '\r' && c != '\n';
        }
    }
    if (!readable) {
        // The player starts without a profile; the old file waits aside for whoever can mend it.
        if (!KeepAside(path, bytes, true)) saveRefused_ = true;
        return;
    }

    // "active" counts the profile elements of the file; records left out shift the ones behind them, so
    // it is mapped to the loaded list once every record is read.
    int fileActive = -1;
    std::vector<int> loadedIndexOf;  // per profile element of the file: its index in the list, or -1
    for (const TiXmlElement* element = doc.FirstChildElement(); element; element = element->NextSiblingElement()) {
        // A record nested anywhere below the top level is never read, and the save would lose it.
        if (HoldsProfileElement(element)) dropped = true;
        if (std::strcmp(element->Value(), "meta") == 0) {
            XmlQueryInt(element, "active", &fileActive);
        } else if (std::strcmp(element->Value(), "profile") == 0) {
            const char* attribute = element->Attribute("name");
            // The game's dialogs hold a name in 99 bytes: a longer one in the file is cut to that, and the
            // file as it was is kept aside, since the save would lose the rest of the name.
            std::string capped = attribute ? attribute : "";
            if (capped.size() > MAX_NAME_BYTES) {
                capped = CutName(capped, MAX_NAME_BYTES);
                dropped = true;
            }
            const char* name = attribute ? capped.c_str() : nullptr;
            // A nameless record, or a second record of one player, cannot be told apart from the first;
            // it is left out and the reading goes on with the next one.
            if (!name || FindByName(name)) {
                dropped = true;
                loadedIndexOf.push_back(-1);
                continue;
            }
            CProfile* profile = new CProfile(name, false);
            profile->ReadFrom(element);
            profile->name = capped;
            StandOnPlayableRow(profile);
            loadedIndexOf.push_back(GetCount());
            profiles_.push_back(profile);
        }
    }
    activeIndex_ = fileActive;
    if (fileActive >= 0 && fileActive < static_cast<int>(loadedIndexOf.size())) {
        activeIndex_ = loadedIndexOf[static_cast<size_t>(fileActive)];
    }
    if (activeIndex_ < 0 || activeIndex_ >= GetCount()) activeIndex_ = profiles_.empty() ? -1 : 0;

    // The next save would lose the records left out; the file as it was is kept beside it.
    if (dropped && !KeepAside(path, bytes, false)) saveRefused_ = true;
}

bool CProfiles::KeepAside(const std::string& path, const std::vector<uint8_t>& bytes, bool move) {
    std::string aside = path + ".bad";
    for (int n = 2; plat::FileExists(aside) && n <= MAX_ASIDE_COPIES; ++n) aside = path + ".bad" + std::to_string(n);
    // Every name taken: an older damaged file must not make room for this one.
    if (plat::FileExists(aside)) return false;
    if (move) return plat::RenameFile(path, aside);
    return plat::WriteFileAtomic(aside, bytes.data(), bytes.size());
}

bool CProfiles::Save() {
    if (saveRefused_) return false;
    const std::string path = BuildPath();
    // Nothing stored and nobody to store: the first run that quits before a name is typed.
    if (profiles_.empty() && !plat::FileExists(path)) return true;

    std::vector<TiXmlElement*> elements;
    TiXmlElement* meta = new TiXmlElement("meta");
    meta->SetAttribute("active", activeIndex_);
    elements.push_back(meta);
    bool allNamesUtf8 = true;
    for (const CProfile* profile : profiles_) {
        TiXmlElement* element = new TiXmlElement("profile");
        profile->WriteTo(element);
        elements.push_back(element);
        allNamesUtf8 = allNamesUtf8 && IsWellFormedUtf8(profile->name);
    }

    // The reader takes a file without an encoding as UTF-8, where a byte of 0x80 and above starts a
    // sequence and can swallow the closing quote. Names that are not UTF-8 (Latin-1 from a Windows file,
    // a character reference read as one byte) are declared as Latin-1, which the reader takes byte by byte.
    std::string text = allNamesUtf8 ? "<?xml version=\"1.0\" ?>\n" : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n";
    for (TiXmlElement* element : elements) {
        XmlPrintElement(*element, text);
        delete element;
    }
    return plat::WriteFileAtomic(path, text.data(), text.size());
}

int CProfiles::AddProfile(const char* name, bool timedMode) {
    if (!name || FindByName(name)) return -1;
    CProfile* profile = new CProfile(name, timedMode);
    StandOnPlayableRow(profile);
    profiles_.push_back(profile);
    return GetCount() - 1;
}

void CProfiles::DeleteProfile(int index) {
    if (index < 0 || index >= GetCount()) return;
    if (index < activeIndex_) --activeIndex_;
    delete profiles_[static_cast<size_t>(index)];
    profiles_.erase(profiles_.begin() + index);
    if (activeIndex_ >= GetCount()) activeIndex_ = -1;
}

void CProfiles::Clear() {
    for (CProfile* profile : profiles_) delete profile;
    profiles_.clear();
}

bool CProfiles::FindByName(const char* name) const {
    if (!name) return false;
    for (const CProfile* profile : profiles_) {
        if (SameName(profile->name.c_str(), name)) return true;
    }
    return false;
}

std::string CProfiles::MakeDefaultName() const {
    for (int n = 1; n <= DEFAULT_NAMES; ++n) {
        std::string name = "Player" + std::to_string(n);
        if (!FindByName(name.c_str())) return name;
    }
    return "Player1";
}

bool CProfiles::SelectProfile(int index) {
    if (index < 0 || index >= GetCount()) return false;
    activeIndex_ = index;
    return true;
}

int CProfiles::GetActiveIndex() const { return Active() ? activeIndex_ : -1; }

const CProfile* CProfiles::GetProfile(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return profiles_[static_cast<size_t>(index)];
}

CProfile* CProfiles::Active() {
    if (activeIndex_ < 0 || activeIndex_ >= GetCount()) return nullptr;
    return profiles_[static_cast<size_t>(activeIndex_)];
}

const CProfile* CProfiles::Active() const { return const_cast<CProfiles*>(this)->Active(); }

// ---------------------------------------------------------------------------------------------------------
// The active profile
// ---------------------------------------------------------------------------------------------------------

namespace {

bool IsFlagSlot(int i) { return i >= 0 && i < PROFILE_FLAGS; }

}  // namespace

std::string CProfiles::GetActiveName() const {
    const CProfile* p = Active();
    return p ? p->name : std::string();
}

int CProfiles::GetLevel() const {
    const CProfile* p = Active();
    return p ? p->level : 1;
}

bool CProfiles::IsCompleted() const {
    const CProfile* p = Active();
    return p && p->Completed != 0;
}

bool CProfiles::IsTimedMode() const {
    const CProfile* p = Active();
    return p && p->TimedMode != 0;
}

bool CProfiles::IsMovesLimitMode() const {
    const CProfile* p = Active();
    return p && p->MovesLimitMode != 0;
}

int CProfiles::GetAddedMoves() const {
    const CProfile* p = Active();
    return p ? p->AddedMoves : 0;
}

int CProfiles::GetAddedTime() const {
    const CProfile* p = Active();
    return p ? p->AddedTime : 0;
}

int CProfiles::GetInitStatus() const {
    const CProfile* p = Active();
    return p ? p->InitStatus : 0;
}

int CProfiles::GetStatus() const {
    const CProfile* p = Active();
    return p ? p->Status : 0;
}

int CProfiles::GetCoins() const {
    const CProfile* p = Active();
    return p ? p->CoinsCount : 0;
}

void CProfiles::SetCoins(int coins) {
    if (CProfile* p = Active()) p->CoinsCount = coins > PROFILE_MAX_COINS ? PROFILE_MAX_COINS : coins;
}

void CProfiles::AddCoins(int coins) {
    if (Active()) SetCoins(CProfile::AddClamped(GetCoins(), coins));
}

int CProfiles::GetTotalCoins() const {
    const CProfile* p = Active();
    return p ? p->TotalCoinsCount : 0;
}

void CProfiles::AddTotalCoins(int coins) {
    if (CProfile* p = Active()) p->TotalCoinsCount = CProfile::AddClamped(p->TotalCoinsCount, coins);
}

int CProfiles::GetAchievement(int i) const {
    const CProfile* p = Active();
    if (!p || i < 1 || i > PROFILE_ACHIEVEMENTS) return 0;
    return p->achievements[i - 1];
}

void CProfiles::SetAchievement(int i, int value) {
    CProfile* p = Active();
    if (p && i >= 1 && i <= PROFILE_ACHIEVEMENTS) p->achievements[i - 1] = value;
}

int CProfiles::GetBuilding(int i) const {
    if (i == 0) return 1;
    const CProfile* p = Active();
    if (!p || i < 0 || i >= PROFILE_BUILDINGS) return 0;
    return p->buildings[i];
}

void CProfiles::SetBuilding(int i, int value) {
    CProfile* p = Active();
    if (!p || i < 0 || i >= PROFILE_BUILDINGS) return;
    if (p->buildings[i] == 0 && value != 0) p->LastBuilding = i;
    p->buildings[i] = value;
}

int CProfiles::GetLastBuilding() const {
    const CProfile* p = Active();
    return p ? p->LastBuilding : 0;
}

void CProfiles::SetLevelBest(int level, int time, int moves) {
    CProfile* p = Active();
    if (!p || level < 1 || level > PROFILE_BEST_LEVELS) return;
    int& bestTime = p->bestTime[level - 1];
    int& bestMoves = p->bestMoves[level - 1];
    // A level won without a clock or a move counted reports 0: that is no result, and must not erase one.
    if (time > 0 && (bestTime == 0 || time < bestTime)) bestTime = time;
    if (moves > 0 && (bestMoves == 0 || moves < bestMoves)) bestMoves = moves;
}

bool CProfiles::GetLevelBest(int level, int* time, int* moves) const {
    const CProfile* p = Active();
    if (!p || level < 1 || level > PROFILE_BEST_LEVELS) return false;
    const int t = p->bestTime[level - 1];
    const int m = p->bestMoves[level - 1];
    if (time) *time = t;
    if (moves) *moves = m;
    return t != 0 || m != 0;
}

bool CProfiles::IsHintShown(int i) const {
    const CProfile* p = Active();
    return p && IsFlagSlot(i) && p->hintStatus[i] != 0;
}

void CProfiles::SetHintShown(int i) {
    CProfile* p = Active();
    if (p && IsFlagSlot(i)) p->hintStatus[i] = 1;
}

int CProfiles::GetGhostStatus(int i) const {
    const CProfile* p = Active();
    return p && IsFlagSlot(i) ? p->ghostStatus[i] : 0;
}

void CProfiles::SetGhostStatus(int i, int value) {
    CProfile* p = Active();
    if (p && IsFlagSlot(i)) p->ghostStatus[i] = value;
}

bool CProfiles::GetRandomCoinStatus(int i) const {
    const CProfile* p = Active();
    return p && IsFlagSlot(i) && p->randomCoinStatus[i] != 0;
}

void CProfiles::SetRandomCoinStatus(int i, bool flag) {
    CProfile* p = Active();
    if (p && IsFlagSlot(i)) p->randomCoinStatus[i] = flag ? 1 : 0;
}

#define QM_PROFILE_FIELD(Name)                        \
    int CProfiles::Get##Name() const {                \
        const CProfile* p = Active();                 \
        return p ? p->Name : 0;                       \
    }                                                 \
    void CProfiles::Set##Name(int value) {            \
        if (CProfile* p = Active()) p->Name = value;  \
    }
QM_PROFILE_FIELD(Season)
QM_PROFILE_FIELD(Clouds)
QM_PROFILE_FIELD(Rain)
QM_PROFILE_FIELD(Snow)
QM_PROFILE_FIELD(Rainbow)
QM_PROFILE_FIELD(Fog)
QM_PROFILE_FIELD(Leaves)
#undef QM_PROFILE_FIELD

int CProfiles::GetCityPosition() const {
    const CProfile* p = Active();
    return p ? p->CityPosition : 1024;
}

void CProfiles::SetCityPosition(int position) {
    if (CProfile* p = Active()) p->CityPosition = position;
}

int CProfiles::GetMahjongCompleted() const {
    const CProfile* p = Active();
    return p ? p->MahjongCompleted : 0;
}

void CProfiles::IncMahjongCompleted() {
    if (CProfile* p = Active()) p->MahjongCompleted = CProfile::AddClamped(p->MahjongCompleted, 1);
}

void CProfiles::IncHogCompleted() {
    if (CProfile* p = Active()) p->HogCompleted = CProfile::AddClamped(p->HogCompleted, 1);
}

void CProfiles::IncTotalBonusUsed() {
    if (CProfile* p = Active()) p->TotalBonusUsed = CProfile::AddClamped(p->TotalBonusUsed, 1);
}

void CProfiles::IncBarrelLevelCompleted() {
    if (CProfile* p = Active()) p->BarrelLevelCompleted = CProfile::AddClamped(p->BarrelLevelCompleted, 1);
}

void CProfiles::AddComboCount(int count) {
    if (CProfile* p = Active()) p->ComboCount = CProfile::AddClamped(p->ComboCount, count);
}

void CProfiles::CountGreatTiming(bool reset) {
    if (CProfile* p = Active()) p->GreatTimingCounter = reset ? 0 : CProfile::AddClamped(p->GreatTimingCounter, 1);
}

bool CProfiles::CountMahjongSkip(bool skipped) {
    CProfile* p = Active();
    if (!p) return false;
    // A played level ends a run of skips; a negative count is the "never ask again" answer, which holds.
    if (skipped) p->SkipMahjongCount = CProfile::AddClamped(p->SkipMahjongCount, 1);
    else if (p->SkipMahjongCount > 0) p->SkipMahjongCount = 0;
    return p->SkipMahjongCount == 3;
}

bool CProfiles::SkipMahjongCountBelowLimit() const {
    const CProfile* p = Active();
    return !p || p->SkipMahjongCount <= 1000;
}

void CProfiles::SetSkipMahjongUnlimited(bool flag) {
    if (CProfile* p = Active()) p->SkipMahjongCount = flag ? 10000 : -10000;
}

bool CProfiles::ChallengeModeFlag(bool set) {
    CProfile* p = Active();
    if (!p) return false;
    if (set) {
        p->WasChallengeMode = 1;
        return false;
    }
    return p->WasChallengeMode != 0;
}

void CProfiles::AddTotalTime(double dt) {
    if (CProfile* p = Active()) p->TotalTime += dt;
}

// ---------------------------------------------------------------------------------------------------------
// The level table and the progression
// ---------------------------------------------------------------------------------------------------------

void CProfiles::LoadLevelList() {
    levelCount_ = 0;
    char* text = CResourceCache::LoadTextFile("level\\levels.xml");
    if (!text) return;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    if (!parsed) return;

    int ordinal = 0;
    for (const TiXmlElement* levels = doc.FirstChildElement(); levels; levels = levels->NextSiblingElement()) {
        if (std::strcmp(levels->Value(), "Levels") != 0) continue;
        for (const TiXmlElement* child = levels->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (levelCount_ >= LEVEL_TABLE_SIZE) return;
            CLevelEntry entry;
            const char* kind = child->Value();
            if (std::strcmp(kind, "Level") == 0) {
                entry.kind = LEVEL_KIND_MATCH3;
                entry.a = ++ordinal;
            } else {
                if (std::strcmp(kind, "Solitaire") == 0) entry.kind = LEVEL_KIND_SOLITAIRE;
                else if (std::strcmp(kind, "Mahjong") == 0) entry.kind = LEVEL_KIND_MAHJONG;
                else if (std::strcmp(kind, "Hog") == 0) entry.kind = LEVEL_KIND_HOG;
                else continue;
                int number = 0;
                if (!XmlQueryInt(child, "number", &number) || number == 0) continue;
                entry.a = number;
            }
            levelTable_[levelCount_++] = entry;
        }
    }
}

const CLevelEntry* CProfiles::GetLevelEntry(int row) const {
    if (row < 1 || row > levelCount_) return nullptr;
    return &levelTable_[row - 1];
}

int CProfiles::GetHistory(int i) const { return i >= 0 && i < 5 ? history_[i] : -1; }

int CProfiles::GetMatch3LevelParams() const {
    const CLevelEntry* entry = GetLevelEntry(GetLevel());
    return entry && entry->kind == LEVEL_KIND_MATCH3 ? entry->a : 0;
}

int CProfiles::GetMahjongLevel() const {
    const CLevelEntry* entry = GetLevelEntry(GetLevel());
    return entry && entry->kind == LEVEL_KIND_MAHJONG ? entry->a : 0;
}

int CProfiles::GetFtdLevel() const {
    const CLevelEntry* entry = GetLevelEntry(GetLevel());
    return entry && entry->kind == LEVEL_KIND_HOG ? entry->a : 0;
}

void CProfiles::NextLevel() {
    CProfile* p = Active();
    int level = GetLevel();
    if (p) {
        p->AddedTime /= 2;
        p->AddedMoves /= 2;
    }

    level = NextPlayableRow(level, p);

    if (IsCompleted()) {
        // After the table is done: a match-3 row outside the last five choices; with too few match-3
        // rows for that, any match-3 row; with none, the row reached in order.
        std::vector<int> fresh;
        std::vector<int> match3;
        for (int row = 1; row <= levelCount_; ++row) {
            if (levelTable_[row - 1].kind != LEVEL_KIND_MATCH3) continue;
            match3.push_back(row);
            bool recent = false;
            for (int chosen : history_) recent = recent || chosen == row;
            if (!recent) fresh.push_back(row);
        }
        const std::vector<int>& pool = fresh.empty() ? match3 : fresh;
        if (!pool.empty()) level = pool[static_cast<size_t>(DrawInt(0, static_cast<int>(pool.size()) - 1))];
    } else if (p && level >= 10 && level % 5 == 0) {
        // Every fifth level a coin ghost appears in the city, in a slot not yet taken.
        std::vector<int> clear;
        for (int i = 0; i < PROFILE_FLAGS; ++i) {
            if (!p->randomCoinStatus[i]) clear.push_back(i);
        }
        if (!clear.empty()) p->randomCoinStatus[clear[static_cast<size_t>(DrawInt(0, static_cast<int>(clear.size()) - 1))]] = 1;
    }

    for (int i = 4; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = level;

    if (p) p->level = level;
    Save();
}

int CProfiles::NextPlayableRow(int level, CProfile* p) {
    bool anyPlayable = false;
    for (int row = 0; row < levelCount_; ++row) anyPlayable = anyPlayable || levelTable_[row].IsPlayable();
    // With no playable row at all there is nowhere to go, and the profile is not marked completed for it.
    if (!anyPlayable) return level;

    // Rows no mode plays are stepped over: the level flow starts nothing on them.
    if (level < 0) level = 0;
    do {
        ++level;
        if (level > levelCount_) {
            if (p) p->Completed = 1;
            level = 1;
        }
    } while (!levelTable_[level - 1].IsPlayable());
    return level;
}

void CProfiles::StandOnPlayableRow(CProfile* p) {
    const CLevelEntry* entry = GetLevelEntry(p->level);
    if (!entry || entry->IsPlayable()) return;
    const int next = NextPlayableRow(p->level - 1, p);
    const CLevelEntry* nextEntry = GetLevelEntry(next);
    if (nextEntry && nextEntry->IsPlayable()) p->level = next;
}

void CProfiles::AddBonusMoves() {
    CProfile* p = Active();
    if (!p) return;
    p->AddedMoves = CProfile::AddClamped(p->AddedMoves, 5);
    Save();
}

void CProfiles::AddBonusTime() {
    CProfile* p = Active();
    if (!p) return;
    p->AddedTime = CProfile::AddClamped(p->AddedTime, 30);
    Save();
}

void CProfiles::SetMovesLimitMode(bool flag) {
    CProfile* p = Active();
    if (!p) return;
    p->MovesLimitMode = flag ? 1 : 0;
    Save();
}

void CProfiles::SetTimedMode(bool flag) {
    CProfile* p = Active();
    if (!p) return;
    p->TimedMode = flag ? 1 : 0;
    Save();
}

int CProfiles::ClearInitStatus() {
    CProfile* p = Active();
    if (!p) return GetInitStatus();
    p->InitStatus = 0;
    Save();
    return GetInitStatus();
}
