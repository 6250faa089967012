/*
 * Makes uniquely named temporary folders for tests and points the game's program and user folders
 * at two of them. The redirecting destructor's body runs before its member folders delete
 * themselves, so the settings change while both still exist.
 */
#include "support/TestFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/ResourcePath.h"

CTempFolder::CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm3-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = std::string(made ? made : pattern.c_str()) + "/";
}

CTempFolder::~CTempFolder() {
    // Takes any removal error, since an exception leaving a destructor would end the test run.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void CTempFolder::Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path file = path_ + relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string CTempFolder::Read(const std::string& relative) const {
    std::ifstream in(path_ + relative, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

CScopedGameFolders::CScopedGameFolders() {
    plat::SetProgramFolderForTests(program.Path());
    plat::SetUserFolderForTests(user.Path());
    // Cleared after both folders are set, so paths cached under the former ones are not reused.
    plat::ClearResourcePathCache();
}

CScopedGameFolders::~CScopedGameFolders() {
    plat::SetProgramFolderForTests("");
    plat::SetUserFolderForTests("");
    plat::ClearResourcePathCache();
}
