// RecordedDrawing.h: the real engine on the recording renderer, as the logic tests of drawing use it.
//
// CRecordedDrawing starts a CRecordingGraphics engine (1024 x 768, the game's states), installs it as
// g_hge with resources read from loose files of a temporary program folder (no pack), and keeps a scene
// open so every quad drawn reaches the renderer. Quads() flushes the engine's batch and gives every quad
// drawn since the last ClearQuads, with its engine texture and blend mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

class CRecordedDrawing {
public:
    CRecordedDrawing();
    ~CRecordedDrawing();
    CRecordedDrawing(const CRecordedDrawing&) = delete;
    CRecordedDrawing& operator=(const CRecordedDrawing&) = delete;

    // A resource file; name uses the game's backslashes.
    void AddFile(const std::string& name, const std::string& bytes) const;
    // A PNG of w x h pixels of one colour (its texture is padded to powers of two by the engine). Without
    // a colour each image gets an opaque colour of its own, by which TextureName knows it again.
    void AddImage(const std::string& name, int w, int h, uint32_t argb = 0);
    // The name of the image a texture was loaded from ("" for none or an image given a colour).
    std::string TextureName(HTEXTURE tex) const;
    void RemoveFile(const std::string& name) const;

    std::vector<RecordedQuad> Quads();
    void ClearQuads();
    // Textures the engine holds now beyond those it held when the test began.
    int LiveTextures() const;
    // A texture of w x h made in memory (for pictures built by hand).
    HTEXTURE MakeTexture(int w, int h) const;

    CScopedGameFolders folders;
    CRecordingGraphics engine;
    HGE_Impl* hge = nullptr;

private:
    HGE* savedHge_ = nullptr;
    PackReadHook savedPack_ = nullptr;
    size_t baseTextures_ = 0;
    std::vector<std::string> tagged_;  // image names by their colour's low bits - 1
    bool inScene_ = false;
};
