// PictureSetEffects.cpp: the picture set's calls into the scenes and effects.
//
// The particle and beam systems are not part of the build yet: until they are, nothing is created for
// them, so Ps and Psb elements are skipped as missing resources are.
#include "gui/PictureSetEffects.h"

#include "media/ScenePlayer.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace PictureSetFx {

CScenePlayer* CreateScenePlayer(const char* sceneName) {
    CScene2D* scene = sceneName && g_resources ? g_resources->GetScene(sceneName) : nullptr;
    if (!scene) return nullptr;
    auto* player = new CScenePlayer;
    player->scene = scene;
    return player;
}

void InitScenePlayer(CScenePlayer* player, double fps) {
    if (player && fps != 0) player->Init(fps);
}

void SetSceneLoop(CScenePlayer* player, bool loop) {
    if (player) player->SetLoop(loop);
}

void UpdateScene(CScenePlayer* player, double dt) {
    if (player) player->Update(dt);
}

void RenderScene(CScenePlayer* player, double alpha, double x, double y, double angle, double scale) {
    if (player) player->Render(alpha, x, y, angle, scale);
}

void DeleteScenePlayer(CScenePlayer* player) {
    if (!player) return;
    if (player->scene && g_resources) g_resources->ReleaseScene(player->scene);
    delete player;
}

CParticleSystem* CreateParticles(const char*, double, double) { return nullptr; }
void UpdateParticles(CParticleSystem*, double) {}
void RenderParticles(CParticleSystem*, double, double, double) {}
void FireParticles(CParticleSystem*) {}
void StopParticles(CParticleSystem*) {}
void DeleteParticles(CParticleSystem*) {}

CBeamSystem* CreateBeam(const char*, double, double) { return nullptr; }
void UpdateBeam(CBeamSystem*, double) {}
void RenderBeam(CBeamSystem*, double, double, double) {}
void FireBeam(CBeamSystem*) {}
void StopBeam(CBeamSystem*) {}
void DeleteBeam(CBeamSystem*) {}

}  // namespace PictureSetFx
