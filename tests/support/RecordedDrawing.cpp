/*
 * Draws through the real engine into the recording renderer and lets a test ask what was drawn and
 * from which image. Images become PNG files in the temporary program folder; a tag in their colour
 * leads from a texture back to the name. The constructor replaces g_hge and the pack hook, and the
 * destructor puts both back.
 */
#include "support/RecordedDrawing.h"

#include <algorithm>
#include <filesystem>

#include "platform/Image.h"
#include "platform/ResourcePath.h"
#include "runtime/Globals.h"

namespace {
std::string Slashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
}  // namespace

CRecordedDrawing::CRecordedDrawing() {
    savedPack_ = g_packRead;
    g_packRead = nullptr;
    engine.Start();
    hge = engine.hge;
    hge->appFolder = folders.program.Path();
    savedHge_ = g_hge;
    g_hge = hge;
    inScene_ = hge->Gfx_BeginScene(0);
    // Counted after the start, so textures the engine already holds by then are left out of
    // LiveTextures.
    baseTextures_ = engine.renderer.textures.size();
}

CRecordedDrawing::~CRecordedDrawing() {
    if (inScene_) hge->Gfx_EndScene();
    g_hge = savedHge_;
    g_packRead = savedPack_;
}

void CRecordedDrawing::AddFile(const std::string& name, const std::string& bytes) const {
    folders.program.Write(Slashes(name), bytes);
    plat::ClearResourcePathCache();
}

void CRecordedDrawing::AddImage(const std::string& name, int w, int h, uint32_t argb) {
    if (argb == 0) {
        tagged_.push_back(name);
        // The name is added first, so tags start at 1: the first image gets 0xFF000001, the second
        // 0xFF000002.
        argb = 0xFF000000u | uint32_t(tagged_.size());
    }
    CTempFolder scratch;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), argb);
    if (!plat::WritePng(scratch.File("image.png"), w, h, pixels.data())) return;
    AddFile(name, scratch.Read("image.png"));
}

void CRecordedDrawing::RemoveFile(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(folders.program.File(Slashes(name)), ignored);
    plat::ClearResourcePathCache();
}

std::vector<RecordedQuad> CRecordedDrawing::Quads() {
    if (hge->gfx) hge->gfx->Flush();
    return engine.Quads();
}

void CRecordedDrawing::ClearQuads() {
    // Quads still in the batch are pushed out first, or they would turn up after the clear.
    if (hge->gfx) hge->gfx->Flush();
    engine.renderer.draws.clear();
}

int CRecordedDrawing::LiveTextures() const { return int(engine.renderer.textures.size()) - int(baseTextures_); }

HTEXTURE CRecordedDrawing::MakeTexture(int w, int h) const { return hge->Texture_Create(w, h); }

std::string CRecordedDrawing::TextureName(HTEXTURE tex) const {
    if (!tex || !hge->gfx) return "";
    const auto it = engine.renderer.textures.find(hge->gfx->RendererTexture(tex));
    if (it == engine.renderer.textures.end() || it->second.pixels.empty()) return "";
    // The mask drops the alpha: 0xFF000002 gives tag 2, which is tagged_[1].
    const uint32_t tag = it->second.pixels[0] & 0x00FFFFFFu;
    return tag >= 1 && tag <= tagged_.size() ? tagged_[tag - 1] : "";
}
