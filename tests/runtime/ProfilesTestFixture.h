// ProfilesTestFixture.h: a profile store on the real file layer, in temporary program and user folders.
//
// The engine object is there for the two things the store takes from it: "level\levels.xml" through
// Resource_Load, and the seeded Random_Int of the level draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ResourcePath.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "support/EngineHarness.h"
#include "support/TestFolders.h"

class CProfilesFixture : public ::testing::Test {
protected:
    CProfilesFixture() : platform_(&video_, &clock_) {
        // The engine takes the program folder when it is created, so the folders come first.
        // A game run earlier in this process leaves its pack installed; these tests read loose files.
        previousPackRead_ = g_packRead;
        g_packRead = nullptr;
        engine_ = hgeCreate(HGE_VERSION);
        previous_ = g_hge;
        g_hge = engine_;
        engine_->Random_Seed(20240611);
    }
    ~CProfilesFixture() override {
        plat::SetWriteFailureForTests(nullptr);
        g_hge = previous_;
        engine_->Release();
        g_packRead = previousPackRead_;
    }

    void WriteLevels(const std::string& xml) {
        folders_.program.Write("level/levels.xml", xml);
        plat::ClearResourcePathCache();
    }
    // "<Levels>" with n "Level" rows.
    void WriteMatch3Levels(int n) {
        std::string xml = "<Levels>";
        for (int i = 0; i < n; ++i) xml += "<Level/>";
        WriteLevels(xml + "</Levels>");
    }
    void WriteProfiles(const std::string& text) { folders_.user.Write("Profiles.dat", text); }
    std::string ReadUserFile(const std::string& name = "Profiles.dat") { return folders_.user.Read(name); }
    bool UserFileExists(const std::string& name = "Profiles.dat") { return plat::FileExists(folders_.user.File(name)); }

    // Temporary files an atomic save left behind ("Profiles.dat." and a unique suffix, not a kept-aside copy).
    int TemporaryFilesLeft() {
        int left = 0;
        for (const std::string& name : plat::ListDirectory(folders_.user.Path())) {
            if (name.rfind("Profiles.dat.", 0) == 0 && name.rfind("Profiles.dat.bad", 0) != 0) ++left;
        }
        return left;
    }
    void RemoveTemporaryFiles() {
        for (const std::string& name : plat::ListDirectory(folders_.user.Path())) {
            if (name.rfind("Profiles.dat.", 0) == 0 && name.rfind("Profiles.dat.bad", 0) != 0)
                plat::RemoveFile(folders_.user.File(name));
        }
    }

    std::unique_ptr<CProfiles> LoadStore() {
        auto store = std::make_unique<CProfiles>();
        store->Load();
        return store;
    }

    CScopedGameFolders folders_;
    plat::CHeadlessVideo video_;
    plat::CScriptedClock clock_{10.0};
    CScopedPlatform platform_;
    HGE* engine_ = nullptr;
    HGE* previous_ = nullptr;
    PackReadHook previousPackRead_ = nullptr;
};
