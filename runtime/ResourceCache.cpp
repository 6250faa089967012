// ResourceCache.cpp: loading, sharing and freeing the game's resources by name.
#include "runtime/ResourceCache.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "media/BeamSystem.h"
#include "media/BitmapFont.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "runtime/Globals.h"
#include "runtime/Settings.h"
#include "runtime/Xml.h"

// ---------------------------------------------------------------------------------------------------------
// Internal functions
// ---------------------------------------------------------------------------------------------------------

namespace {

const char* const FontListName = "fonts\\fonts.xml";

// Only A to Z are folded, whatever the locale; other bytes, including those above 127, pass
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The game's names are compared as _stricmp does: ASCII letters without regard to case, byte by byte.
bool SameNoCase(const std::string& a, const char* b) {
    // The test for b's terminator comes before the comparison, so b is never read past its end.
    // With a = "ab" and b = "abc" the loop runs out at i = 2 and the last line finds 'c', so a
    // mere prefix does not match.
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
    }
    return b[i] == '\0';
}

// Serves lists whose entries have a name. The result points into the list, so it is good only
// while that entry stays there. Of several entries with the same name the first wins.
template <class List>
auto FindNoCase(List& list, const char* name) -> decltype(&list.front()) {
    for (auto& e : list) {
        if (SameNoCase(e.name, name)) return &e;
    }
    return nullptr;
}

// A hit counts one more holder.
template <class List>
auto GetShared(List& list, const char* name) -> decltype(list.front().object) {
    // A null name and a miss both answer null, which is why the callers test the name once more
    // before they go on to load.
    if (!name) return nullptr;
    if (auto* e = FindNoCase(list, name)) {
        ++e->refs;
        return e->object;
    }
    return nullptr;
}

// One holder fewer for the entry of object; at zero the loader's destroy function frees it.
template <class List, class T>
void ReleaseOwned(List& list, T* object) {
    // An object that is not in the list is ignored. The entry is still listed while destroy runs
    // and is erased afterwards; the return is needed because erase invalidates the iterator.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->object != object) continue;
        if (--it->refs > 0) return;
        if (it->destroy) it->destroy(it->object);
        list.erase(it);
        return;
    }
}

// Destroys the objects whatever their counts, so pointers still held outside are dead afterwards.
template <class List>
void ClearOwned(List& list) {
    for (auto& e : list) {
        if (e.destroy) e.destroy(e.object);
    }
    list.clear();
}

