// M3Effect.h: the particle effects that pieces and cells start, behind one small face.
//
// Pieces own their effects through this class so that the rules never depend on how an effect is drawn.
// An effect is only made from a loaded description: without one there is nothing to run, M3_StartEffect
// returns null and the piece goes on as if the effect had already died out.
// The sprite particle system plugs in here (Update, Render, IsDead, Stop and MoveTo forward to it); until
// it does, an effect made from a description reports itself dead on its first update.
#pragma once

class CParticleSystemInfo;

class CM3Effect {
public:
    explicit CM3Effect(CParticleSystemInfo* info) : info_(info) {}
    void FireAt(float x, float y) {
        x_ = x;
        y_ = y;
        running_ = true;
    }
    void Update(double) { running_ = false; }
    void Render(double) const {}
    bool IsDead() const { return !running_; }
    void Stop() { running_ = false; }
    void MoveTo(float x, float y) {
        x_ = x;
        y_ = y;
    }
    float X() const { return x_; }
    float Y() const { return y_; }

private:
    CParticleSystemInfo* info_;
    float x_ = 0, y_ = 0;
    bool running_ = false;
};

// A new effect of the level's description `name`, fired at (x, y); null when the description is missing.
CM3Effect* M3_StartEffect(const char* name, float x, float y);
// Deletes and nulls.
void M3_DeleteEffect(CM3Effect*& effect);
// Updates; deletes and nulls once dead.
void M3_UpdateEffect(CM3Effect*& effect, double dt);
