// EngineRun.h: the real engine started for a test, with what most drawing and data tests need.
#pragma once

#include "platform/Clock.h"
#include "platform/Video.h"
#include "support/EngineHarness.h"
#include "support/TestFolders.h"

class CDataPack;

// The engine (g_hge), windowed 1024 x 768, started on the given video service with a scripted clock,
// the program and user folders redirected. The pack and the cache are opened on request; everything is
// undone in reverse order, the video service shut down last.
class CEngineRun {
public:
    explicit CEngineRun(plat::IVideo* video);
    ~CEngineRun();
    CEngineRun(const CEngineRun&) = delete;
    CEngineRun& operator=(const CEngineRun&) = delete;

    // The build's "data.bin" into the program folder.
    void CopyDemoPack();
    // (Re)opens g_resourcePack on the program folder and installs the engine's pack hook.
    bool OpenPack();
    // A fresh g_resources.
    void CreateCache();

    CScopedGameFolders folders;
    plat::CScriptedClock clock;
    bool initiated = false;

private:
    plat::IVideo* video_;
    CScopedPlatform platform_;
    // Only the pack opened here is deleted; the one that was installed before (the shell keeps its own
    // for the whole process) is put back.
    CDataPack* pack_ = nullptr;
    CDataPack* earlierPack_ = nullptr;
};

// The real program (QuillmoorMain) on SDL's offscreen driver, the build's "data.bin" in the redirected
// program folder, until `frames` frames were presented; returns the program's exit code and, in
// framesShown, the frames it presented.
int RunGameForFrames(CScopedGameFolders& folders, int frames, plat::IClock& clock, int* framesShown = nullptr);
