// TestFolders.h: temporary folders, and the game's program and user folders redirected to them.
#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with its contents on destruction.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return path_; }  // ends in '/'
    std::string File(const std::string& relative) const { return path_ + relative; }
    // Writes a file (creating its folders); relative uses '/'.
    void Write(const std::string& relative, const std::string& content) const;
    std::string Read(const std::string& relative) const;

private:
    std::string path_;
};

// Points the program folder and the user folder at two temporary folders for the test's lifetime.
class CScopedGameFolders {
public:
    CScopedGameFolders();
    ~CScopedGameFolders();
    CTempFolder program;
    CTempFolder user;
};
