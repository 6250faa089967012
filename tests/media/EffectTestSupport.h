// EffectTestSupport.h: the real engine on the recording renderer, with a resource cache over loose files
// of a temporary program folder, and a scripted generator for the effects' random draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHooks.h"
#include "media/EffectSupport.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

// Every draw returns min + fraction x (max - min), unless a value is queued; each range asked is kept.
struct CScriptedRandom {
    static CScriptedRandom*& Current() {
        static CScriptedRandom* current = nullptr;
        return current;
    }
    static float Draw(float min, float max) {
        CScriptedRandom& s = *Current();
        s.asked.emplace_back(min, max);
        if (!s.queued.empty()) {
            const float v = s.queued.front();
            s.queued.erase(s.queued.begin());
            return v;
        }
        return min + s.fraction * (max - min);
    }
    CScriptedRandom() {
        Current() = this;
        SetEffectRandomForTests(&Draw);
    }
    ~CScriptedRandom() {
        SetEffectRandomForTests(nullptr);
        Current() = nullptr;
    }
    float fraction = 0.0f;
    std::vector<float> queued;
    std::vector<std::pair<float, float>> asked;
};

class CEffectTest : public ::testing::Test {
protected:
    CEffectTest() {
        savedPack_ = g_packRead;
        g_packRead = nullptr;
        EXPECT_TRUE(engine.Start());
        engine.hge->appFolder = folders.program.Path();
        savedHge_ = g_hge;
        g_hge = engine.hge;
        savedCache_ = g_resources;
        g_resources = &cache;
    }
    ~CEffectTest() override {
        g_resources = savedCache_;
        g_hge = savedHge_;
        g_packRead = savedPack_;
    }

    // A png of one colour under the program folder; name uses the game's backslashes.
    void WriteTexture(const std::string& name, int w, int h, uint32_t argb = 0xFFFFFFFF);
    void WriteFile(const std::string& name, const std::string& text);
    // The quads drawn by `draw`, inside one scene.
    template <class F>
    std::vector<RecordedQuad> Drawn(F draw) {
        engine.renderer.draws.clear();
        engine.hge->Gfx_BeginScene(0);
        draw();
        engine.hge->Gfx_EndScene();
        return engine.Quads();
    }

    CScopedGameFolders folders;
    CRecordingGraphics engine;
    CResourceCache cache;

private:
    PackReadHook savedPack_ = nullptr;
    HGE* savedHge_ = nullptr;
    CResourceCache* savedCache_ = nullptr;
};
