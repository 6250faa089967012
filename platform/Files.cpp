// Files.cpp: POSIX files and folders.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

// Guards the two folder overrides below. It is not recursive, so ProgramFolder must not be called
// while it is held.
std::mutex g_folderMutex;
std::string g_programFolderOverride;
std::string g_userFolderOverride;
std::function<bool(const std::string&)> g_writeFailure;

// An empty folder stays empty instead of turning into "/", the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // write may accept fewer bytes than asked, so the loop moves on by what was taken. A
        // signal before any byte was written is simply retried.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it (umask() would open a window for other threads).
mode_t ProcessUmask() {
    // Read once, on first use; later changes to the umask are not seen.
    static const mode_t mask = [] {
        // Used when the status file cannot be opened or has no Umask line.
        mode_t found = 022;
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                unsigned value = 0;
                // The kernel prints the mask in octal, hence %o: "0022" becomes 022, decimal 18.
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    found = static_cast<mode_t>(value & 0777);
                    break;
                }
            }
            std::fclose(status);
        }
        return found;
    }();
    return mask;
}

}  // namespace

// Reads exactly the size the file had when opened. If it ends sooner or a read fails, out is
// emptied, so callers never see partial data.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor, so the answer is about the very file being read. Folders,
    // pipes and devices are refused, as their st_size is no length to read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before its recorded size; the check after the loop turns that
        // into a failure.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    // A name of its own in the same folder: two running copies saving at once never write into one
    // temporary file, and the rename stays on one file system.
    std::string temp = path + ".XXXXXX";
    // Replaces the X's inside temp itself, so the later rename and unlink use the real name.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkstemp creates the file private; the saved file keeps the permissions a plain create would give.
    ::fchmod(fd, 0644 & ~ProcessUmask());

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bool ok;
    if (g_writeFailure && g_writeFailure(path)) {
        // A simulated full disk: part of the data reaches the temporary file, then the write fails.
        WriteAll(fd, bytes, size / 2);
        ok = false;
    } else {
        // The data must be on disk before the rename; otherwise a crash could leave the final name
        // pointing at an incomplete file.
        ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    }
    // close stands first so that it runs even after a failed write; its own error also counts as
    // failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int dirfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    // The new file is already in place here, so trouble syncing the folder is not reported as a
    // failed save.
    return true;
}

bool FileExists(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then "/a/b". The
        // last round finds no slash and takes the whole path.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when an ordinary file has the name, so the final path is checked to
    // be a folder.
    return IsDirectory(path);
}

// An existing file at the target is replaced; moving to another file system fails.
bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return names;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    }
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? exe : exe.substr(0, slash + 1);
}

// The lock's scope ends before the fallbacks, because ProgramFolder takes the same mutex and would
// deadlock.
std::string UserFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_userFolderOverride.empty()) {
            MakeDirectories(g_userFolderOverride);
            return g_userFolderOverride;
        }
    }
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = WithSlash(xdg);
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        base = WithSlash(home) + ".local/share/";
    } else {
        return ProgramFolder();
    }
    std::string folder = base + "Quillmoor3/";
    if (!MakeDirectories(folder)) return ProgramFolder();
    return folder;
}

void SetProgramFolderForTests(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    // Stored with its trailing slash, since ProgramFolder returns the override as it is.
    g_programFolderOverride = folder.empty() ? folder : WithSlash(folder);
}

void SetUserFolderForTests(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_userFolderOverride = folder.empty() ? folder : WithSlash(folder);
}

void SetWriteFailureForTests(std::function<bool(const std::string& path)> shouldFail) {
    g_writeFailure = std::move(shouldFail);
}

}  // namespace plat
