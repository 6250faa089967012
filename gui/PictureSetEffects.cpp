// PictureSetEffects.cpp: the picture set's calls into the scenes and effects.
//
// The scene player and the particle and beam systems are not part of the build yet: until they are,
// nothing is created, so Scn, Ps and Psb elements are skipped as missing resources are.
#include "gui/PictureSetEffects.h"

namespace PictureSetFx {

CScenePlayer* CreateScenePlayer(const char*) { return nullptr; }
void InitScenePlayer(CScenePlayer*, double) {}
void SetSceneLoop(CScenePlayer*, bool) {}
void UpdateScene(CScenePlayer*, double) {}
void RenderScene(CScenePlayer*, double, double, double, double, double) {}
void DeleteScenePlayer(CScenePlayer*) {}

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
