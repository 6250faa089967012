// Ini.cpp: our own INI reader and writer (see Ini.h for the rules).
#include "platform/Ini.h"

#include <climits>
#include <cstdio>

#include "platform/Files.h"

namespace plat {

// ---------------------------------------------------------------------------------------------------------
// Internal functions
// ---------------------------------------------------------------------------------------------------------

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Folds ASCII letters only and ignores the locale; every other byte, such as part of a UTF-8
// sequence, passes unchanged and so must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The terminator of b is tested before its character is compared, so the loop never reads past the
// end of b. The final test rejects a longer b: "vol" against "volume" leaves the loop at i = 3,
// where b still holds 'u', and gives false.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
    }
    return b[i] == '\0';
}

// "[name]" gives true and the trimmed name.
bool ParseSectionLine(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    // Text behind the bracket is ignored, and without a closing bracket the rest of the line is
    // the name. "[ Video ] x" has close = 8, so seven characters from index 1 are trimmed to
    // "Video".
    const size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key = value" gives true with both trimmed; comments and lines without '=' are no keys.
bool ParseKeyLine(const std::string& line, std::string& key, std::string& value) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // Only the first '=' splits the line, so a value may hold more of them: "a=b=c" gives key "a"
    // and value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Gives 0 to 15, or -1 for any other character. The caller compares the result with its base,
// which is how an 'a' ends a decimal number but continues a hexadecimal one.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Windows reads the integer with base detection: an optional sign, then "0x" hexadecimal or decimal
// digits, up to the first other character; no digits at all read as 0. Out-of-range values saturate.
int ParseProfileInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    // The size test comes first because two characters are looked at. "0x1F" gives 31, while a
    // bare "0x" is skipped and leaves 0.
    if (i + 1 < s.size() && s[i] == '0' && Lower(s[i + 1]) == 'x') {
        base = 16;
        i += 2;
    }
    long long v = 0;
    for (; i < s.size(); ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0 || d >= base) break;
        v = v * base + d;
        // Clamping after each digit keeps v * base from overflowing however long the text is. The
        // limit is one above INT_MAX so that "-2147483648" still reaches INT_MIN once negated; a
        // positive value that large is cut to INT_MAX below.
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return int(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------------------------------------

bool CIniFile::Load(const std::string& path) {
    lines_.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    Parse(std::string(bytes.begin(), bytes.end()));
    return true;
}

// Replaces the current contents. Blank lines are kept as empty entries, but a final line end adds
// none: "a\r\n\r\nb\n" becomes "a", "" and "b". The '\r' is dropped here because Text adds its own
// to each line.
void CIniFile::Parse(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        // On a last line without '\n', end is the text size, so start passes it and the loop
        // stops.
        start = end + 1;
    }
}

// Windows writes its profile files with CR LF line ends; so do we, and either kind reads back.
std::string CIniFile::Text() const {
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool CIniFile::Save(const std::string& path) const {
    const std::string text = Text();
    return WriteFileAtomic(path, text.data(), text.size());
}

int CIniFile::FindSection(const char* section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (ParseSectionLine(lines_[i], name) && SameName(name, section)) return int(i);
    }
    return -1;
}

// Searches from the header down to the next header, whatever its name. With two sections of the
// same name only the first is searched, and with a repeated key the first line wins, for reading
// and for writing alike.
int CIniFile::FindKey(const char* section, const char* key) const {
    const int head = FindSection(section);
    if (head < 0) return -1;
    std::string name, k, v;
    for (size_t i = size_t(head) + 1; i < lines_.size(); ++i) {
        if (ParseSectionLine(lines_[i], name)) break;
        if (ParseKeyLine(lines_[i], k, v) && SameName(k, key)) return int(i);
    }
    return -1;
}

bool CIniFile::HasKey(const char* section, const char* key) const { return FindKey(section, key) >= 0; }

std::string CIniFile::GetString(const char* section, const char* key, const char* def) const {
    const int at = FindKey(section, key);
    if (at < 0) return def ? def : "";
    std::string k, v;
    ParseKeyLine(lines_[size_t(at)], k, v);
    // The length test keeps a value that is a single quote character from counting as its own
    // pair. Trimming came earlier, so blanks inside the quotes survive: "' a '" gives " a ". Only
    // one pair is removed.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// An empty value counts as missing, as it does for GetPrivateProfileInt.
int CIniFile::GetInt(const char* section, const char* key, int def) const {
    // The default serves only for a missing or empty value. Text without leading digits, such as
    // "abc", gives 0 instead, and "12abc" gives 12. Quotes are already gone by then, so a quoted
    // number reads as a number.
    if (!HasKey(section, key)) return def;
    const std::string v = GetString(section, key, "");
    if (v.empty()) return def;
    return ParseProfileInt(v);
}

// Changes only the lines in memory; Save is what puts them on disk. The value is stored as given,
// with no quotes added.
void CIniFile::SetString(const char* section, const char* key, const std::string& value) {
    const int at = FindKey(section, key);
    if (at >= 0) {
        std::string k, v;
        ParseKeyLine(lines_[size_t(at)], k, v);
        // Keeps the key's spelling from the file, not the caller's, and drops the blanks around
        // '='. Setting "vol" to 5 turns "Vol = 3" into "Vol=5".
        lines_[size_t(at)] = k + "=" + value;
        return;
    }
    const std::string line = std::string(key) + "=" + value;
    const int head = FindSection(section);
    if (head < 0) {
        // One blank line sets the new section off from what precedes it, unless the contents are
        // empty or already end in a blank line.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(line);
        return;
    }
    // Behind the section's last non-blank line, so blank lines before the next section stay there.
    size_t insertAt = size_t(head) + 1;
    std::string name;
    // With "[A]" at 0, "x=1" at 1, a blank at 2 and "[B]" at 3, insertAt ends as 2. A section with
    // no lines of its own keeps the starting value, directly below its header. Comments count as
    // non-blank, so the key also lands behind those.
    for (size_t i = size_t(head) + 1; i < lines_.size(); ++i) {
        if (ParseSectionLine(lines_[i], name)) break;
        if (!Trim(lines_[i]).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + long(insertAt), line);
}

void CIniFile::SetInt(const char* section, const char* key, int value) {
    // The longest result, "-2147483648", takes 11 characters and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    SetString(section, key, buf);
}

}  // namespace plat
