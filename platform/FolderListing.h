// FolderListing.h: the files of one folder whose names match a wildcard pattern.
//
// Stands in for FindFirstFileW / FindNextFileW / FindClose over folder + pattern. As there, '*' matches
// any run of characters, '?' any one, and letters match without regard to case (ASCII); "." and ".." and
// folders are left out. Windows hands the names out in the file system's order; here they come sorted in
// ascending byte order, so every run sees the same order. The 8.3 short-name matches of Windows (where
// "*.jpg" also finds "a.jpeg") are not imitated.
#pragma once

#include <string>
#include <vector>

namespace plat {

// True when name matches pattern ('*', '?', ASCII letters without regard to case).
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// The names (not paths) of the regular files in folder that match pattern, in ascending byte order;
// empty when the folder is missing or cannot be read. folder is a native path, with or without a
// trailing '/'.
std::vector<std::string> ListFilesMatching(const std::string& folder, const std::string& pattern);

}  // namespace plat
