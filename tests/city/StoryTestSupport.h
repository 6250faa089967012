// StoryTestSupport.h: what the ghost and scenario tests share.
#pragma once

// A short burst of particles (the demo's own description).
inline const char* const BurstPsi =
    "<ps Tex=\"particles\\p.png\" BlendMode=\"0\" ParticleHotX=\"16\" ParticleHotY=\"16\" ParticleWidth=\"32\" ParticleHeight=\"32\" "
    "nEmission=\"1600\" bRelative=\"0\" Lifetime=\"0.15\" ParticleLifeMin=\"0.45\" ParticleLifeMax=\"0.9\" "
    "Direction=\"0\" Spread=\"6.2832\" SpeedMin=\"120\" SpeedMax=\"340\" GravityMin=\"220\" GravityMax=\"320\" "
    "RadialAccelMin=\"-160\" RadialAccelMax=\"-60\" TangentialAccelMin=\"-30\" TangentialAccelMax=\"30\" "
    "OriginXAmplitude=\"4\" OriginYAmplitude=\"4\" InitialDistMin=\"4\" InitialDistMax=\"12\" FadeOut=\"0.3\" "
    "SizeStart=\"1.0\" SizeEnd=\"0.25\" SizeVar=\"0.5\" SpinStart=\"0\" SpinEnd=\"0\" SpinVar=\"0\" "
    "ColorStartR=\"1\" ColorStartG=\"0.92\" ColorStartB=\"0.55\" ColorStartA=\"1\" "
    "ColorEndR=\"1\" ColorEndG=\"0.35\" ColorEndB=\"0.1\" ColorEndA=\"0\" ColorVar=\"0.3\" AlphaVar=\"0\" /> ";