// An int attribute that is present and a number, read as TinyXML's query reads it.
bool IntAttribute(const TiXmlElement* e, const char* name, int& value) { return XmlQueryInt(e, name, &value); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------------------

CPicture* CResourceCache::GetTexture(const char* name, bool mipmap) {
    // Pack regions are entries of the same list, so a region's name is answered here just like
    // that of a whole image. On a hit mipmap has no effect: the texture stays as it was first
    // loaded. Each non-null answer is one hold, to be given back with ReleaseTexture.
    if (!name) return nullptr;
    if (TextureEntry* e = FindTexture(name)) {
        ++e->refs;
        return e->object;
    }
    return LoadTextureEntry(name, mipmap);
}

CScene2D* CResourceCache::GetScene(const char* name) {
    if (CScene2D* s = GetShared(scenes_, name)) return s;
    return name ? LoadScene(name) : nullptr;
}

// onlyCached answers null on a miss instead of reading the file. A hit still adds a holder in that
// mode, so it needs its ReleaseFile as well.
CResourceFile* CResourceCache::GetFile(const char* name, bool onlyCached) {
    if (CResourceFile* f = GetShared(files_, name)) return f;
    if (onlyCached || !name) return nullptr;
    return LoadFileEntry(name);
}

CParticleSystemInfo* CResourceCache::GetParticleInfo(const char* name) {
    if (CParticleSystemInfo* p = GetShared(particles_, name)) return p;
    return name ? LoadParticleInfo(name) : nullptr;
}

CSpriteEmitterInfo* CResourceCache::GetEmitterInfo(const char* name) {
    if (CSpriteEmitterInfo* p = GetShared(emitters_, name)) return p;
    return name ? LoadEmitterInfo(name) : nullptr;
}

CBeamInfo* CResourceCache::GetBeamInfo(const char* name) {
    if (CBeamInfo* p = GetShared(beams_, name)) return p;
    return name ? LoadBeamInfo(name) : nullptr;
}

// Unlike the other lookups this one compares names exactly, case included, and a miss never loads:
// fonts enter the list through LoadFonts.
CBitmapFont* CResourceCache::GetFont(const char* name) {
    if (!name) return nullptr;
    for (FontEntry& e : fonts_) {
        if (e.name == name) {
            ++e.refs;
            return e.object;
        }
    }
    return nullptr;
}

CResourceCache::TextureEntry* CResourceCache::FindTexture(const char* name) {
    return FindNoCase(textures_, name);
}

// Looks without taking a hold. The count includes the holds of packs and, for a pack's image, one
// for each of its cached regions. 0 means the picture is not cached.
int CResourceCache::TextureRefCount(const CPicture* picture) const {
    for (const TextureEntry& e : textures_) {
        if (e.object == picture) return e.refs;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Loaders: each caches nothing on failure, so the next request tries again
// ---------------------------------------------------------------------------------------------------------

CPicture* CResourceCache::LoadTextureEntry(const char* name, bool mipmap) {
    const HTEXTURE tex = g_hge->Texture_Load(name, 0, mipmap);
    if (!tex) return nullptr;
    auto* pic = new CPicture;
    pic->InitFromTexture(tex);
    pic->packX = 0;
    pic->packY = 0;
    // With true HGE answers the size of the image as stored in its file, not that of the texture,
    // which may be padded.
    pic->width = g_hge->Texture_GetWidth(tex, true);
    pic->height = g_hge->Texture_GetHeight(tex, true);
    TextureEntry& e = textures_.emplace_back();
    e.name = name;
    e.object = pic;
    // The first hold belongs to the caller that asked for the load, so a load and a hit are
    // released in the same way.
    e.refs = 1;
    e.ownsTexture = true;
    return pic;
}

// Scenes are read as format version 2, mode 0; a scene that loads no frame is as good as missing.
CScene2D* CResourceCache::LoadScene(const char* name) {
    auto* scene = new CScene2D;
    // Load answers 0 for success here, the reverse of the description classes below, and
    // frameCount is looked at only after a successful load.
    if (scene->Load(name, 2, 0) != 0 || scene->frameCount < 1) {
        delete scene;
        return nullptr;
    }
    OwnedEntry<CScene2D>& e = scenes_.emplace_back();
    e.name = name;
    e.object = scene;
    e.refs = 1;
    // The scene gives its textures back before it is deleted. This runs when the last holder
    // releases the scene or when the cache is destroyed.
    e.destroy = [](CScene2D* s) {
        s->ReleaseTextures();
        delete s;
    };
    return scene;
}

namespace {

// A description made and loaded by its own class; null (and nothing kept) when the load fails. The
// loaders show their own message boxes; the cache shows none.
template <class T, class List>
T* LoadDescription(List& list, const char* name) {
    // T is named by the caller and List is deduced. T needs a Load(name) that answers nonzero or
    // true on success. The entry is added after the load, so a failure leaves the list untouched.
    auto* info = new T;
    if (!info->Load(name)) {
        delete info;
        return nullptr;
    }
    auto& e = list.emplace_back();
    e.name = name;
    e.object = info;
    e.refs = 1;
    e.destroy = [](T* p) { delete p; };
    return info;
}

}  // namespace

CParticleSystemInfo* CResourceCache::LoadParticleInfo(const char* name) {
    return LoadDescription<CParticleSystemInfo>(particles_, name);
}
CSpriteEmitterInfo* CResourceCache::LoadEmitterInfo(const char* name) {
    return LoadDescription<CSpriteEmitterInfo>(emitters_, name);
}
CBeamInfo* CResourceCache::LoadBeamInfo(const char* name) { return LoadDescription<CBeamInfo>(beams_, name); }

CResourceFile* CResourceCache::LoadFileEntry(const char* name) {
    uint32_t size = 0;
    void* data = g_hge->Resource_Load(name, &size);
    if (!data) return nullptr;
    // The buffer from Resource_Load is kept as it is, not copied. It therefore has to go back
    // through Resource_Free, and its data is valid only while the file is held.
    auto* file = new CResourceFile{data, size};
    Entry<CResourceFile>& e = files_.emplace_back();
    e.name = name;
    e.object = file;
    e.refs = 1;
    return file;
}

// The entry is filed under the list's name for the font, not under a path; tex and fnt are taken
// relative to the fonts folder.
CBitmapFont* CResourceCache::LoadFont(const char* name, const char* tex, const char* fnt, double scaleX,
                                      double scaleY) {
    auto* font = new CBitmapFont;
    const std::string glyphPath = std::string("fonts\\") + fnt;
    const std::string texturePath = std::string("fonts\\") + tex;
    if (!font->Load(glyphPath.c_str(), texturePath.c_str())) {
        delete font;
        return nullptr;
    }
    font->scaleX = scaleX;
    font->scaleY = scaleY;
    FontEntry& e = fonts_.emplace_back();
    e.name = name;
    e.object = font;
    e.refs = 1;  // the font list's own hold: fonts load only through it
    e.glyphPath = glyphPath;
    e.texturePath = texturePath;
    return font;
}

// The caller owns the text and frees it with std::free. Nothing is cached.
char* CResourceCache::LoadTextFile(const char* name) {
    if (!g_hge || !name) return nullptr;
    uint32_t size = 0;
    void* data = g_hge->Resource_Load(name, &size);
    if (!data) return nullptr;
    // One byte more for the terminator, which the callers' strlen needs. Widening to size_t before
    // adding keeps the largest 32-bit size from wrapping to 0 where size_t is wider.
    auto* text = static_cast<char*>(std::malloc(size_t(size) + 1));
    if (text) {
        std::memcpy(text, data, size);
        text[size] = '\0';
    }
    g_hge->Resource_Free(data);
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// Font list and texture packs
// ---------------------------------------------------------------------------------------------------------

bool CResourceCache::LoadFonts() {
    double scaleX = 1.0, scaleY = 1.0;
    CSettings::GetScreenScale(scaleX, scaleY);

    char* text = LoadTextFile(FontListName);
    if (!text) return false;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    if (!parsed) return false;

    // Occurrences of each name so far in this pass: the n-th element of a name stands for the n-th cached
    // font of that name, so a repeated name never changes the first font (the one GetFont finds).
    std::map<std::string, int> seen;
    for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "font") != 0) continue;
        const char* name = e->Attribute("name");
        const char* tex = e->Attribute("tex");
        const char* fnt = e->Attribute("fnt");
        if (!name || !tex || !fnt) return false;

        // A font already cached by an earlier pass keeps its texture; only its spacing is read again.
        CBitmapFont* font = nullptr;
        // nth counts down on entries of this name alone, as the name is tested first. For the
        // second "a" in the file nth is 1: the first cached "a" lowers it to 0, the next one
        // matches. If there is no next one, font stays null and a second "a" is loaded.
        int nth = seen[name]++;
        for (FontEntry& f : fonts_) {
            if (f.name == name && nth-- == 0) {
                font = f.object;
                break;
            }
        }
        if (!font) font = LoadFont(name, tex, fnt, scaleX, scaleY);
        if (!font) return false;

        int value = 0;
        if (IntAttribute(e, "marginw", value)) font->tracking = value;
        // A negative space advance would wrap to a huge unsigned one.
        if (IntAttribute(e, "spacew", value)) font->spaceAdvance = value < 0 ? 0u : uint32_t(value);
    }
    return true;
}

bool CResourceCache::LoadTexturePack(const char* xmlName) {
    char* text = LoadTextFile(xmlName);
    if (!text) return false;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    if (!parsed) return false;

    const TiXmlElement* packElement = doc.FirstChildElement();
    // The first top-level texpack element is the pack; further ones are not read.
    while (packElement && std::strcmp(packElement->Value(), "texpack") != 0) {
        packElement = packElement->NextSiblingElement();
    }
    if (!packElement) return false;
    const char* file = packElement->Attribute("file");
    if (!file) return false;

    // The image is loaded once: a second load of the pack, or a pack over an image already cached,
    // shares the cached texture.
    TextureEntry* image = FindTexture(file);
    if (!image) {
        const HTEXTURE tex = g_hge->Texture_Load(file, 0, false);
        if (!tex) return false;
        auto* whole = new CPicture;
        whole->InitFromTexture(tex);
        whole->width = g_hge->Texture_GetWidth(tex, true);
        whole->height = g_hge->Texture_GetHeight(tex, true);
        image = &textures_.emplace_back();
        image->name = file;
        image->object = whole;
        image->refs = 1;  // the pack's own hold
        image->ownsTexture = true;
    }
    CPicture* imagePicture = image->object;
    // The regions share this one texture handle and differ in their coordinates.
    const HTEXTURE tex = imagePicture->texture;
    // Two sizes are needed: texture coordinates are fractions of the texture as allocated, while
    // the regions must fit the image inside it.
    const int texW = g_hge->Texture_GetWidth(tex, false);
    const int texH = g_hge->Texture_GetHeight(tex, false);
    const int imgW = g_hge->Texture_GetWidth(tex, true);
    const int imgH = g_hge->Texture_GetHeight(tex, true);
    // Both sizes are divisors below.
    if (texW <= 0 || texH <= 0) return false;

    bool result = true;
    for (const TiXmlElement* r = packElement->FirstChildElement(); r; r = r->NextSiblingElement()) {
        if (std::strcmp(r->Value(), "texture") != 0) continue;
        const char* name = r->Attribute("name");
        int x = 0, y = 0, w = 0, h = 0;
        if (!name || !IntAttribute(r, "x", x) || !IntAttribute(r, "y", y) || !IntAttribute(r, "w", w) ||
            !IntAttribute(r, "h", h)) {
            result = false;
            continue;
        }
        // A region that does not lie inside its image would show neighbouring texture memory.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > imgW - w || y > imgH - h) {
            // A bad region makes the result false, but the remaining ones are still added. The
            // test subtracts w from imgW rather than adding it to x, so a huge x cannot overflow.
            // For an image 300 wide and w = 44 the largest x allowed is 256.
            result = false;
            continue;
        }
        // A name already cached is skipped without counting as a failure. Loading the same pack
        // again thus adds neither regions nor holds, and of two regions with one name the first
        // stays.
        if (FindTexture(name)) continue;

        auto* region = new CPicture;
        region->isPackRegion = 1;
        region->rotateAboutCentre = 1;
        region->packX = x;
        region->packY = y;
        region->width = w;
        region->height = h;
        // In a texture 512 wide, x = 256 and w = 44 give texLeft 0.5 and texRight 300 / 512, about
        // 0.586.
        region->texLeft = float(x) / float(texW);
        region->texTop = float(y) / float(texH);
        region->texRight = float(x + w) / float(texW);
        region->texBottom = float(y + h) / float(texH);
        region->texture = tex;

        TextureEntry& e = textures_.emplace_back();
        e.name = name;
        e.object = region;
        e.refs = 1;  // the pack's own hold
        // The handle belongs to the image's entry. Marking the region as an owner would free the
        // same texture more than once.
        e.ownsTexture = false;
        e.parent = imagePicture;
        // A freshly loaded image with three new regions ends at 4: the pack's hold and one for
        // each region. image is used here after the list has grown, so textures_ must be a
        // container that keeps its elements in place.
        ++image->refs;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Releasing
// ---------------------------------------------------------------------------------------------------------

CResourceCache::TextureEntry* CResourceCache::FindTextureByObject(const CPicture* picture) {
    for (TextureEntry& e : textures_) {
        if (e.object == picture) return &e;
    }
    return nullptr;
}

void CResourceCache::ReleaseTexture(CPicture* picture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->object != picture) continue;
        if (--it->refs > 0) return;
        // Copied now because the entry is erased before the parent is released. The parent's
        // release walks and may change the same list, so it has to come last, with no iterator in
        // use after it.
        CPicture* parent = it->parent;
        if (it->ownsTexture && g_hge) g_hge->Texture_Free(picture->texture);
        delete picture;
        textures_.erase(it);
        // A region held its image; the image goes only when its last region and holder are gone.
        if (parent) ReleaseTexture(parent);
        return;
    }
}

