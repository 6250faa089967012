// SceneTestSupport.h: scenes for tests: a texture manager that counts, and files from the scene writer.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/hge.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "tools/mkdemo/SceneFile.h"

// What a CCountingTextures did; outlives the scene that owns the manager.
struct TextureLedger {
    std::set<std::string> missing;  // names that have no picture
    std::vector<std::string> asked;
    int released = 0;
    int live = 0;
};

// Pictures of 8 x 8 textures whose rectangle is the texture's right half, so remapped uvs show.
class CCountingTextures final : public CScene::CTextureManager {
public:
    CCountingTextures(HGE* hge, TextureLedger* ledger) : hge_(hge), ledger_(ledger) {}
    CPicture* GetTexture(const char* name) override {
        ledger_->asked.push_back(name);
        if (ledger_->missing.count(name)) return nullptr;
        auto* p = new CPicture;
        p->texture = hge_->Texture_Create(8, 8);
        p->texLeft = 0.5f;
        p->texRight = 1.0f;
        p->texTop = 0.0f;
        p->texBottom = 0.5f;
        ++ledger_->live;
        return p;
    }
    void ReleaseTexture(CPicture* picture) override {
        ++ledger_->released;
        --ledger_->live;
        hge_->Texture_Free(picture->texture);
        delete picture;
    }

private:
    HGE* hge_;
    TextureLedger* ledger_;
};

inline std::unique_ptr<CScene2D> CountingScene(HGE* hge, TextureLedger* ledger) {
    return std::make_unique<CScene2D>(std::make_unique<CCountingTextures>(hge, ledger));
}

// One quad, one material of one key with the texture "q.png", one track of one frame: 361 bytes.
inline SceneFile MinimalScene() {
    SceneFile s;
    s.materials = {{{1.0}, "q.png"}};
    s.meshes = {SceneQuad(100, 100)};
    s.tracks = {{{SceneIdentity()}, 0}};
    return s;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
