// EffectTestSupport.h: the effects' tests on the real engine over the recording renderer, with a resource
// cache over loose files of a temporary program folder, and a scripted generator for the effects' draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "media/EffectSupport.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/RecordedDrawing.h"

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
        savedCache_ = g_resources;
        g_resources = &cache;
    }
    ~CEffectTest() override { g_resources = savedCache_; }

    void WriteTexture(const std::string& name, int w, int h) { drawing.AddImage(name, w, h); }
    void WriteFile(const std::string& name, const std::string& text) { drawing.AddFile(name, text); }
    // The quads drawn by `draw`.
    template <class F>
    std::vector<RecordedQuad> Drawn(F draw) {
        drawing.ClearQuads();
        draw();
        return drawing.Quads();
    }

    CRecordedDrawing drawing;
    CResourceCache cache;

private:
    CResourceCache* savedCache_ = nullptr;
};
