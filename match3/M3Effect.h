// M3Effect.h: the particle effects that pieces and cells start, made one way.
//
// Every effect of a level is a sprite particle system bound to one of the level's descriptions and fired
// at a point. Without a loaded description there is nothing to run: M3_StartEffect returns null and the
// piece goes on as if the effect had already died out (so a box without its explosion still leaves the
// dying list).
#pragma once

#include "media/ParticleSystem.h"

using CM3Effect = CParticleSystem;

// A new effect of the level's description `name`, fired at (x, y); null when the description is missing.
CM3Effect* M3_StartEffect(const char* name, float x, float y);
// A new effect bound to the description, not yet fired; null when the description is missing.
CM3Effect* M3_BindEffect(const char* name);
// Deletes and nulls.
void M3_DeleteEffect(CM3Effect*& effect);
// Updates; deletes and nulls once dead.
void M3_UpdateEffect(CM3Effect*& effect, double dt);
