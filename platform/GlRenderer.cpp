// GlRenderer.cpp: the blend-mode and filter rules shared by both renderers, and the test hook.
#include "platform/GlRenderer.h"

namespace plat {

namespace {
IGlRenderer* g_rendererOverride = nullptr;
}  // namespace

GlBlendState GlBlendFromBits(int bits) {
    GlBlendState state;
    state.src = GlBlendFactor::SrcAlpha;
    state.dst = (bits & 2) ? GlBlendFactor::InvSrcAlpha : GlBlendFactor::One;
    state.depthWrite = (bits & 4) != 0;
    state.stage = GlStage{};  // texture colour times vertex colour, alphas multiplied
    // The vertex-colour bit is applied first, so colour add wins when both are set.
    if (bits & 8) state.stage.colorOp = GlStageOp::SelectArg2;
    if (bits & 1) state.stage.colorOp = GlStageOp::Add;
    return state;
}

int GlAnisotropyFor(bool linearWanted, int deviceMaxAnisotropy) {
    if (linearWanted) return 0;
    if (deviceMaxAnisotropy >= 4) return 4;
    if (deviceMaxAnisotropy >= 2) return 2;
    return 0;
}

void SetGlRendererForTests(IGlRenderer* renderer) { g_rendererOverride = renderer; }
IGlRenderer* GlRendererForTests() { return g_rendererOverride; }

}  // namespace plat
