// Files.h: whole-file reads, atomic writes and the two folders the game knows.
//
// Stands in for CreateFileW/ReadFile, the module path (GetModuleFileNameW) and the per-user application
// data folder (SHGetFolderPathW + "\Quillmoor3"). On Linux the program folder is the folder of the running
// executable (/proc/self/exe) and the user folder is $XDG_DATA_HOME/Quillmoor3, by default
// ~/.local/share/Quillmoor3, created with its parents; without a home it is the program folder.
// Paths here are native (UTF-8, '/'-separated) and folders end in '/'.
//
// Test double: tests redirect both folders to temporary ones (SetProgramFolderForTests,
// SetUserFolderForTests) and can make the next atomic writes fail (SetWriteFailureForTests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Writes data to a temporary file in the same folder, flushes it to disk and renames it over path.
// On any failure the old file is left as it was and the temporary file is removed.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Names of the entries of a folder (no "." or ".."), unsorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& path);

// The folder of the running executable, ending in '/'.
std::string ProgramFolder();
// The per-user folder, ending in '/', created when missing.
std::string UserFolder();

// Test hooks; an empty string restores the real folder.
void SetProgramFolderForTests(const std::string& folder);
void SetUserFolderForTests(const std::string& folder);
// While set, WriteFileAtomic asks the hook with the final path and fails (after writing part of the
// temporary file) when it returns true; nullptr clears it.
void SetWriteFailureForTests(std::function<bool(const std::string& path)> shouldFail);

}  // namespace plat
