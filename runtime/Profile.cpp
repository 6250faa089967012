// Profile.cpp: a player's record and its "profile" element in "Profiles.dat".
#include "runtime/Profile.h"

#include <tinyxml.h>

#include <charconv>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <system_error>

#include "runtime/LevelEntry.h"
#include "runtime/Xml.h"

// ---------------------------------------------------------------------------------------------------------
// The field table
// ---------------------------------------------------------------------------------------------------------

namespace {

// The type picks the branch in both ReadFrom and WriteTo. Neither switch has a default, so a new
// kind needs its own case in each.
enum class FieldType {
    Text,         // a string
    Number,       // an int in decimal, kept inside [lo, hi]
    Flag,         // an int read as "nonzero", written as 0 or 1
    FlagWhenSet,  // a flag written only when set, as 1
    Seconds,      // a double written with six decimals, never negative
};

// A row sets just one of the three member pointers, the one its type uses, and leaves the other
// two null. The int columns behind them matter to rows with a number pointer; Text and Seconds
// rows carry zeros there.
struct ProfileField {
    const char* attr;
    FieldType type;
    int CProfile::*number;
    double CProfile::*seconds;
    std::string CProfile::*text;
    int newValue;
    int missingValue;
    int lo;
    int hi;
};

// newValue and missingValue may differ: CoinsCount gives a new player 75, but a record without the
// attribute loads as 30. With the default bounds the clamp on reading changes nothing.
constexpr ProfileField Number(const char* attr, int CProfile::*field, int newValue, int missingValue,
                              int lo = INT_MIN, int hi = INT_MAX) {
    return {attr, FieldType::Number, field, nullptr, nullptr, newValue, missingValue, lo, hi};
}

// A counter only ever grows from 0.
constexpr ProfileField Counter(const char* attr, int CProfile::*field) { return Number(attr, field, 0, 0, 0); }

// The 0 and 1 bounds only describe the result; reading a flag turns nonzero into 1 itself and does
// not consult them.
constexpr ProfileField Flag(const char* attr, int CProfile::*field, FieldType type = FieldType::Flag) {
    return {attr, type, field, nullptr, nullptr, 0, 0, 0, 1};
}

// In the order of the attributes in the file. TimedMode and name take the creation arguments.
const ProfileField kFields[] = {
    {"name", FieldType::Text, nullptr, nullptr, &CProfile::name, 0, 0, 0, 0},
    Number("level", &CProfile::level, 1, 1, 1, LEVEL_TABLE_SIZE),
    Flag("Completed", &CProfile::Completed, FieldType::FlagWhenSet),
    Number("CoinsCount", &CProfile::CoinsCount, 75, 30, INT_MIN, PROFILE_MAX_COINS),
    Counter("TotalCoinsCount", &CProfile::TotalCoinsCount),
    Number("Status", &CProfile::Status, 0, 0),
    Counter("TotalBonusUsed", &CProfile::TotalBonusUsed),
    // The city scrolls over 3072 pixels with a 1024-pixel view.
    Number("CityPosition", &CProfile::CityPosition, 1024, 1024, 0, 2048),
    Counter("AddedTime", &CProfile::AddedTime),
    Counter("AddedMoves", &CProfile::AddedMoves),
    Counter("OopsHintCount", &CProfile::OopsHintCount),
    Flag("TimedMode", &CProfile::TimedMode),
    Flag("MovesLimitMode", &CProfile::MovesLimitMode),
    Number("InitStatus", &CProfile::InitStatus, 1, 1, 0, 1),
    Number("OutroStatus", &CProfile::OutroStatus, 0, 0),
    Counter("HogCompleted", &CProfile::HogCompleted),
    Counter("SolitaireCompleted", &CProfile::SolitaireCompleted),
    Counter("BarrelLevelCompleted", &CProfile::BarrelLevelCompleted),
    Counter("GreatTimingCounter", &CProfile::GreatTimingCounter),
    Counter("ComboCount", &CProfile::ComboCount),
    Counter("SkipSolitairesCount", &CProfile::SkipSolitairesCount),
    // +-10000 are the "always skip" and "never ask" marks; nothing lies beyond them.
    Number("SkipMahjongCount", &CProfile::SkipMahjongCount, 0, 0, -10000, 10000),
    Flag("WasChallengeMode", &CProfile::WasChallengeMode),
    Number("LastBuilding", &CProfile::LastBuilding, 0, 0, 0, PROFILE_BUILDINGS - 1),
    Number("Season", &CProfile::Season, 0, 0, 0, 4),
    // The weather is "on" above 0; clouds drift above 1.
    Number("Clouds", &CProfile::Clouds, 0, 0, 0, 2),
    Number("Rain", &CProfile::Rain, 0, 0, 0, 1),
    Number("Rainbow", &CProfile::Rainbow, 0, 0, 0, 1),
    Number("Fog", &CProfile::Fog, 0, 0, 0, 1),
    Number("Leaves", &CProfile::Leaves, 0, 0, 0, 1),
    Number("Snow", &CProfile::Snow, 0, 0, 0, 1),
    Counter("MahjongCompleted", &CProfile::MahjongCompleted),
    {"TotalTime", FieldType::Seconds, nullptr, &CProfile::TotalTime, nullptr, 0, 0, 0, 0},
};

// How a child element's value comes back.
enum class ChildRead {
    Value,     // as stored
    Positive,  // as stored, a negative value as 0
    Seen,      // nonzero as 2: an achievement saved as new is loaded as seen
    Present,   // the element alone sets the slot to 1
};

// slots returns the first element of the array inside the given record, so one table serves every
// profile. A null slots marks the unused second entry of values.
struct ChildValue {
    const char* attr;  // null for Present
    int* (*slots)(CProfile&);
};

// Children, in the order they are written; index n lives in slot n - slotBase of the arrays.
struct ProfileChild {
    const char* element;
    const char* indexAttr;
    int first;
    int last;  // the last index kept in the file
    int slotBase;
    ChildRead read;
    ChildValue values[2];
};

// ReadFrom takes the first row whose element name matches, so names must stay unique here. The
// bounds and slotBase together must keep every slot inside its array: "level" runs from 1 to 100
// with base 1, giving slots 0 to 99.
const ProfileChild kChildren[] = {
    {"buildings", "id", 0, PROFILE_BUILDINGS - 1, 0, ChildRead::Value,
     {{"value", [](CProfile& p) { return p.buildings; }}, {}}},
    {"achievement", "id", 0, PROFILE_ACHIEVEMENTS - 1, 0, ChildRead::Seen,
     {{"value", [](CProfile& p) { return p.achievements; }}, {}}},
    {"level", "num", 1, PROFILE_SAVED_LEVELS, 1, ChildRead::Positive,
     {{"moves", [](CProfile& p) { return p.bestMoves; }}, {"time", [](CProfile& p) { return p.bestTime; }}}},
    {"hintstatus", "num", 0, PROFILE_FLAGS - 1, 0, ChildRead::Present,
     {{nullptr, [](CProfile& p) { return p.hintStatus; }}, {}}},
    {"GhostStatus", "num", 0, PROFILE_FLAGS - 1, 0, ChildRead::Present,
     {{nullptr, [](CProfile& p) { return p.ghostStatus; }}, {}}},
    {"RandomCoinStatus", "num", 0, PROFILE_FLAGS - 1, 0, ChildRead::Present,
     {{nullptr, [](CProfile& p) { return p.randomCoinStatus; }}, {}}},
};

int Clamp(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

// "%f" as the C locale writes it, whatever locale the process runs in.
std::string FormatSeconds(double value) {
    // DBL_MAX_10_EXP is 308, so the buffer has 340 bytes; the longest text needs 317: a sign, 309
    // digits, the point and six decimals.
    char buffer[DBL_MAX_10_EXP + 32];  // the largest double has 309 digits before the point
    // to_chars ignores the locale and writes no terminator, which is why the string is built from
    // the two pointers. 12.5 becomes "12.500000".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    return std::string(buffer, result.ptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CProfile
// ---------------------------------------------------------------------------------------------------------

CProfile::CProfile(const char* playerName, bool timedMode) {
    // Only rows with an int member are handled here; name, TotalTime and the arrays have no number
    // pointer and are set one by one below.
    for (const ProfileField& field : kFields) {
        if (field.number) this->*field.number = field.newValue;
    }
    TotalTime = 0;
    std::memset(achievements, 0, sizeof achievements);
    std::memset(buildings, 0, sizeof buildings);
    std::memset(bestMoves, 0, sizeof bestMoves);
    std::memset(bestTime, 0, sizeof bestTime);
    std::memset(hintStatus, 0, sizeof hintStatus);
    std::memset(ghostStatus, 0, sizeof ghostStatus);
    std::memset(randomCoinStatus, 0, sizeof randomCoinStatus);
    // A std::string must not be assigned a null pointer, so a null name becomes the empty one.
    name = playerName ? playerName : "";
    // Has to come after the table loop, which sets TimedMode to 0 like every other flag.
    TimedMode = timedMode ? 1 : 0;
}

// Goes through the field table first and the child elements second. Array slots without a child
// element are not reset, so the record should be freshly constructed, as it is in
// CProfiles::LoadProfiles.
void CProfile::ReadFrom(const TiXmlElement* element) {
    for (const ProfileField& field : kFields) {
        switch (field.type) {
            case FieldType::Text: {
                const char* text = element->Attribute(field.attr);
                this->*field.text = text ? text : "";
                break;
            }
            case FieldType::Seconds: {
                double value = 0;
                // Infinity and NaN are turned into 0 as well as negatives; a NaN would pass the
                // value < 0 test and then spoil every later sum of play time.
                if (!XmlQueryDouble(element, field.attr, &value) || !std::isfinite(value) || value < 0) value = 0;
                this->*field.seconds = value;
                break;
            }
            case FieldType::Flag:
            case FieldType::FlagWhenSet: {
                int value = field.missingValue;
                XmlQueryInt(element, field.attr, &value);
                // Any nonzero number counts as set, so 7 and -1 both load as 1.
                this->*field.number = value != 0 ? 1 : 0;
                break;
            }
            case FieldType::Number: {
                int value = field.missingValue;
                XmlQueryInt(element, field.attr, &value);
                // Keeps later indexing within bounds: a level of 0 becomes 1, 250 becomes 200, and
                // a LastBuilding of 500 becomes 99.
                this->*field.number = Clamp(value, field.lo, field.hi);
                break;
            }
        }
    }

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        for (const ProfileChild& rule : kChildren) {
            // The comparison is case-sensitive, and an element that matches no row is passed over
            // without an error.
            if (std::strcmp(child->Value(), rule.element) != 0) continue;
            int index = 0;
            // The range test must precede the array write: a "level" child with num 0 would
            // otherwise land in slot -1. The break leaves only the search through the table, so
            // reading goes on with the next child.
            if (!XmlQueryInt(child, rule.indexAttr, &index) || index < rule.first || index > rule.last) break;
            for (const ChildValue& slot : rule.values) {
                if (!slot.slots) continue;
                int value = 1;
                if (rule.read != ChildRead::Present) {
                    value = 0;
                    XmlQueryInt(child, slot.attr, &value);
                    if (rule.read == ChildRead::Seen) value = value != 0 ? 2 : 0;
                    if (rule.read == ChildRead::Positive && value < 0) value = 0;
                }
                // Two children with the same index write the same slot, and the later one wins.
                slot.slots(*this)[index - rule.slotBase] = value;
            }
            break;
        }
    }
}

// Follows the same two tables as ReadFrom, in their order. Values go out as they stand, since
// ranges are enforced on reading, not here.
void CProfile::WriteTo(TiXmlElement* element) const {
    for (const ProfileField& field : kFields) {
        switch (field.type) {
            case FieldType::Text:
                element->SetAttribute(field.attr, (this->*field.text).c_str());
                break;
            case FieldType::Seconds:
                // The formatted text is a temporary that lives until the end of this statement,
                // long enough for the call.
                element->SetAttribute(field.attr, FormatSeconds(this->*field.seconds).c_str());
                break;
            case FieldType::FlagWhenSet:
                // A cleared flag leaves no attribute, and ReadFrom then falls back to the row's
                // missing value, which is 0.
                if (this->*field.number) element->SetAttribute(field.attr, 1);
                break;
            case FieldType::Flag:
                element->SetAttribute(field.attr, this->*field.number ? 1 : 0);
                break;
            case FieldType::Number:
                element->SetAttribute(field.attr, this->*field.number);
                break;
        }
    }

    // The slot arrays are only read here; the table's accessors take a mutable record.
    CProfile& self = const_cast<CProfile&>(*this);
    // Slots holding only zeros get no element, which keeps the file short; a new record starts
    // with zeros there, so nothing is lost on loading.
    for (const ProfileChild& rule : kChildren) {
        for (int index = rule.first; index <= rule.last; ++index) {
            const int slot = index - rule.slotBase;
            bool any = false;
            for (const ChildValue& value : rule.values) {
                // One nonzero value is enough to write the element with both attributes: level 7
                // with 12 moves and no time sits in slot 6 and is saved as num 7, moves 12, time
                // 0.
                if (value.slots && value.slots(self)[slot] != 0) any = true;
            }
            if (!any) continue;
            TiXmlElement* child = new TiXmlElement(rule.element);
            child->SetAttribute(rule.indexAttr, index);
            for (const ChildValue& value : rule.values) {
                // Rows of kind Present have a null attr, so their element carries the index alone.
                if (value.slots && value.attr) child->SetAttribute(value.attr, value.slots(self)[slot]);
            }
            // LinkEndChild hands the child over to the parent element, which deletes it later; it
            // must not be deleted here.
            element->LinkEndChild(child);
        }
    }
}

// The sum is formed in 64 bits, where two ints cannot overflow, and only then narrowed: 2147483647
// plus 1 stays 2147483647 instead of turning negative.
int CProfile::AddClamped(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
