// ResourcePath.cpp: Windows-style resource names resolved on a case-sensitive file system.
#include "platform/ResourcePath.h"

#include <strings.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"

namespace plat {

namespace {

// Guards g_listings. Listing takes no lock itself and returns a reference into the map, so its
// caller must hold this mutex for the call and for as long as it uses the result.
std::mutex g_cacheMutex;
std::unordered_map<std::string, std::vector<std::string>> g_listings;

// Empty parts are dropped, so doubled and trailing separators vanish: "graph\\\\a.png" gives
// "graph" and "a.png".
std::vector<std::string> SplitName(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Reads a folder on first use only. Later changes on disk stay unseen until ClearResourcePathCache
// empties the map.
const std::vector<std::string>& Listing(const std::string& folder) {
    auto it = g_listings.find(folder);
    if (it == g_listings.end()) it = g_listings.emplace(folder, ListDirectory(folder)).first;
    return it->second;
}

}  // namespace

bool IsSafeResourceName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    // Whole components are compared, so a name like "a..b" passes.
    for (const std::string& part : SplitName(name))
        if (part == "..") return false;
    return true;
}

std::string ResolveResourcePath(const std::string& root, const std::string& name) {
    if (!IsSafeResourceName(name)) return "";
    const std::vector<std::string> parts = SplitName(name);
    if (parts.empty()) return "";

    std::string exact = root;
    // The common case of a correctly spelled name ends here, without the lock or a listing.
    for (size_t i = 0; i < parts.size(); ++i) exact += (i ? "/" : "") + parts[i];
    if (FileExists(exact)) return exact;

    // Component by component, the exact name first, else the first entry equal but for letter case.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    std::string path = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        std::string candidate = path + part;
        // Every component but the last must be a folder, and the last a file. The same test
        // follows a case-insensitive match, so an entry of the wrong kind is passed over and the
        // search goes on.
        bool found = last ? FileExists(candidate) : IsDirectory(candidate);
        if (!found) {
            for (const std::string& entry : Listing(path)) {
                if (strcasecmp(entry.c_str(), part.c_str()) != 0) continue;
                candidate = path + entry;
                if (last ? FileExists(candidate) : IsDirectory(candidate)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found) return "";
        // The '/' keeps path in the form root has, so the next component can be appended directly.
        path = last ? candidate : candidate + "/";
    }
    return path;
}

void ClearResourcePathCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_listings.clear();
}

}  // namespace plat
