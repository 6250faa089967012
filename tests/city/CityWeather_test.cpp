// The city's weather, summer flyers, coin ghosts and flying coins on the real engine over the recording
// renderer: what a season load shows and clears, new weather by season and weather buildings over many
// seeds, the rainbow's flash, ghost clicks, the coins' flight and payment, and the calls that plug them
// into the city's frame and the menu's click.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "city/Buildings.h"
#include "city/City.h"
#include "city/Game.h"
#include "city/GameGUI.h"
#include "city/MainMenu.h"
#include "gui/PopupTestSupport.h"
#include "media/ParticleSystem.h"
#include "runtime/GameRandom.h"
#include "runtime/Profile.h"

namespace {

// Ghost i hovers at (GhostX[i], GhostY[i]); 3 and 4 overlap, 8 is above the screen and 9 below it.
const int GhostX[10] = {200, 500, 800, 1100, 1120, 1500, 1800, 2100, 2600, 2900};
const int GhostY[10] = {300, 300, 300, 300, 300, 300, 300, 300, -40, 760};

// The same layout serves every season; the first picture's id alone differs, 300 plus the season,
// so finding 301 in the set proves that season 1's file was the one loaded.
std::string SeasonFile(int season) {
    std::string xml = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">";
    xml += "<Texture id=\"" + std::to_string(300 + season) + "\" fname=\"panel.png\" x=\"0\" y=\"0\"/>";
    // The x of 1065 is one of the two places the draw tests expect for the rainbow; the other is
    // 1800.
    xml += "<Texture id=\"750\" fname=\"panel.png\" x=\"1065\" y=\"0\"/>";
    for (int id = 401; id <= 403; ++id) xml += "<Texture id=\"" + std::to_string(id) + "\" fname=\"panel.png\" x=\"0\" y=\"0\"/>";
    xml += "<Ps id=\"700\" fname=\"fx.psi\" x=\"500\" y=\"300\"/>";
    // Unlike 700, these eight clouds have a period, so the drift tests read their rateX. The
    // period of 300 matches the calm rate of 1/300; in wind the tests expect 1/75, four times as
    // fast.
    for (int id = 701; id <= 708; ++id)
        xml += "<Ps id=\"" + std::to_string(id) + "\" fname=\"fx.psi\" x=\"100\" y=\"100\" period_x=\"300\" min_x=\"-300\" max_x=\"3072\"/>";
    xml += "<Ps id=\"713\" fname=\"fx.psi\" x=\"900\" y=\"400\"/>";
    for (int id = 720; id <= 722; ++id) xml += "<Ps id=\"" + std::to_string(id) + "\" fname=\"fx.psi\" x=\"512\" y=\"500\"/>";
    // The four summer flyers. Id 740 is also used in sunlight.xml for another effect, so a lookup
    // must go to the right set: citySet for the flyer, sunlightSet for the sunlight.
    for (int id = 740; id <= 743; ++id) xml += "<Texture id=\"" + std::to_string(id) + "\" fname=\"panel.png\" x=\"400\" y=\"400\"/>";
    // A ghost's item id is 600 plus its index, the same index that SetRandomCoinStatus takes.
    for (int i = 0; i < 10; ++i)
        xml += "<Ps id=\"" + std::to_string(600 + i) + "\" fname=\"fx.psi\" x=\"" + std::to_string(GhostX[i]) + "\" y=\"" +
               std::to_string(GhostY[i]) + "\"/>";
    return xml + "</ElementsList>";
}

// A printf format whose one argument is the Lifetime text, so any other percent sign added here
// would have to be doubled. Particles live 0.2 seconds, which lets a finished effect empty out
// quickly.
const char* const Psi =
    "<ps Tex=\"spark.png\" BlendMode=\"0\" ParticleHotX=\"8\" ParticleHotY=\"8\" ParticleWidth=\"16\""
    " ParticleHeight=\"16\" nEmission=\"20\" bRelative=\"0\" Lifetime=\"%s\" ParticleLifeMin=\"0.2\""
    " ParticleLifeMax=\"0.2\" Direction=\"0\" Spread=\"1\" SpeedMin=\"1\" SpeedMax=\"2\" GravityMin=\"0\""
    " GravityMax=\"0\" RadialAccelMin=\"0\" RadialAccelMax=\"0\" TangentialAccelMin=\"0\""
    " TangentialAccelMax=\"0\" SizeStart=\"1\" SizeEnd=\"1\" SizeVar=\"0\" SpinStart=\"0\" SpinEnd=\"0\""
    " SpinVar=\"0\" ColorVar=\"0\" AlphaVar=\"0\" ColorStartR=\"1\" ColorStartG=\"1\" ColorStartB=\"1\""
    " ColorStartA=\"1\" ColorEndR=\"1\" ColorEndG=\"1\" ColorEndB=\"1\" ColorEndA=\"1\"/>";

// A lifetime of "-1" burns until it is stopped, while "0.1" ends by itself. The buffer holds 1023
// characters and a longer template would be cut off without an error.
std::string PsiFile(const char* lifetime) {
    char text[1024];
    std::snprintf(text, sizeof text, Psi, lifetime);
    return text;
}

// False for a null set, a missing item and an item without particles, as well as for a stopped
// system. An EXPECT_FALSE on it therefore doesn't prove that the item exists.
bool Burning(CPicturesSet* set, int id) {
    CPictureItem* item = set ? set->FindItem(id) : nullptr;
    CParticleSystem* system = item ? item->Particles() : nullptr;
    return system && system->Age() != CParticleSystem::Stopped;
}

// Reads the swing flag and not the alpha, so it is already true right after the rainbow is turned
// on, while the picture is still invisible. A missing item counts as not flashing.
bool Flashing(CPicturesSet* set, int id) {
    CPictureItem* item = set ? set->FindItem(id) : nullptr;
    return item && item->anim.swingOn;
}

// Puts an in-memory town in place of the game's files and selects a fresh player. A test sets the
// season, weather, buildings and ghosts in the profile first and then calls LoadResources, which
// turns them into what the city shows.
class CityWeather : public CPopupTest {
protected:
    CityWeather() {
        AddPicture("spark.png", 16, 16);
        drawing.AddFile("fx.psi", PsiFile("-1"));
        // These two effects end by themselves, so the flight test can check that the items made
        // for them are removed afterwards.
        drawing.AddFile("graph\\city\\random_coin_appears.psi", PsiFile("0.1"));
        drawing.AddFile("graph\\pyramid\\coins.psi", PsiFile("0.1"));
        // The coin frames are 78 pixels wide and high. Half of that is the 39 by which the tests
        // convert between a coin's top left corner and its centre.
        for (int f = 0; f < 12; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", f);
            AddPicture(name, 78, 78);
        }
        for (int s = 0; s <= 4; ++s) drawing.AddFile("graph\\city\\" + std::to_string(s) + ".xml", SeasonFile(s));
        // In this set 709 and 710 go with rain, 714 with snow, 730 with leaves and 740 with a
        // clear summer. Picture 709 starts at alpha 0 so that rain has something to fade in.
        drawing.AddFile("graph\\city\\sunlight.xml",
                        "<ElementsList><Texture id=\"709\" fname=\"panel.png\" x=\"0\" y=\"0\" alpha=\"0\"/>"
                        "<Ps id=\"710\" fname=\"fx.psi\" x=\"512\" y=\"-20\"/><Ps id=\"714\" fname=\"fx.psi\" x=\"512\" y=\"-20\"/>"
                        "<Ps id=\"730\" fname=\"fx.psi\" x=\"512\" y=\"-20\"/><Ps id=\"740\" fname=\"fx.psi\" x=\"760\" y=\"-40\"/>"
                        "</ElementsList>");
        drawing.AddFile("level\\levels.xml", "<Levels><Level/><Level/><Level/></Levels>");
        g_profiles->Load();
        g_profiles->AddProfile("Wren", false);
        g_profiles->SelectProfile(0);
        g_profiles->SetCityPosition(0);
        // Fixes the engine's random numbers. Tests that predict a weather draw also seed the
        // game's own generator, with Game_Srand, right before the draw.
        hge->Random_Seed(1234);
    }
    // Most tests create neither object, and deleting null does nothing. The globals outlive the
    // fixture, so g_buildings is cleared and g_firstLogoMenu is put back to 1 for the next test.
    ~CityWeather() override {
        delete g_game;
        delete g_buildings;
        g_buildings = nullptr;
        g_firstLogoMenu = 1;
    }

