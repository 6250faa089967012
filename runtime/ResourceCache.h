// ResourceCache.h: the one place where the game gets its loaded resources by name (g_resources).
//
// Textures and texture-pack regions (as CPicture), bitmap fonts, raw files, animated scenes and the
// descriptions of sprite particles, emitters and beams. Each is loaded on first request and handed out to
// every later requester. Entries are reference-counted: every Get... that hands out a resource counts one
// holder, every Release... drops one, and the resource is freed at zero (or when the cache is deleted).
// Fonts and texture-pack regions also hold one reference of the list that loaded them, so they stay until
// the cache goes; a region keeps its pack's image alive.
//
// Names are compared without regard to letter case, except font names, which must match exactly. Every
// file goes through the engine's Resource_Load: the resource pack first, then loose files.
#pragma once

#include <cstdint>
#include <string>
#include <list>

#include "engine/hge.h"

class CPicture;
class CBitmapFont;
class CScene2D;
class CParticleSystemInfo;
class CSpriteEmitterInfo;
class CBeamInfo;

// A raw file as Resource_Load gave it.
struct CResourceFile {
    void* data = nullptr;
    uint32_t size = 0;
};

class CResourceCache {
public:
    CResourceCache() = default;
    ~CResourceCache();
    CResourceCache(const CResourceCache&) = delete;
    CResourceCache& operator=(const CResourceCache&) = delete;

    // mipmap counts only when the texture is first loaded. A pack region is found under its region
    // name, the pack's whole image under its file name.
    CPicture* GetTexture(const char* name, bool mipmap = false);
    CScene2D* GetScene(const char* name);
    // onlyCached: null for a file not yet loaded, and nothing is loaded.
    CResourceFile* GetFile(const char* name, bool onlyCached = false);
    CParticleSystemInfo* GetParticleInfo(const char* name);
    CSpriteEmitterInfo* GetEmitterInfo(const char* name);
    CBeamInfo* GetBeamInfo(const char* name);
    // Exact name; fonts come only from LoadFonts.
    CBitmapFont* GetFont(const char* name);

    // "fonts\fonts.xml": every top-level "font" element; stops at the first faulty one.
    bool LoadFonts();
    // An image cut into named regions; false when the file, its image or a region's attribute is missing.
    bool LoadTexturePack(const char* xmlName);

    // The whole resource (pack first, then disk) NUL-terminated in a malloc buffer the caller frees with
    // free(); null when missing. Needs no cache.
    static char* LoadTextFile(const char* name);

    // Each drops one holder; at zero the resource is freed. Unknown pointers are ignored.
    void ReleaseTexture(CPicture* picture);
    void ReleaseScene(CScene2D* scene);
    void ReleaseFile(CResourceFile* file);
    void ReleaseFont(CBitmapFont* font);
    void ReleaseParticleInfo(CParticleSystemInfo* info);
    void ReleaseEmitterInfo(CSpriteEmitterInfo* info);
    void ReleaseBeamInfo(CBeamInfo* info);

    // Every cached font takes the current screen scale (after a mode change).
    void RescaleFonts();

    // Holders of a cached texture, 0 when it is not cached (for tests and diagnostics).
    int TextureRefCount(const CPicture* picture) const;

private:
    template <class T>
    struct Entry {
        std::string name;
        T* object = nullptr;
        int refs = 0;
    };
    struct TextureEntry : Entry<CPicture> {
        bool ownsTexture = true;
        CPicture* parent = nullptr;  // a region's pack image, which it keeps alive
    };
    struct FontEntry : Entry<CBitmapFont> {
        std::string glyphPath, texturePath;
    };
    // Scenes and effect descriptions are built by their own loaders, which also say how to free them.
    template <class T>
    struct OwnedEntry : Entry<T> {
        void (*destroy)(T*) = nullptr;
    };

    CPicture* LoadTextureEntry(const char* name, bool mipmap);
    CScene2D* LoadScene(const char* name);
    CResourceFile* LoadFileEntry(const char* name);
    CParticleSystemInfo* LoadParticleInfo(const char* name);
    CSpriteEmitterInfo* LoadEmitterInfo(const char* name);
    CBeamInfo* LoadBeamInfo(const char* name);
    CBitmapFont* LoadFont(const char* name, const char* tex, const char* fnt, double scaleX, double scaleY);

    TextureEntry* FindTexture(const char* name);
    TextureEntry* FindTextureByObject(const CPicture* picture);

    std::list<OwnedEntry<CScene2D>> scenes_;
    std::list<Entry<CResourceFile>> files_;
    std::list<TextureEntry> textures_;
    std::list<FontEntry> fonts_;
    std::list<OwnedEntry<CParticleSystemInfo>> particles_;
    std::list<OwnedEntry<CSpriteEmitterInfo>> emitters_;
    std::list<OwnedEntry<CBeamInfo>> beams_;
};
