// FolderListing.cpp: wildcard listing of a folder, on the POSIX listing of Files.h.
#include "platform/FolderListing.h"

#include <algorithm>

#include "platform/Files.h"

namespace plat {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    // Greedy matching with one back-track point: the last '*' seen and where the name stood then.
    size_t n = 0, p = 0;
    size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ListFilesMatching(const std::string& folder, const std::string& pattern) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    std::vector<std::string> names;
    for (std::string& name : ListDirectory(base)) {
        if (!MatchesWildcard(name, pattern)) continue;
        if (IsDirectory(base + name)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace plat