    // Writes the profile and nothing else: a city that is already loaded keeps showing its old
    // weather. Clouds take 0, 1 or 2, where 2 adds wind; the tests use the others as on or off.
    void SetWeather(int clouds, int rain, int snow, int rainbow, int fog, int leaves) {
        g_profiles->SetClouds(clouds);
        g_profiles->SetRain(rain);
        g_profiles->SetSnow(snow);
        g_profiles->SetRainbow(rainbow);
        g_profiles->SetFog(fog);
        g_profiles->SetLeaves(leaves);
    }
    // "scenary\buildings.xml" of buildings whose Items lists are given as (building, id, type), loaded.
    void LoadBuildingItems(std::initializer_list<std::array<int, 3>> items) {
        // All 30 buildings are written, and those not named in the list get no items. For example
        // {1, 802, 1} puts an Item with id 802 and type 1 inside building 1; the tests use type 0
        // for a house and type 1 for a plot.
        std::string xml = "<Buildings>";
        for (int n = 1; n <= 30; ++n) {
            xml += "<Building num=\"" + std::to_string(n) + "\" price=\"10\" x=\"0\" y=\"0\" name=\"B\">";
            for (const auto& i : items)
                if (i[0] == n) xml += "<Item id=\"" + std::to_string(i[1]) + "\" type=\"" + std::to_string(i[2]) + "\"/>";
            xml += "</Building>";
        }
        drawing.AddFile("scenary\\buildings.xml", xml + "</Buildings>");
        // Replaces the list of an earlier call, so a test may call this again in a loop. The file
        // has to be registered before Load reads it.
        delete g_buildings;
        g_buildings = new CBuildings;
        g_buildings->Load();
    }
    // Adds to what the profile already has and clears nothing, so buildings from an earlier call
    // in the same test stay built.
    static void Build(std::initializer_list<int> buildings) {
        for (int b : buildings) g_profiles->SetBuilding(b, 1);
    }
    // The city's frame and the sets' frame, as the game runs them.
    void Run(CCity& city, double seconds) {
        // The city moves before the sets do in each step. Time is rounded up to whole steps, so
        // Run(city, Step) is exactly one frame.
        for (double t = 0; t < seconds; t += Step) {
            city.Update(Step);
            Frames(1);
        }
    }
};

// ---------------------------------------------------------------------------------------------------------
// A season load
// ---------------------------------------------------------------------------------------------------------

TEST_F(CityWeather, SeasonLoadShowsTheStoredWeatherAndClearsWhatTheSeasonForbids) {
    // The flags after the season say which kinds survive its load. Season 0 keeps rain and
    // rainbow, season 3 keeps everything but snow, and season 4 keeps snow alone.
    struct Case {
        int season;
        bool rain, snow, rainbow, fog, leaves;
    } const cases[] = {{0, true, false, true, false, false}, {1, true, false, true, false, false},
                       {2, true, false, true, true, false},  {3, true, false, true, true, true},
                       {4, false, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("season " + std::to_string(c.season));
        g_profiles->SetSeason(c.season);
        // Every kind is switched on before each load, so a flag that reads as off afterwards was
        // cleared by that load and not left over from the case before.
        SetWeather(2, 1, 1, 1, 1, 1);
        Build({29});
        CCity city;
        city.LoadResources();
        EXPECT_EQ(g_profiles->GetRain() != 0, c.rain);
        EXPECT_EQ(g_profiles->GetSnow() != 0, c.snow);
        EXPECT_EQ(g_profiles->GetRainbow() != 0, c.rainbow);
        EXPECT_EQ(g_profiles->GetFog() != 0, c.fog);
        EXPECT_EQ(g_profiles->GetLeaves() != 0, c.leaves);
        // What shows is what the profile now says.
        EXPECT_EQ(Burning(city.sunlightSet, 710), c.rain);
        // No frame has run since the load, so the test looks at the start of the fade and not at
        // the alpha.
        EXPECT_EQ(city.sunlightSet->FindItem(709)->anim.fadingIn != 0, c.rain);
        EXPECT_EQ(Burning(city.sunlightSet, 714), c.snow);
        EXPECT_EQ(Burning(city.sunlightSet, 730), c.leaves);
        EXPECT_EQ(Flashing(city.citySet, 750), c.rainbow);
        for (int id : {720, 721, 722}) EXPECT_EQ(Burning(city.citySet, id), c.fog) << id;
        for (int id : {401, 402, 403}) EXPECT_EQ(city.citySet->FindItem(id)->anim.fadingIn != 0, c.rain) << id;
        // Clouds 2 is the wind: every cloud burns and drifts at 1/75.
        for (int id = 700; id <= 708; ++id) EXPECT_TRUE(Burning(city.citySet, id)) << id;
        for (int id = 701; id <= 708; ++id) EXPECT_DOUBLE_EQ(city.citySet->FindItem(id)->anim.rateX, 1.0 / 75) << id;
        EXPECT_TRUE(Burning(city.citySet, 713));
    }
}

TEST_F(CityWeather, AClearSummerHasSunlightAndCalmCloudsOnlyWithTheirBuildings) {
    g_profiles->SetSeason(2);
    SetWeather(0, 0, 0, 0, 0, 0);
    {
        // The scope ends this city before building 5 is added, so the second city loads the
        // changed profile from the start.
        CCity city;
        city.LoadResources();
        EXPECT_TRUE(Burning(city.sunlightSet, 740));
        EXPECT_FALSE(Burning(city.citySet, 700));
        EXPECT_FALSE(Burning(city.citySet, 713));
    }
    Build({5});  // the cloud tower: clouds without wind
    CCity city;
    city.LoadResources();
    EXPECT_TRUE(Burning(city.citySet, 701));
    EXPECT_DOUBLE_EQ(city.citySet->FindItem(701)->anim.rateX, 1.0 / 300);
}

// ---------------------------------------------------------------------------------------------------------
// New weather
// ---------------------------------------------------------------------------------------------------------

struct Flags {
    // A snapshot of the profile's weather as plain yes or no. The test takes one on either side of
    // a draw to tell what started, what stopped and what was carried over.
    bool rain, snow, rainbow, fog, leaves;
    static Flags Read() {
        return {g_profiles->GetRain() != 0, g_profiles->GetSnow() != 0, g_profiles->GetRainbow() != 0,
                g_profiles->GetFog() != 0, g_profiles->GetLeaves() != 0};
    }
};

struct DrawCase {
    const char* name;
    int season;
    std::vector<int> built;
    bool startRaining;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class NewWeather : public CityWeather, public ::testing::WithParamInterface<DrawCase> {};

// Many seeds in a row on one city, with no frame between draws: the rules hold at every draw, what may
// change does change, and the effects always agree with the profile.
TEST_P(NewWeather, FollowsTheSeasonAndTheWeatherBuildings) {
    const DrawCase& c = GetParam();
    g_profiles->SetSeason(c.season);
    // Starting with rain lets a case without building 7 show that rain may stop although it can't
    // start again.
    SetWeather(0, c.startRaining, 0, 0, 0, 0);
    for (int b : c.built) g_profiles->SetBuilding(b, 1);
    auto built = [&](int b) { return g_profiles->GetBuilding(b) != 0; };
    CCity city;
    city.LoadResources();
    // This has to come after LoadResources, because loading season 4 clears all three flags. Once
    // they are set again, any change to them must come from a draw.
    if (c.season == 4) {
        // Rain, fog and the rainbow are left as they were.
        g_profiles->SetRain(1);
        g_profiles->SetFog(1);
        g_profiles->SetRainbow(1);
    }
    int rainOn = 0, rainOff = 0, fogOn = 0, leavesOn = 0, leavesOff = 0, rainbowOn = 0, rainbowOff = 0, snowOn = 0,
        snowOff = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The state carries over from the seed before, so each draw is judged against what it
        // started from and not against a clear sky.
        const Flags before = Flags::Read();
        Game_Srand(seed);
        city.RandomizeWeather();
        const Flags now = Flags::Read();
        if (c.season == 0) {
            EXPECT_EQ(now.rain, before.rain);
            EXPECT_EQ(now.rainbow, before.rainbow);
            // Not a single draw was taken.
            const int next = Game_Rand();
            // Proves that nothing was drawn: the number after the call must equal the first number
            // of the same seed. Had RandomizeWeather used up one draw, next would hold the second
            // number.
            Game_Srand(seed);
            EXPECT_EQ(next, Game_Rand());
            continue;
        }
        if (c.season == 4) {
            EXPECT_TRUE(now.rain && now.fog && now.rainbow);
            EXPECT_EQ(Burning(city.sunlightSet, 714), now.snow);
            (now.snow ? snowOn : snowOff)++;
            continue;
        }
        // Comparing two bools with <= fails in just one case, false before and true now, which is
        // rain starting. That is allowed only when building 7 stands.
        EXPECT_TRUE(built(7) || now.rain <= before.rain) << "rain started without its building";
        // Fog can't outlive the rain: a draw that ends the rain must clear fog carried over from
        // the draw before as well.
        EXPECT_TRUE(!now.fog || now.rain) << "fog without rain";
        // Fog may be carried over, but a new one needs building 19 and a season other than spring.
        EXPECT_TRUE(!now.fog || before.fog || (built(19) && c.season != 1)) << "fog started where it may not";
        EXPECT_TRUE(!now.leaves || c.season == 3) << "leaves outside autumn";
        EXPECT_TRUE(!now.rainbow || built(9)) << "rainbow without its building";
        EXPECT_FALSE(now.snow);
        // No frame runs between the draw and these checks, so RandomizeWeather itself has to start
        // and stop the effects.
        EXPECT_EQ(Burning(city.sunlightSet, 710), now.rain);
        EXPECT_EQ(Burning(city.citySet, 720), now.fog);
        EXPECT_EQ(Burning(city.sunlightSet, 730), now.leaves);
        EXPECT_EQ(Flashing(city.citySet, 750), now.rainbow);
        (now.rain ? rainOn : rainOff)++;
        fogOn += now.fog;
        (now.leaves ? leavesOn : leavesOff)++;
        (now.rainbow ? rainbowOn : rainbowOff)++;
    }
    // With a chance of one in three, 300 seeds give about 100 snowy and 200 dry results, so the
    // limits of 50 and 150 leave wide room for the generator.
    if (c.season == 4) {
        EXPECT_GT(snowOn, 50);  // about a third
        EXPECT_GT(snowOff, 150);
        return;
    }
    // Season 0 left the loop early every time and counted nothing, so the checks below would fail
    // for it.
    if (c.season == 0) return;
    // The checks inside the loop would also pass if nothing ever changed. These counts make sure
    // that each kind of weather that may come or go really did at least once.
    EXPECT_GT(rainOff, 0);
    EXPECT_TRUE(!built(7) || rainOn > 0);
    // Fog can start only while it rains, so a foggy draw can be demanded only where both building
    // 7 and building 19 stand.
    EXPECT_TRUE(!(built(7) && built(19) && c.season != 1) || fogOn > 0);
    EXPECT_TRUE(c.season != 3 || (leavesOn > 0 && leavesOff > 0));
    EXPECT_TRUE(!built(9) || (rainbowOn > 0 && rainbowOff > 0));
}

// The starting season has all the buildings and rain, so if nothing changes there the season is
// the reason. The bare spring shows rain stopping for good, and the summer without building 19
// shows rain without fog.
INSTANTIATE_TEST_SUITE_P(
    Seasons, NewWeather,
    ::testing::Values(DrawCase{"start_season", 0, {7, 9, 19}, true}, DrawCase{"spring_bare", 1, {}, true},
                      DrawCase{"spring_built", 1, {7, 9, 17, 19}, false}, DrawCase{"summer_built", 2, {7, 9, 17, 19}, false},
                      DrawCase{"summer_no_fog_tower", 2, {7, 9}, false}, DrawCase{"autumn_built", 3, {7, 9, 19}, false},
                      DrawCase{"winter", 4, {7, 9, 19}, false}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// The draws come in a fixed order: rain, fog, leaves, rainbow, then the rainbow's place.
TEST_F(CityWeather, NewWeatherTakesItsDrawsInOrder) {
    // Autumn is the one season with leaves, and with these buildings every draw has a visible
    // result, so no position in the order goes unchecked.
    g_profiles->SetSeason(3);
    Build({7, 9, 17, 19});
    CCity city;
    city.LoadResources();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Game_Srand(seed);
        // Reads the first five numbers of the seed ahead of time. Seeding again afterwards makes
        // RandomizeWeather receive the same five.
        int r[5];
        for (int& v : r) v = Game_Rand();
        Game_Srand(seed);
        city.RandomizeWeather();
        // If the five numbers were 9, 4, 6, 2 and 7, it would rain (9 % 3 is 0), without fog (4 is
        // even), with leaves (6 is even) and a rainbow (2 is even), which would stand at 1065
        // because 7 is odd.
        const bool rain = r[0] % 3 == 0, rainbow = r[3] % 2 == 0;
        EXPECT_EQ(g_profiles->GetRain() != 0, rain) << seed;
        EXPECT_EQ(g_profiles->GetFog() != 0, rain && r[1] % 2 == 1) << seed;
        // Leaves use the third number whether or not it rains, so the fog number is drawn even in
        // dry weather. Skipping it would shift every later result.
        EXPECT_EQ(g_profiles->GetLeaves() != 0, r[2] % 2 == 0) << seed;
        EXPECT_EQ(g_profiles->GetRainbow() != 0, rainbow) << seed;
        if (rainbow) {
            EXPECT_EQ(city.citySet->FindItem(750)->x, r[4] % 2 == 0 ? 1800 : 1065) << seed;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The rainbow
// ---------------------------------------------------------------------------------------------------------

TEST_F(CityWeather, ARainbowTurnedOffBeforeItsFirstFrameStaysOff) {
    CCity city;
    city.LoadResources();
    city.SetRainbow(true, false);
    // The rainbow is on but no frame has run, so it is still invisible. This is the state in which
    // turning it off could leave a flash waiting to start.
    ASSERT_EQ(city.citySet->GetItemAlpha(750), 0);
    city.SetRainbow(false, false);
    Run(city, 3);
    EXPECT_FALSE(Flashing(city.citySet, 750));
    EXPECT_EQ(city.citySet->GetItemAlpha(750), 0);
}

TEST_F(CityWeather, AStrongRainbowSettlesTowardAGentleOneAndFadesWhenTurnedOff) {
    CCity city;
    city.LoadResources();
    city.SetRainbow(true, true);
    CPictureItem* rainbow = city.citySet->FindItem(750);
    EXPECT_EQ(rainbow->x, 1065);
    EXPECT_EQ(rainbow->anim.swingTo, 1);
    Run(city, 12);
    // Looked up again after the run, so the test doesn't rest on the old pointer while the set may
    // have changed under it.
    rainbow = city.citySet->FindItem(750);
    EXPECT_NEAR(rainbow->anim.swingTo, 0.4, 0.01);
    EXPECT_NEAR(rainbow->anim.swingFrom, 0.1, 0.02);
    // Without a visible rainbow here, the zero alpha at the end would say nothing about the fade.
    ASSERT_GT(rainbow->alpha, 0);
    city.SetRainbow(false, false);
    Run(city, 2.1);
    EXPECT_FALSE(Flashing(city.citySet, 750));
    EXPECT_EQ(city.citySet->GetItemAlpha(750), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Coin ghosts
// ---------------------------------------------------------------------------------------------------------

TEST_F(CityWeather, LitGhostsBurnAndAClearedOneStops) {
    g_profiles->SetRandomCoinStatus(2, true);
    g_profiles->SetRandomCoinStatus(5, true);
    CCity city;
    city.LoadResources();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Burning(city.citySet, 600 + i), i == 2 || i == 5) << i;
    g_profiles->SetRandomCoinStatus(2, false);
    // Changing the profile doesn't put a burning ghost out; this call brings the effects in line
    // with it. Ghost 5 is still lit and must go on burning.
    city.UpdateCoinGhosts();
    EXPECT_FALSE(Burning(city.citySet, 602));
    EXPECT_TRUE(Burning(city.citySet, 605));
}

TEST_F(CityWeather, AClickTakesTheFirstLitGhostWithinFiftyPixels) {
    struct Case {
        const char* name;
        double scroll, x, y;  // the click in screen coordinates
        int taken;            // -1: none
    } const cases[] = {
        {"on_the_ghost", 0, 500, 300, 1},
        {"49_px_away", 0, 500, 349, 1},
        {"50_px_away", 0, 500, 350, -1},
        {"scrolled", 1000, 100, 300, 3},  // city x 1100: 3 and 4 overlap, the lower one is taken
        {"unlit_ghost", 0, 1500, 300, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ghost 5 is the only unlit one, so the click right on it at x 1500 must take nothing.
        for (int i = 0; i < 10; ++i) g_profiles->SetRandomCoinStatus(i, i != 5);
        CCity city;
        city.LoadResources();
        // The click is in screen coordinates and the ghosts are in city coordinates. With a scroll
        // of 1000, screen x 100 is city x 1100, right on ghost 3 and 20 pixels from ghost 4.
        city.scrollX = c.scroll;
        city.OnClickCoinGhost(c.x, c.y);
        // Checks all ten, so a click that also took the overlapping neighbour would fail.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(g_profiles->GetRandomCoinStatus(i), i != 5 && i != c.taken) << i;
        if (c.taken < 0) {
            EXPECT_TRUE(city.coins.empty());
            EXPECT_EQ(city.citySet->FindItem(CCity::GhostBurstItem), nullptr);
            continue;
        }
        EXPECT_FALSE(Burning(city.citySet, 600 + c.taken));
        ASSERT_EQ(city.coins.size(), 3u);
        CPictureItem* burst = city.citySet->FindItem(CCity::GhostBurstItem);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->x, GhostX[c.taken]);
        int n = 0;
        for (const CCityCoin& coin : city.coins) {
            EXPECT_EQ(coin.coinItem, 900 + n++);
            // A coin is placed by its top left corner, so for ghost 1 at x 500 it starts at 461,
            // which puts its centre on the ghost.
            EXPECT_EQ(coin.startX, GhostX[c.taken] - 39);
            const double dx = coin.targetX - coin.startX, dy = coin.targetY - coin.startY;
            // The coins scatter in any direction, so the limits are on the length of the throw and
            // not on dx or dy.
            EXPECT_GE(std::hypot(dx, dy), 69);
            EXPECT_LE(std::hypot(dx, dy), 101);
            EXPECT_NE(city.citySet->FindItem(coin.coinItem), nullptr);
        }
    }
}

TEST_F(CityWeather, GhostsAboveAndBelowTheScreenLandTheirCoinsInTheBand) {
    g_profiles->SetRandomCoinStatus(8, true);
    g_profiles->SetRandomCoinStatus(9, true);
    CCity city;
    city.LoadResources();
    // At this scroll both ghosts are within the screen's width, at x 552 and 852, and only their
    // heights lie outside it.
    city.scrollX = 2048;
    city.OnClickCoinGhost(2600 - 2048, -40);
    city.OnClickCoinGhost(2900 - 2048, 760);
    ASSERT_EQ(city.coins.size(), 6u);
    for (const CCityCoin& coin : city.coins) {
        // Adding 39 gives the coin's centre. A throw of at most 101 pixels from -40 would end at
        // 61, and one from 760 no higher than 659, so neither could reach the band from 80 to 650
        // unless the target was moved into it.
        EXPECT_GT(coin.targetY + 39, 80);
        EXPECT_LT(coin.targetY + 39, 650);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The coins' flight
// ---------------------------------------------------------------------------------------------------------

TEST_F(CityWeather, EachOfAGhostsThreeCoinsPaysOneWhenItReachesTheCounter) {
    g_profiles->SetRandomCoinStatus(1, true);
    g_profiles->SetCoins(10);
    CCity city;
    city.LoadResources();
    city.OnClickCoinGhost(500, 300);
    EXPECT_EQ(g_profiles->GetCoins(), 10);
    // Keeps each new balance as it appears. Two coins paid in the same frame would leave a gap,
    // such as 10 to 12, and fail the comparison below.
    std::vector<int> seen{10};
    bool sparkled = false, nearCounter = false;
    // The frame limit ends the test if a coin gets stuck; otherwise it stops once the coins are
    // gone and the last balance is 13.
    for (int frame = 0; frame < 64 * 20 && !(city.coins.empty() && seen.back() == 13); ++frame) {
        // The city scrolls under the coins while they fly: they still end at the counter on the screen.
        city.scrollX = std::min(600.0, city.scrollX + 2);
        city.Update(Step);
        Frames(1);
        for (const CCityCoin& coin : city.coins) {
            sparkled = sparkled || (coin.sparkleItem != 0 && city.citySet->FindItem(coin.sparkleItem));
            const CPictureItem* item = city.citySet->FindItem(coin.coinItem);
            // The item is in city coordinates, so the scroll is taken off before measuring its
            // distance from the counter's fixed place on the screen, 911 by 3.
            if (coin.state == 2 && item && std::hypot(item->x - city.scrollX - 911, item->y - 3) < 30) nearCounter = true;
        }
        if (g_profiles->GetCoins() != seen.back()) seen.push_back(g_profiles->GetCoins());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 13}));
    EXPECT_TRUE(city.coins.empty());
    EXPECT_TRUE(sparkled);
    EXPECT_TRUE(nearCounter);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(city.citySet->FindItem(900 + n), nullptr);
    // The landing sparkles went with their coins, and the ghost's burst once it had died.
    for (size_t i = 0; i < city.citySet->ItemCount(); ++i) EXPECT_GT(city.citySet->ItemAt(i).id, 0);
    EXPECT_EQ(city.citySet->FindItem(CCity::GhostBurstItem), nullptr);
}

TEST_F(CityWeather, CoinsInFlightArePaidWhenTheCityGoes) {
    g_profiles->AddProfile("Otto", false);
    struct Case {
        const char* name;
        double seconds;      // flown before the city goes
        bool playerChanged;  // another player chosen before the city goes
    } const cases[] = {{"just_let_go", 0.1, false}, {"hovering", 1.2, false}, {"other_player_by_then", 0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both balances are set afresh for each case, as the case before has paid into the first
        // one.
        g_profiles->SelectProfile(0);
        g_profiles->SetCoins(5);
        g_profiles->SelectProfile(1);
        g_profiles->SetCoins(7);
        g_profiles->SelectProfile(0);
        g_profiles->SetRandomCoinStatus(0, true);
        {
            CCity city;
            city.LoadResources();
            city.OnClickCoinGhost(200, 300);
            Run(city, c.seconds);
            // All three coins must still be in the air, or part of the money would have been paid
            // by landing and not by the city's end.
            ASSERT_EQ(city.coins.size(), 3u);
            // The city is destroyed at the end of this scope with the other player selected, so
            // the payment has to go to the player who took the ghost: 5 becomes 8 while the other
            // stays at 7.
            if (c.playerChanged) g_profiles->SelectProfile(1);
        }
        g_profiles->SelectProfile(0);
        EXPECT_EQ(g_profiles->GetCoins(), 8);
        g_profiles->SelectProfile(1);
        EXPECT_EQ(g_profiles->GetCoins(), 7);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Summer flyers
// ---------------------------------------------------------------------------------------------------------

TEST_F(CityWeather, SummerFlyersWaitThenFlyAndStartAfreshAtASeasonLoad) {
    g_profiles->SetSeason(2);
    g_profiles->SetCityPosition(1000);
    CCity city;
    city.LoadResources();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(city.flyers[k].state, 0);
        EXPECT_GE(city.flyers[k].wait, 1);
        EXPECT_LE(city.flyers[k].wait, 2);
        const CPictureItem* item = city.citySet->FindItem(740 + k);
        EXPECT_EQ(item->x, city.flyers[k].fromX);
        EXPECT_GE(item->y, 100);
        EXPECT_LE(item->y, 668);
    }
    // Just over the longest wait of 2 seconds, so all four must have taken off whatever wait they
    // drew.
    Run(city, 2.05);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(city.flyers[k].state, 1) << k;
    const double x0 = city.citySet->FindItem(740)->x, y0 = city.citySet->FindItem(740)->y;
    Run(city, 0.5);
    EXPECT_NE(std::hypot(city.citySet->FindItem(740)->x - x0, city.citySet->FindItem(740)->y - y0), 0);
    // A reload in mid-flight: every flyer waits again where it was placed, its old flight gone.
    city.Init(2);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(city.flyers[k].state, 0);
        // An old mover left in place would go on dragging the picture along its former path while
        // the flyer was meant to be waiting.
        EXPECT_EQ(city.flyers[k].mover, nullptr);
    }
    Run(city, 2.05);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(city.flyers[k].state, 1) << k;
    // Rain sends them away; outside summer they stand still.
    city.SetRain(true);
    EXPECT_TRUE(city.citySet->FindItem(741)->anim.fadingOut);
    g_profiles->SetSeason(3);
    const double wait = city.flyers[0].wait;
    const int state = city.flyers[0].state;
    // Five seconds is longer than any wait, so in summer this call would have changed the flyer.
    // The season was changed in the profile alone, without a load.
    city.UpdateSeasonFlyers(5);
    EXPECT_EQ(city.flyers[0].wait, wait);
    EXPECT_EQ(city.flyers[0].state, state);
}

// ---------------------------------------------------------------------------------------------------------
// The frame and the menu
// ---------------------------------------------------------------------------------------------------------

// The flyers and the rainbow move on every frame; the coins only while no render is in progress.
TEST_F(CityWeather, UnderARenderOnlyTheFlyersAndTheRainbowMove) {
    g_profiles->SetSeason(2);
    g_profiles->SetRandomCoinStatus(1, true);
    CCity city;
    city.LoadResources();
    city.SetRainbow(true, true);
    city.OnClickCoinGhost(500, 300);
    // Both values are taken before the first update, so the checks show which of the two it moved.
    const double wait = city.flyers[0].wait;
    const double coinT = city.coins.front().t;
    g_inRender = true;
    city.Update(0.25);
    // Both globals are cleared before the second update, which then moves the coins and shows that
    // the render alone had held them. Left set, they would also reach later tests.
    g_inRender = false;
    g_skipRender = false;
    EXPECT_LT(city.flyers[0].wait, wait);
    EXPECT_LT(city.citySet->FindItem(750)->anim.swingFrom, 0.1);
    EXPECT_GT(city.citySet->FindItem(750)->anim.swingFrom, 0);
    EXPECT_EQ(city.coins.front().t, coinT);
    city.Update(0.05);
    EXPECT_GT(city.coins.front().t, coinT);
}

// A press in the city through the game screen reaches the ghosts while the city menu and its strip are up.
TEST_F(CityWeather, TheMenusCityClickTakesACoinGhost) {
    AddFont();
    const char* const menuFile = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\"><Text id=\"38\" font=\"f\" txt=\" \" x1=\"10\" y1=\"10\"/>"
                                 "</ElementsList>";
    for (const char* f : {"dialogs\\logomenu.xml", "dialogs\\citymenu.xml"}) drawing.AddFile(f, menuFile);
    g_profiles->SetRandomCoinStatus(2, true);
    g_profiles->ClearInitStatus();  // no introduction holds the city's clicks
    CGameGUI gui;
    ASSERT_TRUE(gui.Start());
    g_game->mainMenu->ShowCityMenu();
    // Gives the menus time to finish their 0.1 second fade before the click.
    Frames(10);
    // Without scroll, screen x 800 is also the city x of ghost 2.
    g_city->scrollX = 0;
    Click(800, 300);
    EXPECT_FALSE(g_profiles->GetRandomCoinStatus(2));
    EXPECT_EQ(g_city->coins.size(), 3u);
}

// The scenario's spring: it rains for six seconds, the rain stops, and a second later spring comes.
TEST_F(CityWeather, TheSpringTransitionRainsThenChangesTheSeason) {
    CCity city;
    city.LoadResources();
    ASSERT_FALSE(Burning(city.sunlightSet, 710));
    // Starts the change by setting the city's own state, without playing the scenario that leads
    // to it.
    city.targetSeason = 1;
    city.transitionState = 1;
    Run(city, 0.1);
    EXPECT_EQ(g_profiles->GetRain(), 1);
    EXPECT_TRUE(Burning(city.sunlightSet, 710));
    EXPECT_TRUE(city.citySet->FindItem(401)->anim.fadingIn);
    // The checks fall at about 0.1, 5.9, 6.2 and 7.2 seconds: raining, still raining, dry but not
    // yet spring, and then spring.
    Run(city, 5.8);
    EXPECT_EQ(g_profiles->GetRain(), 1);
    EXPECT_EQ(g_profiles->GetSeason(), 0);
    Run(city, 0.3);
    EXPECT_EQ(g_profiles->GetRain(), 0);
    EXPECT_FALSE(Burning(city.sunlightSet, 710));
    EXPECT_EQ(g_profiles->GetSeason(), 0);
    Run(city, 1);
    EXPECT_EQ(g_profiles->GetSeason(), 1);
    EXPECT_NE(city.citySet->FindItem(301), nullptr);
}

// A bought building whose ready entry has no scene draws new weather when the scroll to it has ended; one
// with a scene leaves the weather to its scene.
TEST_F(CityWeather, ABuildingWithoutASceneDrawsNewWeatherWhenItsScrollEnds) {
    g_profiles->SetSeason(1);
    // Without building 7 rain couldn't start, and the seeds that draw rain would fail for building
    // 11.
    Build({7});
    CCity city;
    city.LoadResources();
    for (int building : {11, 2}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("building " + std::to_string(building) + ", seed " + std::to_string(seed));
            // Cleared first so that setting it counts as a new purchase each time round the loop.
            g_profiles->SetBuilding(building, 0);
            g_profiles->SetBuilding(building, 1);  // bought: the last building
            Game_Srand(seed);
            const bool rain = Game_Rand() % 3 == 0;
            g_profiles->SetRain(rain ? 0 : 1);  // the other way, so the draw shows
            city.ScrollTo(city.scrollX, 0);
            city.buildingAppearing = true;
            Run(city, 0.55);  // the move and most of the hold
            ASSERT_EQ(city.autoState, 2);
            // Seeded again here because the frames run so far may have used up numbers; the draw
            // at the end of the hold must get the one predicted above.
            Game_Srand(seed);
            Run(city, 0.5);
            ASSERT_EQ(city.autoState, 0);
            // Building 11 has no scene and takes the drawn weather. Building 2 has one and keeps
            // the opposite that was set before the scroll.
            EXPECT_EQ(g_profiles->GetRain() != 0, building == 11 ? rain : !rain);
        }
    }
}

// Every match-3 end draws new weather and lights the ghosts the progression has turned on.
TEST_F(CityWeather, AMatch3EndDrawsNewWeatherAndRefreshesTheCoinGhosts) {
    AddFont();
    const char* const menuFile = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\"><Text id=\"38\" font=\"f\" txt=\" \" x1=\"10\" y1=\"10\"/>"
                                 "</ElementsList>";
    for (const char* f : {"dialogs\\logomenu.xml", "dialogs\\citymenu.xml"}) drawing.AddFile(f, menuFile);
    g_profiles->SetSeason(2);
    Build({7, 9, 19});
    CGameGUI gui;
    ASSERT_TRUE(gui.Start());
    CMainMenu* menu = g_game->mainMenu;
    menu->ShowCityMenu();
    int rainy = 0, dry = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        menu->StartLevel();
        ASSERT_NE(menu->m3, nullptr);
        // The flag is set during the level, after the city has loaded, so the ghost can light up
        // only through the handling of the level's end.
        g_profiles->SetRandomCoinStatus(int(seed % 10), true);
        Game_Srand(seed);
        menu->OnMessage(MSG_M3_ENDED, nullptr);
        Frames(1);
        EXPECT_TRUE(Burning(g_city->citySet, 600 + int(seed % 10))) << seed;
        // The weather the seed draws, and what shows agrees with it.
        Game_Srand(seed);
        const bool rain = Game_Rand() % 3 == 0;
        EXPECT_EQ(g_profiles->GetRain() != 0, rain) << seed;
        EXPECT_EQ(Burning(g_city->sunlightSet, 710), rain) << seed;
        (rain ? rainy : dry)++;
    }
    // Both results must turn up over the twelve seeds, or weather that was stuck one way could go
    // unnoticed.
    EXPECT_GT(rainy, 0);
    EXPECT_GT(dry, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building pictures at the first load
// ---------------------------------------------------------------------------------------------------------

// The season load starts a fade on every picture of a built building; the plot, hidden at once right after,
// must not fade back in over the finished house.
TEST_F(CityWeather, ABuiltBuildingsPlotStaysHiddenAfterTheFirstLoad) {
    g_profiles->SetSeason(1);
    for (int built : {1, 0}) {
        g_profiles->SetBuilding(1, built);
        // The season file's first picture stands for the plot here.
        LoadBuildingItems({{1, 301, 1}});
        CCity city;
        city.LoadResources();
        // A second is well past the 0.1 second fade, so a plot that was fading back in would be
        // fully visible by now.
        Run(city, 1.0);
        // The unbuilt case is the control: there the same picture must end fully shown, so the
        // zero for the built one comes from hiding it.
        EXPECT_DOUBLE_EQ(city.citySet->GetItemAlpha(301), built ? 0.0 : 1.0) << "built " << built;
    }
}

// Through a season change each building keeps the look it has: the built house, the plot of the one not
// yet built; no plot comes back over a finished house while the new season fades in.
TEST_F(CityWeather, ASeasonChangeKeepsEachBuildingsLook) {
    std::string town = "<ElementsList fadein=\"0.1\" fadeout=\"0.1\">";
    for (int id = 801; id <= 804; ++id) town += "<Texture id=\"" + std::to_string(id) + "\" fname=\"panel.png\" x=\"0\" y=\"0\"/>";
    town += "</ElementsList>";
    // Both seasons get the same four ids, so a picture of the old season and its successor differ
    // only by the mark added to the old one's id.
    for (int season : {1, 2}) drawing.AddFile("graph\\city\\" + std::to_string(season) + ".xml", town);
    g_profiles->SetSeason(1);
    Build({1});
    // Building 1 (built): house 801, plot 802; building 2 (not built): house 803, plot 804.
    LoadBuildingItems({{1, 801, 0}, {1, 802, 1}, {2, 803, 0}, {2, 804, 1}});
    CCity city;
    city.LoadResources();
    Run(city, 1.0);
    // The season moves on from 1 to 2, as the checks after the loop confirm.
    city.SetSeason(-1);
    // The highest alpha over all frames is kept, because a plot that flashed up and was hidden
    // again would look right at the end.
    double builtPlot = 0, freeHouse = 0;
    for (double t = 0; t < 1.0; t += Step) {
        Run(city, Step);
        // Goes through every item and not just the first match. The old season's pictures carry
        // OldItemMark in their ids during the change, so they aren't mistaken for the new ones.
        for (size_t i = 0; i < city.citySet->ItemCount(); ++i) {
            const CPictureItem& item = city.citySet->ItemAt(i);
            if (item.id == 802) builtPlot = std::max(builtPlot, item.alpha);
            if (item.id == 803) freeHouse = std::max(freeHouse, item.alpha);
        }
    }
    ASSERT_EQ(g_profiles->GetSeason(), 2);
    ASSERT_EQ(city.transitionState, 0);
    EXPECT_EQ(city.citySet->FindItem(801 + CCity::OldItemMark), nullptr);
    EXPECT_DOUBLE_EQ(city.citySet->GetItemAlpha(801), 1.0);
    EXPECT_DOUBLE_EQ(builtPlot, 0.0) << "the built house's scaffold showed again";
    EXPECT_DOUBLE_EQ(freeHouse, 0.0);
    EXPECT_DOUBLE_EQ(city.citySet->GetItemAlpha(804), 1.0);
}
