// CityCoins.cpp: the coin ghosts over the city and the coins a clicked ghost lets go.
//
// Ten ghost effects (city items 600 to 609) burn while the profile's coin-ghost flags are set. A click on
// one clears its flag at once and lets three coins go; each rises to a point near the ghost, hovers, then
// flies to the coin counter at the top right and pays one coin there. A ghost's flag is the only record
// the profile keeps, so the coins still in the air when the city goes are paid at that moment rather
// than lost with the ghost.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "city/City.h"
#include "engine/hge.h"
#include "gui/PicturesSet.h"
#include "media/ParticleSystem.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"

namespace {

constexpr int CoinFrames = 12;
constexpr int CoinHalf = 39;  // half the coin picture: positions are its top-left corner
constexpr int CoinsPerGhost = 3;
constexpr double FrameStep = 0.05;
// The band a landing point must lie in (strictly), clear of the menus at the top and the strip below.
constexpr int BandTop = 80, BandBottom = 650;
// A ghost so near the screen's top or bottom that few or no points of its ring fall in the band gets a
// few draws, then the nearest point of the band.
constexpr int LandingDraws = 8;
// Where the coin counter is on the screen.
constexpr double CounterX = 911, CounterY = 3;
constexpr float TwoPi = 6.2831854820251465f;

double RandomFloat(double from, double to) {
    return g_hge ? g_hge->Random_Float(float(from), float(to)) : from;
}

int RandomInt(int from, int to) { return g_hge ? g_hge->Random_Int(from, to) : from; }

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Dead(CPictureItem& item) {
    CParticleSystem* system = item.Particles();
    return !system || system->IsDead();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------

void CCity::LoadCoinResources() {
    if (!g_resources) return;
    char name[64];
    for (int i = 0; i < CoinFrames; ++i) {
        std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", i);
        coinFrames[i] = g_resources->GetTexture(name);
    }
    coinParticles = g_resources->GetParticleInfo("graph\\pyramid\\coins.psi");
    ghostBurstInfo_ = g_resources->GetParticleInfo("graph\\city\\random_coin_appears.psi");
}

void CCity::ReleaseCoins() {
    for (const CCityCoin& coin : coins) {
        if (!coin.finished) PayCoin();
    }
    coins.clear();
    for (CCityFlyer& flyer : flyers) flyer.mover.reset();
    if (!g_resources) return;
    for (CPicture*& p : coinFrames) {
        if (p) g_resources->ReleaseTexture(p);
        p = nullptr;
    }
    if (coinParticles) g_resources->ReleaseParticleInfo(coinParticles);
    if (ghostBurstInfo_) g_resources->ReleaseParticleInfo(ghostBurstInfo_);
    coinParticles = ghostBurstInfo_ = nullptr;
}

void CCity::PayCoin() {
    if (!g_profiles) return;
    const int active = g_profiles->GetActiveIndex();
    const CProfile* current = g_profiles->GetProfile(active);
    if (current && (coinOwner_.empty() || SameName(current->name, coinOwner_))) {
        g_profiles->AddCoins(1);
        return;
    }
    // The city outlives a change of player by one frame: the coin goes to the player who took the ghost,
    // when that player is still there, and is kept on disk at once since nothing else will save it.
    for (int i = 0; i < g_profiles->GetCount(); ++i) {
        if (!SameName(g_profiles->GetProfile(i)->name, coinOwner_)) continue;
        g_profiles->SelectProfile(i);
        g_profiles->AddCoins(1);
        g_profiles->SelectProfile(active);
        g_profiles->Save();
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Coin ghosts
// ---------------------------------------------------------------------------------------------------------

void CCity::UpdateCoinGhosts() {
    if (!citySet) return;
    for (int i = 0; i < 10; ++i) {
        CPictureItem* ghost = citySet->FindItem(CoinGhostItemBase + i);
        if (!ghost) continue;
        const bool lit = g_profiles && g_profiles->GetRandomCoinStatus(i);
        // Stopping leaves the live wisps to fade, so a ghost melts away rather than vanishing.
        if (lit && Dead(*ghost)) citySet->FireItemEffect(CoinGhostItemBase + i);
        else if (!lit && !Dead(*ghost)) citySet->StopItemEffect(CoinGhostItemBase + i);
    }
}

void CCity::OnClickCoinGhost(double x, double y) {
    if (!citySet || !g_profiles) return;
    const double cx = x + scrollX, cy = y;
    int taken = -1;
    double gx = 0, gy = 0;
    for (int i = 0; i < 10 && taken < 0; ++i) {
        if (!g_profiles->GetRandomCoinStatus(i)) continue;
        const CPictureItem* ghost = citySet->FindItem(CoinGhostItemBase + i);
        if (!ghost) continue;
        const double dx = ghost->x - cx, dy = ghost->y - cy;
        if (dx * dx + dy * dy >= 2500) continue;
        taken = i;
        gx = ghost->x;
        gy = ghost->y;
    }
    if (taken < 0) return;

    g_profiles->SetRandomCoinStatus(taken, false);
    citySet->StopItemEffect(CoinGhostItemBase + taken);
    coinOwner_ = g_profiles->GetActiveName();

    if (ghostBurstInfo_) {
        auto* burst = new CParticleSystem;
        burst->Init(ghostBurstInfo_);
        burst->MoveTo(float(gx), float(gy));
        if (citySet->AddParticleSystem(burst, GhostBurstItem, gx, gy, 0)) burst->Fire();
        else delete burst;
    }

    for (int n = 0; n < CoinsPerGhost; ++n) {
        int tx = 0, ty = 0;
        for (int draw = 0; draw < LandingDraws; ++draw) {
            const double a = RandomFloat(0, TwoPi);
            const double r = RandomFloat(70, 100);
            tx = static_cast<int>(gx + r * std::cos(a));
            ty = static_cast<int>(gy + r * std::sin(a));
            if (BandTop < ty && ty < BandBottom) break;
        }
        ty = std::clamp(ty, BandTop + 1, BandBottom - 1);

        CCityCoin coin;
        coin.startX = static_cast<int>(gx) - CoinHalf;
        coin.startY = static_cast<int>(gy) - CoinHalf;
        coin.targetX = tx - CoinHalf;
        coin.targetY = ty - CoinHalf;
        coin.frame = RandomInt(0, CoinFrames - 1);
        coin.riseTime = RandomFloat(0.3, 0.9);
        coin.bobSpeed = RandomFloat(2, 3);
        coin.coinItem = CoinItemBase + coinCounter++;
        citySet->AddPicture(coinFrames[coin.frame], coin.coinItem, coin.startX, coin.startY, 0);
        coins.push_back(std::move(coin));
        PlaySample(coinSample);
    }
}

// ---------------------------------------------------------------------------------------------------------
// A coin's flight
// ---------------------------------------------------------------------------------------------------------

void CCity::UpdateCoins(CCityCoin& coin, double dt) {
    if (coin.finished) return;
    double scale = 1, alpha = 1;
    double px = coin.targetX, py = coin.targetY;
    auto nextFrame = [&coin](double step) {
        if (coin.frameTimer < step) return;
        coin.frameTimer -= step;
        coin.frame = (coin.frame + 1) % CoinFrames;
    };

    if (coin.state == 0) {
        const double d = coin.riseTime > 0 ? coin.t / coin.riseTime : 1;
        // It slows as it nears the top of its rise.
        coin.t += d <= 0.9 ? dt : d <= 0.96 ? dt / 2 : dt / 5;
        if (coin.t >= coin.riseTime) {
            coin.state = 1;
            if (coinParticles && citySet) {
                auto* sparkle = new CParticleSystem;
                sparkle->Init(coinParticles);
                const double sx = coin.targetX + CoinHalf, sy = coin.targetY + CoinHalf;
                sparkle->MoveTo(float(sx), float(sy));
                coin.sparkleItem = citySet->AddParticleSystem(sparkle, 0, sx, sy, 0);
                if (coin.sparkleItem) sparkle->Fire();
                else delete sparkle;
            }
            coin.t = 1;
        }
        coin.frameTimer += dt;
        nextFrame(FrameStep);
        const double v = std::clamp(coin.riseTime > 0 ? coin.t / coin.riseTime : 1.0, 0.0, 1.0);
        // Past the point by about a tenth, then back onto it.
        const double f = std::sin(2 * v) / 0.909297;
        px = coin.startX + (coin.targetX - coin.startX) * f;
        py = coin.startY + (coin.targetY - coin.startY) * f;
        scale = 0.5 + 0.5 * v;
    } else if (coin.state == 1) {
        coin.hoverTime += dt;
        // It turns until it faces the player, then holds still.
        if (coin.frame != 0) {
            coin.frameTimer += dt;
            nextFrame(FrameStep);
        }
        coin.t -= dt;
        if (coin.t < 0) {
            coin.state = 2;
            coin.mover = std::make_unique<CFlyingObject>();
            coin.mover->SetRandomArcPathFast(coin.targetX, coin.targetY, scrollX + CounterX, CounterY);
            coin.launchScrollX = scrollX;
            coin.t = 1;
        }
    } else if (coin.mover) {
        CFlyingObject& m = *coin.mover;
        const double p = m.length > 0 ? std::clamp(m.dist / m.length, 0.0, 1.0) : 1.0;
        // It spins faster as it nears the counter.
        coin.frameTimer += dt;
        nextFrame((1 - p) * 0.04 + 0.01);
        m.UpdateAccelDecel(dt);
        // The counter stays where it is on the screen while the city scrolls under the coin.
        px = m.posX + scrollX - coin.launchScrollX;
        py = m.posY;
        if (p > 0.8) alpha = (1 - p) * 5;
        scale = 1 - 0.35 * p;
        if (m.done) {
            PayCoin();
            coin.finished = true;
            if (citySet) {
                citySet->RemoveItem(coin.coinItem);
                if (coin.sparkleItem) citySet->RemoveItem(coin.sparkleItem);
            }
            return;
        }
    }

    CPictureItem* item = citySet ? citySet->FindItem(coin.coinItem) : nullptr;
    if (!item) return;
    const double w = std::sin(coin.bobSpeed * coin.hoverTime);
    item->x = px + 3 * w;
    item->y = py + 2 * w;
    item->alpha = alpha;
    item->anim.value = alpha;
    item->scale = scale;
    item->object = coinFrames[coin.frame];
}

void CCity::UpdateFlyingCoins(double dt) {
    for (CCityCoin& coin : coins) UpdateCoins(coin, dt);
    auto done = std::find_if(coins.begin(), coins.end(), [](const CCityCoin& c) { return c.finished; });
    if (done != coins.end()) coins.erase(done);
    // Every burst lasts as long as the others, so the oldest (the first with the id) is the first to end.
    if (!citySet) return;
    while (CPictureItem* burst = citySet->FindItem(GhostBurstItem)) {
        if (!Dead(*burst)) break;
        citySet->RemoveItem(GhostBurstItem);
    }
}
