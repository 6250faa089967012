// PictureSetEffects.cpp: the picture set's calls into the scenes and effects.
//
// What the set creates it holds from the cache (a scene, a particle or beam description) and hands back
// when the object goes, so a closed dialog leaves nothing behind in the cache.
#include "gui/PictureSetEffects.h"

#include "media/BeamSystem.h"
#include "media/ParticleSystem.h"
#include "media/ScenePlayer.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace PictureSetFx {

// A null name, a missing cache and a scene that does not load all end in null, before a player is
// allocated.
CScenePlayer* CreateScenePlayer(const char* sceneName) {
    CScene2D* scene = sceneName && g_resources ? g_resources->GetScene(sceneName) : nullptr;
    if (!scene) return nullptr;
    auto* player = new CScenePlayer;
    // The player carries the scene so that DeleteScenePlayer can find it and give it back.
    player->scene = scene;
    return player;
}

// Only 0 is held back here; a negative rate is passed on to the player.
void InitScenePlayer(CScenePlayer* player, double fps) {
    if (player && fps != 0) player->Init(fps);
}

void SetSceneLoop(CScenePlayer* player, bool loop) {
    if (player) player->SetLoop(loop);
}

void UpdateScene(CScenePlayer* player, double dt) {
    if (player) player->Update(dt);
}

// Alpha comes first here, whereas the particle and beam calls take it last.
void RenderScene(CScenePlayer* player, double alpha, double x, double y, double angle, double scale) {
    if (player) player->Render(alpha, x, y, angle, scale);
}

void DeleteScenePlayer(CScenePlayer* player) {
    if (!player) return;
    // The scene pointer is read from the player, so it has to go back before the player is
    // deleted.
    if (player->scene && g_resources) g_resources->ReleaseScene(player->scene);
    delete player;
}

// The description is bound before the system is moved. The caller gets the system and must end it
// with DeleteParticles, passing true for releaseInfo, or the cache keeps counting a holder.
CParticleSystem* CreateParticles(const char* infoName, double x, double y) {
    CParticleSystemInfo* info = infoName && g_resources ? g_resources->GetParticleInfo(infoName) : nullptr;
    if (!info) return nullptr;
    auto* system = new CParticleSystem;
    system->Init(info);
    system->MoveTo(float(x), float(y), true);
    return system;
}

void UpdateParticles(CParticleSystem* system, double dt) {
    if (system) system->Update(float(dt));
}

void RenderParticles(CParticleSystem* system, double x, double y, double alpha) {
    if (!system) return;
    // The position is given anew at each drawing, so the effect follows an item that is moving.
    system->MoveTo(float(x), float(y), true);
    system->Render(alpha);
}

void FireParticles(CParticleSystem* system) {
    if (system) system->Fire();
}

void StopParticles(CParticleSystem* system) {
    if (system) system->Stop(false);
}

// The description's address is read while the system still exists, and released after the system
// is gone, so the system does not outlive what it reads. Pass false for a system whose description
// was not taken from the cache on its behalf.
void DeleteParticles(CParticleSystem* system, bool releaseInfo) {
    if (!system) return;
    // The cache matches descriptions by address; the system only reads its own.
    auto* info = const_cast<CParticleSystemInfo*>(system->Info());
    delete system;
    if (releaseInfo && info && g_resources) g_resources->ReleaseParticleInfo(info);
}

// Works like CreateParticles, except that a beam is placed by writing its origin directly.
CBeamSystem* CreateBeam(const char* infoName, double x, double y) {
    CBeamInfo* info = infoName && g_resources ? g_resources->GetBeamInfo(infoName) : nullptr;
    if (!info) return nullptr;
    auto* system = new CBeamSystem;
    system->SetInfo(info);
    system->originX = float(x);
    system->originY = float(y);
    return system;
}

void UpdateBeam(CBeamSystem* system, double dt) {
    if (system) system->Update(float(dt));
}

void RenderBeam(CBeamSystem* system, double x, double y, double alpha) {
    if (!system) return;
    // The origin must be set before drawing; it moves the beam along with its item.
    system->originX = float(x);
    system->originY = float(y);
    system->Render(alpha);
}

void FireBeam(CBeamSystem* system) {
    if (system) system->Fire();
}

void StopBeam(CBeamSystem* system) {
    if (system) system->Stop(false);
}

// Keeps the order of DeleteParticles: read the description, delete the system, then release.
void DeleteBeam(CBeamSystem* system, bool releaseInfo) {
    if (!system) return;
    auto* info = const_cast<CBeamInfo*>(system->Info());
    delete system;
    if (releaseInfo && info && g_resources) g_resources->ReleaseBeamInfo(info);
}

}  // namespace PictureSetFx
