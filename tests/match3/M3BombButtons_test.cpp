// Bomb buttons and their markers on fixture boards: which markers fade and which buttons launch, the ice
// bomb's freeze, the bomb's flight from launch to blast whatever its effect does, the blast itself, and
// the reminder pulse.
#include <algorithm>
#include <cmath>

#include "match3/M3BombButton.h"
#include "match3/M3Bonus.h"
#include "match3/M3TestSupport.h"
#include "media/FlyingObject.h"
#include "media/TrailEffect.h"
#include "support/RecordedDrawing.h"

namespace {

class M3BombButtons : public CM3Fixture {
protected:
    CM3BombBombButtonItem* Button(CM3& m, int col, int row, int variant) {
        auto* b = Put(m, col, row, new CM3BombBombButtonItem);
        b->variant = variant;
        b->appearing = false;
        return b;
    }
    static int Bombs(const CM3& m) {
        int n = 0;
        for (const CM3Projectile* p : m.projectiles) n += p->trail ? 1 : 0;
        return n;
    }
};

// The same boards with effect descriptions: the engine over the recording renderer gives the
// particles a picture to draw.
class M3BombEffects : public M3BombButtons {
protected:
    M3BombEffects() { drawing.AddImage("fx.png", 4, 4); }
    ~M3BombEffects() override { level_.reset(); }
    // A sprite effect description: `lifetime` -1 lasts until stopped, a positive one bursts once.
    void WriteEffect(const std::string& name, double lifetime) {
        drawing.AddFile("particles\\" + name,
              "<ps Tex=\"fx.png\" BlendMode=\"0\" ParticleHotX=\"8\" ParticleHotY=\"8\" ParticleWidth=\"16\" "
              "ParticleHeight=\"16\" nEmission=\"50\" Lifetime=\"" + std::to_string(lifetime) + "\" ParticleLifeMin=\"0.1\" "
              "ParticleLifeMax=\"0.2\" Direction=\"0\" Spread=\"6.28\" bRelative=\"0\" SpeedMin=\"1\" SpeedMax=\"2\" "
              "GravityMin=\"0\" GravityMax=\"0\" RadialAccelMin=\"0\" RadialAccelMax=\"0\" TangentialAccelMin=\"0\" "
              "TangentialAccelMax=\"0\" SizeStart=\"1\" SizeEnd=\"1\" SizeVar=\"0\" SpinStart=\"0\" SpinEnd=\"0\" "
              "SpinVar=\"0\" ColorStartR=\"1\" ColorStartG=\"1\" ColorStartB=\"1\" ColorStartA=\"1\" ColorEndR=\"1\" "
              "ColorEndG=\"1\" ColorEndB=\"1\" ColorEndA=\"0\" ColorVar=\"0\" AlphaVar=\"0\" />");
    }

    CRecordedDrawing drawing;
};

const std::vector<std::string> Plain9x5 = {"012012012", "120120120", "201201201", "012012012", "120120120"};

}  // namespace

