// PictureSetEffects.h: what a picture set asks of the animated scenes and the particle and beam effects.
//
// The set keeps its Scn, Ps and Psb objects as plain pointers and reaches them only through these calls,
// so the item code stays the same for every kind and the loader creates effects in one place. Every call
// takes a null object and does nothing with it.
#pragma once

class CScenePlayer;
class CParticleSystem;
class CBeamSystem;

namespace PictureSetFx {

// A player for the named scene (held from the cache), or null when the scene does not load.
CScenePlayer* CreateScenePlayer(const char* sceneName);
// fps 0 keeps the player's own rate.
void InitScenePlayer(CScenePlayer* player, double fps);
void SetSceneLoop(CScenePlayer* player, bool loop);
void UpdateScene(CScenePlayer* player, double dt);
void RenderScene(CScenePlayer* player, double alpha, double x, double y, double angle, double scale);
// Hands the player's scene back to the cache and deletes the player.
void DeleteScenePlayer(CScenePlayer* player);

// A system bound to the named description (held from the cache) and placed at (x, y) with its
// particles, or null when the description does not load.
CParticleSystem* CreateParticles(const char* infoName, double x, double y);
void UpdateParticles(CParticleSystem* system, double dt);
// Moves the system, its live particles along, and draws it.
void RenderParticles(CParticleSystem* system, double x, double y, double alpha);
void FireParticles(CParticleSystem* system);
// Live particles finish.
void StopParticles(CParticleSystem* system);
// releaseInfo: the description came from the cache for this system and goes back with it.
void DeleteParticles(CParticleSystem* system, bool releaseInfo);

CBeamSystem* CreateBeam(const char* infoName, double x, double y);
void UpdateBeam(CBeamSystem* system, double dt);
void RenderBeam(CBeamSystem* system, double x, double y, double alpha);
void FireBeam(CBeamSystem* system);
void StopBeam(CBeamSystem* system);
void DeleteBeam(CBeamSystem* system, bool releaseInfo);

}  // namespace PictureSetFx
