// Ini.h: INI files read and written by the rules of Windows' private profile functions.
//
// Stands in for GetPrivateProfileIntW / GetPrivateProfileStringW / WritePrivateProfileStringW. Section and
// key names are compared without regard to ASCII letter case; a missing key gives the caller's default;
// writing a key replaces its value in place (or appends it to its section, or appends the section) and
// keeps every other line, comments included. Values are trimmed of surrounding blanks, and a value in
// matching double or single quotes loses them, as Windows does.
//
// Linux differences: Windows rewrites the file on every single write; here the changes collect in memory
// and Save writes the whole file once, atomically (plat::WriteFileAtomic), and reports the real result.
#pragma once

#include <string>
#include <vector>

namespace plat {

class CIniFile {
public:
    // Reads the file; false when it cannot be read (the contents are then empty).
    bool Load(const std::string& path);
    void Parse(const std::string& text);
    std::string Text() const;
    // Writes the whole file atomically; false when it could not be written.
    bool Save(const std::string& path) const;

    bool HasKey(const char* section, const char* key) const;
    // The value as GetPrivateProfileString gives it, or def when the key is missing.
    std::string GetString(const char* section, const char* key, const char* def) const;
    // The leading decimal integer of the value (0 when there is none), or def when the key is missing.
    int GetInt(const char* section, const char* key, int def) const;
    void SetString(const char* section, const char* key, const std::string& value);
    void SetInt(const char* section, const char* key, int value);

private:
    // The first line of the key inside its section, or -1.
    int FindKey(const char* section, const char* key) const;
    // The header line of the first section of that name, or -1.
    int FindSection(const char* section) const;
    std::vector<std::string> lines_;
};

}  // namespace plat