TEST_F(M3BombEffects, AFiredMarkerFadesEveryMarkerOfItsVariantAndLaunchesOneBombPerButton) {
    WriteEffect("button1-clear-1.psi", 0.1);
    WriteEffect("button1-clear-2.psi", 0.1);
    CM3& m = BareLevel(3);
    m.LoadGraphics();
    Board(m, Plain9x5);
    m.At(1, 1)->PlaceMarker(1);
    m.At(6, 3)->PlaceMarker(1);
    m.At(4, 0)->PlaceMarker(2);
    CM3BombBombButtonItem* orange = Button(m, 7, 1, 1);
    Button(m, 2, 4, 2);

    m.At(1, 1)->FireBombTarget();
    for (auto [c, r] : {std::pair{1, 1}, std::pair{6, 3}}) {
        EXPECT_TRUE(m.At(c, r)->markerFading);
        EXPECT_EQ(m.At(c, r)->markerFade, 1.0);
        EXPECT_NE(m.At(c, r)->markerClear[0], nullptr);
        EXPECT_NE(m.At(c, r)->markerClear[1], nullptr);
    }
    EXPECT_FALSE(m.At(4, 0)->markerFading);  // the other variant stays
    ASSERT_EQ(m.projectiles.size(), 1u);
    const CM3Projectile* bomb = m.projectiles.front();
    EXPECT_EQ(bomb->projectileType, 11);
    EXPECT_EQ(bomb->column, orange->col);
    EXPECT_EQ(bomb->row, orange->row);
    ASSERT_NE(bomb->trail, nullptr);
    // The bomb flies from the fired cell's centre to the button's.
    EXPECT_EQ(bomb->trail->x[0], m.At(1, 1)->x + 32);
    EXPECT_EQ(bomb->trail->y[3], orange->y + 32);

    // Firing the second marker while that bomb flies launches nothing more.
    m.At(6, 3)->FireBombTarget();
    EXPECT_EQ(m.projectiles.size(), 1u);
    // The marker is gone a second after it was fired.
    for (int f = 0; f < 61; ++f) m.At(1, 1)->UpdateMarker(1.0 / 60);
    EXPECT_FALSE(m.At(1, 1)->bombTarget);
}

TEST_F(M3BombButtons, AButtonOnItsOwnFiredMarkerLaunchesNoBomb) {
    CM3& m = BareLevel(3);
    Board(m, Plain9x5);
    Button(m, 3, 2, 1);
    m.At(3, 2)->PlaceMarker(1);
    m.At(3, 2)->FireBombTarget();
    EXPECT_TRUE(m.projectiles.empty());
    EXPECT_TRUE(m.At(3, 2)->markerFading);
}

TEST_F(M3BombButtons, TheFirstOrangeBombOfLevelTwentyEndsItsReminder) {
    CM3& m = BareLevel(3);
    Board(m, Plain9x5);
    m.levelIndex = 20;
    m.level20HintState = 1;
    m.At(0, 0)->PlaceMarker(1);
    m.At(0, 0)->FireBombTarget();
    EXPECT_EQ(m.level20HintState, 2);
}

TEST_F(M3BombButtons, AnIceBombFreezesItsPlusButNeitherIceNorAButton) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120", "201"});
    CM3Cell& bomb = *m.At(1, 0);
    bomb.PlaceMarker(3);
    m.At(0, 0)->iced = true;          // already iced: left as it is
    Button(m, 2, 0, 1);               // a bomb button: skipped
    bomb.attrs[M3A_BottomWall] = 1;   // walls do not matter
    bomb.FireBombTarget();
    EXPECT_TRUE(bomb.markerFading);
    EXPECT_TRUE(bomb.iceForming);
    EXPECT_EQ(bomb.iceFormTime, 1.0);
    EXPECT_TRUE(m.At(1, 1)->iceForming);
    EXPECT_FALSE(m.At(0, 0)->iceForming);
    EXPECT_TRUE(m.At(0, 0)->iced);
    EXPECT_FALSE(m.At(2, 0)->iceForming);
    EXPECT_FALSE(m.At(0, 1)->iceForming);  // diagonal
    EXPECT_TRUE(m.projectiles.empty());
    // The ice sets at the next steps of the cells.
    for (int f = 0; f < 3; ++f) m.Update(1.0 / 60);
    EXPECT_TRUE(bomb.iced);
    EXPECT_TRUE(m.At(1, 1)->iced);
}

