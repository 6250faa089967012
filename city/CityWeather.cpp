// CityWeather.cpp: the city's weather (clouds, rain, snow, leaves, fog, the rainbow, the boiler smoke),
// drawn anew after levels and shown at each season load, and the four summer flyers.
//
// The weather lives as flags in the player's profile, so it survives a restart; these operations only
// show it on the effect items of the city set and of the screen-wide sunlight set. The chance draws are
// the game generator's (Game_Rand), the positions and times the engine's (Random_Float).
#include "city/City.h"

#include "engine/hge.h"
#include "gui/PicturesSet.h"
#include "media/ScenePlayer.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/SoundSample.h"

namespace {

constexpr int RainItems[] = {401, 402, 403};
constexpr int CloudGenerator = 700;
constexpr int FirstCloud = 701, LastCloud = 708;
constexpr int RainVeil = 709, RainEffect = 710, Snow = 714, Leaves = 730, Sunlight = 740;  // sunlight set
constexpr int Boiler = 713;
constexpr int FogItems[] = {720, 721, 722};
constexpr int FirstFlyer = 740;
constexpr int Rainbow = 750;
constexpr int Spring = 1, Summer = 2, Autumn = 3, Winter = 4;

// A quarter turn in single precision: the flyers' scenes face up at angle 0.
constexpr double QuarterTurn = 1.5707963705062866;

bool Built(int building) { return g_profiles && g_profiles->GetBuilding(building) != 0; }

int Season() { return g_profiles ? g_profiles->GetSeason() : 0; }

double RandomFloat(double from, double to) {
    return g_hge ? g_hge->Random_Float(float(from), float(to)) : from;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------------------

void CCity::SetClouds(bool drift) {
    if (!citySet) return;
    citySet->FireItemEffect(CloudGenerator);
    for (int id = FirstCloud; id <= LastCloud; ++id) {
        citySet->FireItemEffect(id);
        if (!drift) continue;
        // The wind: the clouds' own slow loops run faster, each from where it is.
        for (CPictureItem& item : citySet->items)
            if (item.id == id) item.anim.rateX = 1.0 / 75;
    }
}

void CCity::SetRain(bool on) {
    const bool summer = Season() == Summer;
    if (on) {
        if (sunlightSet) {
            sunlightSet->FireItemEffect(RainEffect);
            sunlightSet->StopItemEffect(Sunlight);
            sunlightSet->FadeInItem(RainVeil, 1);
        }
        if (!IsSamplePlaying(rainSample) && !IsSamplePlaying(rainFadeInSample)) PlaySample(rainFadeInSample);
    } else {
        if (sunlightSet) {
            sunlightSet->StopItemEffect(RainEffect);
            if (summer) sunlightSet->FireItemEffect(Sunlight);
            sunlightSet->FadeOutItem(RainVeil, 1);
        }
        StopSample(rainSample);
        StopSample(rainFadeInSample);
    }
    if (!citySet) return;
    for (int id : RainItems) {
        if (on) citySet->FadeInItem(id, 1);
        else citySet->FadeOutItem(id, 1);
    }
    // Butterflies keep out of the rain.
    if (summer) {
        for (int k = 0; k < 4; ++k) {
            if (on) citySet->FadeOutItem(FirstFlyer + k, 0.5);
            else citySet->FadeInItem(FirstFlyer + k, 0.5);
        }
    }
}

void CCity::SetSnow(bool on) {
    if (!sunlightSet) return;
    if (on) sunlightSet->FireItemEffect(Snow);
    else sunlightSet->StopItemEffect(Snow);
}

void CCity::SetLeaves(bool on) {
    if (!sunlightSet) return;
    if (on) sunlightSet->FireItemEffect(Leaves);
    else sunlightSet->StopItemEffect(Leaves);
}

void CCity::SetFog(bool on) {
    if (!citySet) return;
    for (int id : FogItems) {
        if (on) citySet->FireItemEffect(id);
        else citySet->StopItemEffect(id);
    }
}

void CCity::SetRainbow(bool on, bool strong) {
    if (!citySet) return;
    CPictureItem* rainbow = citySet->FindItem(Rainbow);
    if (on) {
        citySet->SetItemFlash(Rainbow, 4, 0, strong ? 1 : 0.3);
        double x = 1065;
        if (!strong && Built(17) && Game_Rand() % 2 == 0) x = 1800;
        citySet->SetItemPosition(Rainbow, x, 0, -1, -1);
        return;
    }
    if (!rainbow) return;
    // A flash starts at alpha 0, so a rainbow turned on and off again before it has shown is still
    // flashing: the flash is what says it is on.
    if (rainbow->alpha > 0 || rainbow->anim.swingOn) citySet->FadeOutItem(Rainbow, 2);  // the fade ends the flash
}

void CCity::UpdateRainbow(double dt) {
    CPictureItem* rainbow = citySet ? citySet->FindItem(Rainbow) : nullptr;
    if (!rainbow || !rainbow->anim.swingOn) return;
    CPictureAnim& a = rainbow->anim;
    // A strong rainbow settles toward a gentle one: the low end lifts a little, the high end comes down
    // while the flash falls.
    if (a.swingFrom < 0.1) a.swingFrom += dt / 10;
    if (a.swingDirection < 0 && a.swingTo > 0.4) a.swingTo -= 0.5 * dt;
}

void CCity::FireBoilerEffect() {
    if (citySet) citySet->FireItemEffect(Boiler);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing and showing the weather
// ---------------------------------------------------------------------------------------------------------

void CCity::RandomizeWeather() {
    if (!g_profiles) return;
    const int season = Season();
    if (season == 0) return;
    if (season == Winter) {
        const bool snow = Game_Rand() % 3 == 0;
        g_profiles->SetSnow(snow ? 1 : 0);
        SetSnow(snow);
        return;
    }

    if (Game_Rand() % 3 != 0) {
        g_profiles->SetRain(0);
        SetRain(false);
    } else if (Built(7)) {
        g_profiles->SetRain(1);
        SetRain(true);
    }

    const int fogCoin = Game_Rand() % 2;
    if (fogCoin == 0 || !g_profiles->GetRain()) {
        g_profiles->SetFog(0);
        SetFog(false);
    } else if (Built(19) && season != Spring) {
        g_profiles->SetFog(1);
        SetFog(true);
    }

    const int leavesCoin = Game_Rand() % 2;
    const bool leaves = season == Autumn && leavesCoin == 0;
    g_profiles->SetLeaves(leaves ? 1 : 0);
    SetLeaves(leaves);

    const bool rainbow = Game_Rand() % 2 == 0 && Built(9);
    g_profiles->SetRainbow(rainbow ? 1 : 0);
    SetRainbow(rainbow, false);
}

void CCity::ShowWeather(int season) {
    const int clouds = g_profiles ? g_profiles->GetClouds() : 0;
    if (clouds > 0 || Built(5)) SetClouds(clouds > 1 || Built(10));
    SetRainbow(g_profiles && g_profiles->GetRainbow() > 0, false);
    SetLeaves(g_profiles && g_profiles->GetLeaves() > 0);
    SetFog(g_profiles && g_profiles->GetFog() > 0);
    SetRain(g_profiles && g_profiles->GetRain() > 0);
    if (Built(29)) FireBoilerEffect();
    SetSnow(g_profiles && g_profiles->GetSnow() > 0);
    if (season != Summer) return;
    for (int k = 0; k < 4; ++k) {
        CCityFlyer& flyer = flyers[k];
        double x = 0, y = 0;
        RandomFlyerEnds(x, y);
        flyer.fromX = x;
        flyer.fromY = y;
        flyer.state = 0;
        // A flight of the season before ends here; its mover goes with it.
        flyer.mover.reset();
        flyer.wait = RandomFloat(1, 2);
        if (!citySet) continue;
        if (CPictureItem* item = citySet->FindItem(FirstFlyer + k)) {
            item->x = x;
            item->y = y;
            if (CScenePlayer* player = item->Scene()) player->mirror = 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Summer flyers
// ---------------------------------------------------------------------------------------------------------

void CCity::RandomFlyerEnds(double& x, double& y) {
    y = RandomFloat(100, 668);
    if (Game_Rand() % 4 == 0) {
        x = RandomFloat(100, 1948);
    } else {
        // Mostly somewhere the player is looking, 100 pixels in from the view's sides.
        const double p = g_profiles ? g_profiles->GetCityPosition() : 0;
        x = RandomFloat(p + 100, p + 924);
    }
}

void CCity::UpdateSeasonFlyers(double dt) {
    if (Season() != Summer) return;
    for (int k = 0; k < 4; ++k) {
        CCityFlyer& flyer = flyers[k];
        if (flyer.state == 0) {
            flyer.wait -= dt;
            if (flyer.wait > 0) continue;
            double x = 0, y = 0;
            RandomFlyerEnds(x, y);
            flyer.state = 1;
            flyer.mover.reset();
            flyer.mover = std::make_unique<CFlyingObject>();
            flyer.mover->SetRandomArcPathSlow(flyer.fromX, flyer.fromY, x, y);
            flyer.fromX = x;
            flyer.fromY = y;
            continue;
        }
        if (!flyer.mover) {
            flyer.state = 0;
            continue;
        }
        flyer.mover->UpdateAccelDecel(dt);
        if (flyer.mover->done) {
            flyer.state = 0;
            flyer.wait = RandomFloat(1, 2);
            flyer.mover.reset();
            continue;
        }
        if (CPictureItem* item = citySet ? citySet->FindItem(FirstFlyer + k) : nullptr) {
            item->x = flyer.mover->posX;
            item->y = flyer.mover->posY;
            item->angle = flyer.mover->GetDirection() - QuarterTurn;
        }
    }
}
