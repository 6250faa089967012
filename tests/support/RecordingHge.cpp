/*
 * Serves resources and textures from the tables a test fills, and counts loads and frees so that a
 * leak or a double free shows. Texture records are appended and stay after a free, so a handle
 * keeps naming the same record. Construction swaps the double into g_hge and destruction puts the
 * earlier engine back, so nested doubles must be destroyed in reverse order.
 */
#include "support/RecordingHge.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Globals.h"

CRecordingHge::CRecordingHge() : previous_(g_hge) {
    g_hge = this;
    intStates[HGE_SCREENWIDTH] = 1024;
    intStates[HGE_SCREENHEIGHT] = 768;
}

CRecordingHge::~CRecordingHge() { g_hge = previous_; }

void* CRecordingHge::Resource_Load(const char* filename, uint32_t* size) {
    const auto it = files.find(filename ? filename : "");
    if (it == files.end()) return nullptr;
    // The extra byte keeps the request above zero for an empty file, where malloc may return null
    // and look like a missing resource.
    void* data = std::malloc(it->second.size() + 1);
    std::memcpy(data, it->second.data(), it->second.size());
    if (size) *size = uint32_t(it->second.size());
    ++resourceLoads[it->first];
    ++liveResources;
    return data;
}

void CRecordingHge::Resource_Free(void* res) {
    if (!res) return;
    std::free(res);
    --liveResources;
}

HTEXTURE CRecordingHge::Texture_Load(const char* filename, uint32_t size, bool bMipmap) {
    if (!filename || size != 0) return 0;
    const auto image = images.find(filename);
    if (image == images.end() || !files.count(filename)) return 0;
    textures.push_back(Texture{filename, image->second, false});
    ++textureLoads[filename];
    // The size after the append is the handle, so the first texture is 1 and 0 stays free to mean
    // failure.
    return HTEXTURE(textures.size());
}

void CRecordingHge::Texture_Free(HTEXTURE tex) {
    if (tex == 0 || tex > textures.size()) return;
    textures[tex - 1].freed = true;
    ++textures[tex - 1].frees;
}

int CRecordingHge::Texture_GetWidth(HTEXTURE tex, bool bOriginal) {
    if (tex == 0 || tex > textures.size()) return 0;
    const Image& s = textures[tex - 1].size;
    return bOriginal ? s.imageW : s.textureW;
}

int CRecordingHge::Texture_GetHeight(HTEXTURE tex, bool bOriginal) {
    if (tex == 0 || tex > textures.size()) return 0;
    const Image& s = textures[tex - 1].size;
    return bOriginal ? s.imageH : s.textureH;
}

int CRecordingHge::LiveTextures() const {
    int n = 0;
    for (const Texture& t : textures) n += t.freed ? 0 : 1;
    return n;
}
