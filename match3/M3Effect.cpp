/*
 * Builds particle effects from the level's loaded descriptions and hands each one to the caller,
 * who owns it; the delete and update helpers take the caller's pointer by reference, so a finished
 * effect leaves null behind.
 */
#include "match3/M3Effect.h"

#include "match3/M3.h"

CM3Effect* M3_BindEffect(const char* name) {
    CParticleSystemInfo* info = g_m3 ? g_m3->ParticleInfo(name) : nullptr;
    if (!info) return nullptr;
    auto* effect = new CM3Effect;
    if (!effect->Init(info)) {
        delete effect;
        return nullptr;
    }
    return effect;
}

CM3Effect* M3_StartEffect(const char* name, float x, float y) {
    CM3Effect* effect = M3_BindEffect(name);
    if (effect) effect->FireAt(x, y);
    return effect;
}

void M3_DeleteEffect(CM3Effect*& effect) {
    delete effect;
    effect = nullptr;
}

void M3_UpdateEffect(CM3Effect*& effect, double dt) {
    if (!effect) return;
    effect->Update(float(dt));
    if (effect->IsDead()) M3_DeleteEffect(effect);
}
