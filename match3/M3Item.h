// M3Item.h: the pieces of a match-3 board: the base CM3Item with the motion every piece shares (swap,
// fall, landing bounce) and the piece classes.
//
// A piece is owned by exactly one place: a cell's item, a cell's incoming piece, or the level's dying
// list (CM3::CheckPieceOwnership verifies it in debug builds). Pieces reach their level through g_m3.
#pragma once

#include "match3/M3Types.h"

class CParticleSystem;
class CFlyingObject;
class CBeamSystem;
using CM3Effect = CParticleSystem;

class CM3Item {
public:
    CM3Item() = default;
    virtual ~CM3Item() = default;
    CM3Item(const CM3Item&) = delete;
    CM3Item& operator=(const CM3Item&) = delete;

    // The shared motion; every piece class calls it from its own update.
    virtual void Update(double dt);
    virtual void Render(int) {}
    virtual void Remove() {}
    // The cell centre with integer halves, where effects start.
    void CellCentre(float& cx, float& cy) const;

    int kind = 0;
    double x = 0, y = 0;
    int col = 0, row = 0;
    int targetCol = 0, targetRow = 0;
    double swapProgress = 0;
    bool returning = false, swapping = false, swapValid = false;
    bool hit = false, movedByPlayer = false;
    double hitTimer = 0;
    bool deleteNow = false, dying = false;
    bool falling = false;
    double fallProgress = 0;
    bool arrived = false, spawned = false;
    double fallSpeed = 6.0;
    bool diagonalStarted = true;
    bool dropIn = false;
    double dropInTime = 0;

protected:
    // Appended to the level's dying list, `dying` set: the common first step of every removal.
    void MoveToDyingList();
    // The cover alpha (boxes, stones, leaves): appear fade, fly-out and the board's alpha.
    double CoverAlpha(bool appearing, double appearTime) const;
    // A picture centred on the cell at (x, y).
    void DrawCentred(const CPicture* picture, double alpha, double dx = 0, double dy = 0) const;

private:
    void FinishSwap();
};

void DeleteItem(CM3Item* item);

class CM3StandartItem : public CM3Item {
public:
    CM3StandartItem();
    ~CM3StandartItem() override;
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    void ClearStoned();
    void StartWobble();

    bool chained = false;
    double chainTime = 0;
    double spinAngle = 0, spinRate = 0;
    double gravity = 0, maxFallSpeed = 0;
    double fadeDuration = 0, fadeDelay = 0;
    double velocityX = 0, velocityY = 0;
    double dyingTime = 0;
    int colour = -1;
    int savedColour = -1;
    bool stoned = false;
    double crustTime = 0, crustDelay = 0;
    CM3Effect* crustEffect = nullptr;
    bool crustEffectFired = false, crustComplete = false;
    double crustAlpha = 0;
    int bonusType = 0;
    bool flyingIn = false;
    double flyInProgress = 0;
    CFlyingObject* flyInPath = nullptr;
    double flyInSpin = 0;
    bool flyingOut = false;
    double flyOutProgress = 0;
    CFlyingObject* flyOutPath = nullptr;  // made by the level flow when the level ends
    double flyOutSpin = 0;
    bool wobbling = false;
    double wobbleTime = 0;
    double wobbleRateX = 0, wobbleRateY = 0;
    bool swappedWithKey = false;
    bool swappedWithHalfCoin = false;
};

// A box or a stone: a solid piece that fades in on its cell and, removed, bursts in an effect of its own;
// it goes once the burst is over.
class CM3SolidItem : public CM3Item {
public:
    ~CM3SolidItem() override;
    void Update(double dt) override;

    int look = 0;
    CM3Effect* explosion = nullptr;
    bool appearing = true;
    double appearTime = 0;

protected:
    // Starts the burst at the cell's centre.
    void Burst(const char* effect);
    // Draws the burst while it runs, in place of the piece; false when there is none.
    bool RenderBurst() const;
};

class CM3BoxItem : public CM3SolidItem {
public:
    CM3BoxItem();
    void Render(int layer) override;
    void Remove() override;
};

class CM3StoneItem : public CM3SolidItem {
public:
    CM3StoneItem();
    void Render(int layer) override;
    void Remove() override;

    int subtype = 0;  // 1 fixed, 2 loose
};

class CM3LeafItem : public CM3Item {
public:
    CM3LeafItem();
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;

    int look = 0;
    bool appearing = true;
    double appearTime = 0;
};

class CM3CoinItem : public CM3Item {
public:
    CM3CoinItem();
    ~CM3CoinItem() override;
    void SetState(int s);
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    // The coin becomes plain: state 1, no animation, first frame.
    void BecomePlain();
    // A one-cell or longer slide of a half coin toward `toCol` (reserves the cells between).
    void StartSlide(int toCol);

    bool appearing = true;
    double appearTime = 0;
    bool animating = false;
    bool shaking = false;
    double shakeTime = 0, shakeStep = 0;
    double shakeX = 0, shakeY = 0;
    int frame = 0;
    double frameTime = 0;
    double idleTime = 0, idlePeriod = 0;
    double gravity = 0, maxFallSpeed = 0, fadeDuration = 0, fadeDelay = 0, velocityX = 0, velocityY = 0,
           dyingTime = 0;
    CM3Effect* trail = nullptr;
    CM3Effect* trail2 = nullptr;
    bool filling = false;
    double fillTime = 0;
    CM3Effect* fillEffects[2] = {nullptr, nullptr};
    bool sliding = false;
    double slideTime = 0, slideDuration = 0;
    CM3Effect* frostEffect = nullptr;
    int state = 1;
    bool uncoverPending = false;
    CM3Effect* glow = nullptr;

private:
    void SlideStep(double dt);
};

class CM3KeyItem : public CM3Item {
public:
    CM3KeyItem();
    ~CM3KeyItem() override;
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    void StartSlide(int toCol, bool toCoin);

    CBeamSystem* beam = nullptr;  // "particles\key.psb", fired at construction
    double pulseTime = 0;
    bool sliding = false;
    double slideTime = 0, slideDuration = 0;
    bool slideToCoin = false;
    double slideAlpha = 1.0;
    bool appearing = true;
    double appearTime = 0;

private:
    void SlideStep(double dt);
};

class CM3KapljaItem : public CM3Item {
public:
    CM3KapljaItem();
    ~CM3KapljaItem() override;
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;

    // The idle scene ("graph\m3\drop_idle.scn") plugs in here with the scene player; the drop's own
    // picture stands in for it.
    CM3Effect* shine[2] = {nullptr, nullptr};
    bool appearing = true;
    double appearTime = 0;
    bool sinking = false;
    double sinkProgress = 0;
};

// Bonuses are in M3Bonus.h, bomb buttons in M3BombButton.h, cannons in M3Cannon.h.

// A torch (M3Fire.cpp): it stands still, is never picked, matched or blasted, and lights matched cells
// beside it; all torches of a level go out together once no coin is frozen.
class CM3FireSourceItem : public CM3Item {
public:
    CM3FireSourceItem() { kind = M3K_FIRESOURCE; }
    ~CM3FireSourceItem() override;
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;

    bool fadingIn = true;
    double fadeInTime = 0;
    CM3Effect* flame = nullptr;
};
