/*
 * Starts the engine for a test and takes it down again, either alone or as the whole program run
 * until a scripted quit. CEngineRun works through globals (the engine, the pack, its read hook and
 * the cache), so its destructor has to reset them for the next test. The video service and the
 * clock go in before the engine is created and stay until after it is released.
 */
#include "support/EngineRun.h"

#include <filesystem>

#include "app/Shell.h"
#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "runtime/DataPack.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

CEngineRun::CEngineRun(plat::IVideo* video) : video_(video), platform_(video, &clock) {
    g_hge = hgeCreate(HGE_VERSION);
    g_hge->System_SetStateBool(HGE_WINDOWED, true);
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    g_hge->System_SetStateBool(HGE_SHOWSPLASH, false);
    initiated = g_hge->System_Initiate();
}

CEngineRun::~CEngineRun() {
    delete g_resources;
    g_resources = nullptr;
    g_packRead = nullptr;
    if (pack_) {
        delete pack_;
        g_resourcePack = earlierPack_;
    }
    g_hge->System_Shutdown();
    g_hge->Release();
    g_hge = nullptr;
    video_->Shutdown();
}

void CEngineRun::CopyDemoPack() {
    std::error_code ignored;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

bool CEngineRun::OpenPack() {
    // Saved on the first call only: on a second call the global holds the pack made here, which
    // the next line deletes.
    if (!pack_) earlierPack_ = g_resourcePack;
    delete pack_;
    pack_ = new CDataPack;
    g_resourcePack = pack_;
    g_packRead = ReadFromResourcePack;
    return pack_->Open();
}

void CEngineRun::CreateCache() {
    delete g_resources;
    g_resources = new CResourceCache;
}

int RunGameForFrames(CScopedGameFolders& folders, int frames, plat::IClock& clock, int* framesShown) {
    std::error_code ignored;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    plat::CSdlVideo sdl;
    CScriptedVideo video(&sdl);
    video.QuitAt(frames);
    int code;
    {
        // The inner block takes the test services out again before SDL shuts down and before the
        // wrapper they point to is gone.
        CScopedPlatform platform(&video, &clock);
        code = QuillmoorMain();
    }
    if (framesShown) *framesShown = video.Frames();
    sdl.Shutdown();
    return code;
}
