// ResourcePath.h: the game's resource names on a case-sensitive file system.
//
// The game names its files Windows-style: relative, backslash-separated ("graph\cursor.png"), written in
// whatever letter case the author typed. Loose files are found by turning '\' into '/' and, where the
// exact name is missing, matching each path component without regard to letter case against the folder's
// listing (listings are cached per folder). Names that are absolute or hold a ".." component are refused.
#pragma once

#include <string>

namespace plat {

// False for names that must not reach the file system as loose files: empty, absolute ('/', '\', a drive
// letter), or holding a ".." component.
bool IsSafeResourceName(const std::string& name);

// The native path of the resource under root (a folder ending in '/'), or "" when the name is refused or
// no such file exists. Exact names are tried first.
std::string ResolveResourcePath(const std::string& root, const std::string& name);

// Forgets the cached folder listings (after files were added or removed under a root).
void ClearResourcePathCache();

}  // namespace plat