void CResourceCache::ReleaseScene(CScene2D* scene) { ReleaseOwned(scenes_, scene); }
void CResourceCache::ReleaseParticleInfo(CParticleSystemInfo* info) { ReleaseOwned(particles_, info); }
void CResourceCache::ReleaseEmitterInfo(CSpriteEmitterInfo* info) { ReleaseOwned(emitters_, info); }
void CResourceCache::ReleaseBeamInfo(CBeamInfo* info) { ReleaseOwned(beams_, info); }

void CResourceCache::ReleaseFile(CResourceFile* file) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (it->object != file) continue;
        if (--it->refs > 0) return;
        if (g_hge) g_hge->Resource_Free(file->data);
        delete file;
        files_.erase(it);
        return;
    }
}

void CResourceCache::ReleaseFont(CBitmapFont* font) {
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->object != font) continue;
        // The font list's own hold keeps the count at 1 when each GetFont is matched by one
        // ReleaseFont; one release too many would free the font.
        if (--it->refs > 0) return;
        font->Free();
        delete font;
        fonts_.erase(it);
        return;
    }
}

// Needed after a change of the screen scale, because LoadFonts sets the scale only on fonts it
// newly loads.
void CResourceCache::RescaleFonts() {
    double scaleX = 1.0, scaleY = 1.0;
    CSettings::GetScreenScale(scaleX, scaleY);
    for (FontEntry& e : fonts_) {
        e.object->scaleX = scaleX;
        e.object->scaleY = scaleY;
    }
}

// Frees what is left without regard to counts. Where g_hge is already null, the engine's buffers
// and textures are not touched and only the objects are deleted.
CResourceCache::~CResourceCache() {
    for (auto& e : files_) {
        if (g_hge) g_hge->Resource_Free(e.object->data);
        delete e.object;
    }
    files_.clear();
    for (auto& e : textures_) {
        // Regions share their image's texture, so ownsTexture makes sure each handle is freed
        // once, in whatever order image and regions stand.
        if (e.ownsTexture && g_hge) g_hge->Texture_Free(e.object->texture);
        delete e.object;
    }
    textures_.clear();
    for (auto& e : fonts_) {
        e.object->Free();
        delete e.object;
    }
    fonts_.clear();
    ClearOwned(particles_);
    ClearOwned(emitters_);
    ClearOwned(beams_);
    // The scenes' destroy function calls ReleaseTextures. textures_ is empty by now, so a
    // ReleaseTexture call reaching this cache finds no entry and does nothing.
    ClearOwned(scenes_);
}