// A bomb is done only once it has gone off and its effect is gone: whether the flight effect lasts,
// dies on the way or is missing, the button explodes.
TEST_F(M3BombEffects, EveryBombGoesOffBeforeItsFlightEnds) {
    struct Case {
        const char* name;
        double lifetime;  // 0: no description
    };
    for (const Case& k : {Case{"lasting effect", -1}, Case{"effect that dies on the way", 0.02}, Case{"missing effect", 0}}) {
        SCOPED_TRACE(k.name);
        if (k.lifetime != 0) WriteEffect("bomb1-flight.psi", k.lifetime);
        else drawing.RemoveFile("particles\\bomb1-flight.psi");
        CM3& m = BareLevel(3);
        m.LoadGraphics();
        Board(m, Plain9x5);
        m.At(0, 2)->PlaceMarker(1);
        CM3BombBombButtonItem* button = Button(m, 8, 2, 1);
        m.At(0, 2)->FireBombTarget();
        ASSERT_EQ(Bombs(m), 1);
        EXPECT_EQ(m.projectiles.front()->trail->particles != nullptr, k.lifetime != 0);
        bool wentOff = false;
        int frames = 0;
        for (; frames < 900 && !m.projectiles.empty(); ++frames) {
            m.Update(1.0 / 60);
            wentOff = wentOff || m.ItemAt(8, 2) != button || button->hit;
        }
        EXPECT_TRUE(m.projectiles.empty()) << "the flight never ended";
        EXPECT_TRUE(wentOff);
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
}

// The blast runs inside the walk over the projectiles; what it starts (a bonus's projectiles, another
// bomb) joins the list and every record already there goes on.
TEST_F(M3BombButtons, ABlastInsideTheProjectilePassOnlyAddsProjectiles) {
    CM3& m = BareLevel(3);
    Board(m, Plain9x5);
    Button(m, 2, 2, 1);
    CM3BombBombButtonItem* blue = Button(m, 8, 4, 2);
    Put(m, 3, 2, new CM3BonusItem)->SetType(3, false);
    m.At(2, 1)->PlaceMarker(2);  // in the orange bomb's plus: it sends the blue bomb off
    m.At(6, 0)->PlaceMarker(1);
    m.At(6, 0)->FireBombTarget();
    ASSERT_EQ(m.projectiles.size(), 1u);
    // A star still on its long way to a cell, behind the bomb in the list.
    auto* star = new CM3Projectile;
    star->column = 0;
    star->row = 4;
    star->projectileType = 1;
    star->path = new CFlyingObject;
    star->path->SetShallowArcPath(-3000, -3000, m.At(0, 4)->x, m.At(0, 4)->y);
    m.projectiles.push_back(star);
    bool checked = false;
    for (int f = 0; f < 900 && m.ItemAt(8, 4) == blue && !blue->hit; ++f) {
        const size_t before = m.projectiles.size();
        const double starAge = star->age;
        m.Update(1.0 / 60);
        if (!checked && m.projectiles.size() > before) {
            // The frame the orange bomb went off: the blue bomb and the dynamite's stars joined, and the
            // star behind the bomb was still walked.
            checked = true;
            EXPECT_GE(m.projectiles.size(), before + 2);
            EXPECT_NE(std::find(m.projectiles.begin(), m.projectiles.end(), star), m.projectiles.end());
            EXPECT_GT(star->age, starAge);
            EXPECT_EQ(Bombs(m), 2);
        }
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(m.bonusesUsed, 1);  // the dynamite went off with the orange bomb
    EXPECT_TRUE(m.ItemAt(8, 4) != blue || blue->hit);
    for (int f = 0; f < 900 && !m.projectiles.empty(); ++f) m.Update(1.0 / 60);
    EXPECT_TRUE(m.projectiles.empty());
}

TEST_F(M3BombButtons, TheBombBlastIsAPlusCutByWallsThatSparesWhatItCannotReach) {
    struct Case {
        const char* name;
        int col, row;     // the neighbour of the button at (3, 2)
        bool blasted, hit;
    };
    const Case cases[] = {
        {"right neighbour behind the button's RightWall", 4, 2, false, false},
        {"upper neighbour whose BottomWall faces the button", 3, 1, false, false},
        {"a key beside it", 2, 2, false, false},
        {"a half coin below", 3, 3, true, false},
    };
    CM3& m = BareLevel(3);
    Board(m, Plain9x5);
    CM3BombBombButtonItem* button = Button(m, 3, 2, 1);
    m.At(3, 2)->attrs[M3A_RightWall] = 1;
    m.At(3, 1)->attrs[M3A_BottomWall] = 1;
    Put(m, 2, 2, new CM3KeyItem);
    Coin(m, 3, 3, 7);
    Button(m, 5, 2, 1);  // beyond the plus: untouched
    m.ExplodeBombAt(3, 2, 1);
    EXPECT_TRUE(button->hit);
    EXPECT_TRUE(m.At(3, 2)->blasted);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(m.At(k.col, k.row)->blasted, k.blasted);
        EXPECT_EQ(m.ItemAt(k.col, k.row)->hit, k.hit);
    }
    EXPECT_FALSE(m.ItemAt(5, 2)->hit);
    // The button leaves its cell once hit, then fades on the dying list and goes.
    for (int f = 0; f < 60; ++f) m.Update(1.0 / 60);
    EXPECT_NE(m.ItemAt(3, 2), button);
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3BombButtons, AMatchOverAMarkerFiresIt) {
    CM3& m = BareLevel(3);
    Board(m, {"000", "121", "212"});
    Button(m, 2, 2, 1);
    m.At(1, 0)->PlaceMarker(1);
    m.ResolveMatches();
    EXPECT_TRUE(m.At(1, 0)->markerFading);
    EXPECT_EQ(Bombs(m), 1);
}

TEST_F(M3BombButtons, TheReminderPulseAlternatesBetweenTheTwoVariantsEveryFiveSeconds) {
    CM3& m = BareLevel(3);
    Board(m, Plain9x5);
    m.At(0, 0)->PlaceMarker(2);
    m.At(5, 3)->PlaceMarker(1);  // the last one seen in the row-by-row pass
    CM3BombBombButtonItem* orange = Button(m, 8, 0, 1);
    CM3BombBombButtonItem* blue = Button(m, 8, 4, 2);
    m.CountMarkerVariants();
    EXPECT_EQ(m.markerVariantCount, 2);
    const double dt = 1.0 / 64;
    auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) m.UpdateBombPulse(dt);
    };
    step(320);  // 5.0 s: still waiting
    EXPECT_EQ(m.pulseState, 0);
    EXPECT_EQ(m.pulseGlow, 0);
    step(1);
    EXPECT_EQ(m.pulseState, 1);
    EXPECT_EQ(m.pulseVariant, 1);
    EXPECT_EQ(orange->reminderState, 1);
    EXPECT_GE(orange->reminderTimer, 0.2);
    EXPECT_LE(orange->reminderTimer, 0.7);
    EXPECT_EQ(blue->reminderState, 0);
    step(13);  // the glow rises five times as fast as it falls
    EXPECT_EQ(m.pulseState, 2);
    EXPECT_EQ(m.pulseGlow, 1);
    step(64);
    EXPECT_EQ(m.pulseState, 0);
    step(321);
    EXPECT_EQ(m.pulseVariant, 2);  // the other one
    EXPECT_EQ(blue->reminderState, 1);

    // The button's own glow: after its delay it rises to 1 in half a second and falls back in one.
    blue->StartReminder(0.25);
    for (int f = 0; f < 16; ++f) blue->Update(dt);
    EXPECT_EQ(blue->reminderState, 2);
    for (int f = 0; f < 32; ++f) blue->Update(dt);
    EXPECT_EQ(blue->reminderState, 3);
    EXPECT_EQ(blue->reminderGlow, 1);
    for (int f = 0; f < 64; ++f) blue->Update(dt);
    EXPECT_EQ(blue->reminderState, 0);
    EXPECT_EQ(blue->reminderGlow, 0);

    // One variant only: it is pulsed every time; no marker at all: no glow.
    m.At(0, 0)->bombTarget = false;
    m.CountMarkerVariants();
    EXPECT_EQ(m.markerVariantCount, 1);
    step(64 * 7);
    EXPECT_EQ(m.pulseVariant, 1);
    m.At(5, 3)->bombTarget = false;
    m.CountMarkerVariants();
    EXPECT_EQ(m.markerVariantCount, 0);
    step(1);
    EXPECT_EQ(m.pulseGlow, 0);
}
