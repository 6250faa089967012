// The scenario player on the recording engine: scripts as tables (their ends, the wait rule, the 100
// actions it holds, a script replaced while it runs), each city command's effect, what each kind locks,
// the end flags, the fireworks and a scene that lets the menu under it take presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "city/City.h"
#include "city/ScenarioHost.h"
#include "city/StoryTestSupport.h"
#include "gui/PopupTestSupport.h"
#include "media/ParticleSystem.h"
#include "runtime/Profiles.h"

namespace {

std::string Actions(int n, const char* type = "fadein", double time = 0.01) {
    std::string xml = "<Scenary>";
    for (int i = 0; i < n; ++i)
        xml += std::string("<Action type=\"") + type + "\" id=\"" + std::to_string(1 + i % 3) + "\" time=\"" +
               std::to_string(time) + "\"/>";
    return xml + "</Scenary>";
}

const char* const Scene =
    "<ElementsList fadein=\"0.1\" fadeout=\"0.1\"><Texture id=\"1\" fname=\"panel.png\" x=\"100\" y=\"100\" alpha=\"0\"/>"
    "<Texture id=\"2\" fname=\"panel.png\" x=\"100\" y=\"200\"/><Texture id=\"3\" fname=\"panel.png\" x=\"100\" y=\"300\"/>"
    "<Button id=\"5\" fname=\"b1.png\" x=\"500\" y=\"200\"/></ElementsList>";


class Scenario : public CPopupTest {
protected:
    Scenario() {
        g_profiles->AddProfile("S", false);
        g_profiles->SelectProfile(0);
        hge->Random_Seed(77);
        g_city = new CCity;
        g_city->LoadResources();
    }
    ~Scenario() override {
        delete host;
        host = nullptr;
        delete g_city;
        g_city = nullptr;
    }
    // A scene file of Scene's items with the given actions, started on the host.
    void Start(const std::string& actions, int type = 0, const std::string& items = Scene) {
        drawing.AddFile("scenary\\t.xml", items + actions);
        host->Show("scenary\\t.xml", type);
    }
    // The menu's frame: the host, then the city (so the city's answers arrive the frame after a command).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            host->Update(1.0 / 64);
            g_city->Update(1.0 / 64);
            g_widgetManager->Update(1.0f / 64);
        }
    }
    bool SetAlive(CPicturesSet* set) const {
        return std::find(g_picturesSets.begin(), g_picturesSets.end(), set) != g_picturesSets.end();
    }
    CScenarioHost* host = new CScenarioHost;
    CDialog& d = host->dialog;
};

// How a script ends: an empty or missing file on its first step, a last wait on its answer, 100 actions
// held whole and a 101st dropped.
TEST_F(Scenario, ScriptsEndWhenTheirActionsRunOut) {
    struct Case {
        const char* what;
        std::string actions;
        int answer;  // sent to the wait, 0 for none
        int count, stepsToEnd;
    } const cases[] = {
        {"empty", "", 0, 0, 1},
        {"no Scenary element", "<Other/>", 0, 0, 1},
        {"one wait, answered", "<Scenary><Action type=\"wait\" id=\"5\"/></Scenary>", 5, 1, 0},
        {"fade then wait", "<Scenary><Action type=\"fadein\" id=\"1\"/><Action type=\"wait\" id=\"5\"/></Scenary>", 5, 2, 1},
        {"exactly 100", Actions(100), 0, 100, 100},
        {"101", Actions(101), 0, 100, 100},
        {"two Scenary elements", Actions(2) + Actions(3), 0, 5, 5},
    };
    for (const Case& c : cases) {
        Start(c.actions, 1);
        EXPECT_EQ(d.count, c.count) << c.what;
        CPicturesSet* scene = d.set;
        int steps = 0;
        while (!d.finished && steps < 500) {
            if (c.answer && d.index < d.count && d.actions[d.index].type == CDialog::ActionWait) {
                d.OnMessage(c.answer, d.set);
                continue;
            }
            d.Step(1.0 / 32);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToEnd) << c.what;
        EXPECT_TRUE(d.finished) << c.what;
        EXPECT_EQ(d.set, nullptr) << c.what;
        EXPECT_FALSE(SetAlive(scene)) << c.what;
        host->Update(0.01);
        EXPECT_FALSE(host->Running()) << c.what;
        EXPECT_TRUE(host->beginEnded) << c.what;
        EXPECT_EQ(host->type, 0);
        host->beginEnded = false;
        // A finished script is never stepped past its count.
        d.Step(1.0 / 32);
        EXPECT_LE(d.index, d.count);
    }
    // A missing file is an empty scene with no actions.
    host->Show("scenary\\none.xml", 1);
    ASSERT_NE(d.set, nullptr);
    EXPECT_EQ(d.count, 0);
    host->Update(0.01);
    host->Update(0.01);
    EXPECT_TRUE(host->beginEnded);
}

TEST_F(Scenario, TheWaitRuleAcceptsItsIdAndTheTwoPairsOnly) {
    struct Case {
        int awaited, sent;
        bool accepted;
    } const cases[] = {{5, 5, true},     {5, 6, false},       {0, 7, true}, {0, 10000, false}, {0, 10001, false},
                       {34, 33, true},   {33, 34, false},     {15, 16, true}, {16, 15, false},   {1000, 1000, true}};
    for (const Case& c : cases) {
        Start("<Scenary><Action type=\"wait\" id=\"" + std::to_string(c.awaited) +
              "\"/><Action type=\"wait\" id=\"99\"/><Action type=\"fadeout\" id=\"33\"/></Scenary>");
        CPicturesSet other(&owner);
        d.OnMessage(c.sent, &other);
        EXPECT_EQ(d.index, 0) << "another set's message";
        d.OnMessage(c.sent, d.set);
        EXPECT_EQ(d.index, c.accepted ? 1 : 0) << c.awaited << " <- " << c.sent;
        if (c.accepted) {
            EXPECT_EQ(d.lastId, c.sent);
        }
        if (c.awaited == 34 && c.accepted) {
            EXPECT_EQ(d.actions[2].type, CDialog::ActionFadeIn) << "33 becomes a fade-in";
        }
    }
    // Not during a timed action.
    Start("<Scenary><Action type=\"fadein\" id=\"1\" time=\"5\"/><Action type=\"wait\" id=\"5\"/></Scenary>");
    d.OnMessage(5, d.set);
    EXPECT_EQ(d.index, 0);
}

// A scenario started while another runs replaces it: the old scene goes, the fireworks stop and the city's
// winter sequence and pan are back at rest.
TEST_F(Scenario, ANewScenarioReplacesTheRunningOneWithItsSceneAndCityState) {
    Start("<Scenary><Action type=\"wait\" id=\"5\"/></Scenary>", 3);
    const size_t sets = g_picturesSets.size();
    d.fireworksOn = true;
    d.fireworks[2].used = true;
    g_city->winterState = 2;
    g_city->winterTime = 1.5;
    g_city->panState = 3;
    drawing.AddFile("scenary\\u.xml", std::string(Scene) + Actions(4));
    host->Show("scenary\\u.xml", 0);
    EXPECT_EQ(g_picturesSets.size(), sets) << "the old scene went";
    EXPECT_NE(d.set, nullptr);
    EXPECT_FALSE(d.fireworksOn);
    EXPECT_FALSE(d.fireworks[2].used);
    EXPECT_EQ(g_city->winterState, 0);
    EXPECT_EQ(g_city->winterTime, 0);
    EXPECT_EQ(g_city->panState, 0);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.index, 0);
    EXPECT_EQ(host->type, 0);
    // Nothing starts while a bought building is being scrolled to.
    g_city->buildingAppearing = true;
    host->Show("scenary\\t.xml", 5);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(host->type, 0);
}

// Each command's effect on the city and when its wait completes.
TEST_F(Scenario, EachCommandActsOnTheCityAndCompletes) {
    struct Case {
        int id;
        std::function<void()> before;
        std::function<bool()> effect;
        int maxSteps;
    } const cases[] = {
        {501, nullptr, [] { return g_profiles->GetClouds() == 1; }, 2},
        {502, nullptr, [] { return g_profiles->GetClouds() == 2; }, 2},
        {506, nullptr, [] { return true; }, 2},
        {508, nullptr, [] { return g_profiles->GetRain() == 1 && g_profiles->GetFog() == 1; }, 2},
        {560, nullptr, [] { return g_city->autoState == 1 && g_city->autoTo == 890; }, 2},
        {561, nullptr, [] { return g_profiles->GetRainbow() == 1; }, 2},
        {585, [] { g_profiles->SetRain(1), g_profiles->SetFog(1), g_profiles->SetRainbow(1); },
         [] { return !g_profiles->GetRain() && !g_profiles->GetFog() && !g_profiles->GetRainbow(); }, 2},
        {838, [] { g_profiles->SetRain(1), g_profiles->SetFog(1); },
         [] { return !g_profiles->GetRain() && !g_profiles->GetFog(); }, 2},
        {839, nullptr, [] { return g_profiles->GetRain() == 1; }, 2},
        // Spring rains 6 s, the season comes a second later and the transition goes back to rest.
        {500, nullptr, [] { return g_profiles->GetSeason() == 1 && g_city->transitionState == 0; }, 64 * 9},
        {504, nullptr, [] { return g_profiles->GetSeason() == 2 && g_city->transitionState == 0; }, 64 * 2},
        {505, nullptr, [] { return g_profiles->GetSeason() == 3 && g_profiles->GetLeaves() == 1; }, 64 * 2},
        // A season change already under way: waited for, taken back to rest, none of its own.
        {504, [] { g_city->transitionState = 3, g_city->targetSeason = 3, g_city->transitionTime = 0; },
         [] { return g_profiles->GetSeason() == 0 && g_city->transitionState == 0; }, 64 * 2},
        // Winter: snow, the season after 3 s, the scroll to the town's end after 3 more, then the fireworks.
        {507, nullptr,
         [] { return g_profiles->GetSeason() == 4 && g_profiles->GetSnow() == 1 && g_city->scrollX == 2048 && g_city->winterState == 0; },
         64 * 12},
        // The ghost's flight: item 1 leaves to the right.
        {503, nullptr, [] { return true; }, 64 * 8},
    };
    for (const Case& c : cases) {
        g_profiles->SetSeason(0);
        delete g_city;
        g_city = new CCity;
        g_city->LoadResources();
        if (c.before) c.before();
        Start("<Scenary><Action type=\"wait\" id=\"" + std::to_string(c.id) + "\"/><Action type=\"wait\" id=\"99\"/></Scenary>");
        int steps = 0;
        while (d.index == 0 && steps < c.maxSteps) {
            Steps(1);
            ++steps;
        }
        EXPECT_EQ(d.index, 1) << c.id << " did not complete in " << steps;
        EXPECT_TRUE(c.effect()) << c.id;
        if (c.id == 507) {
            EXPECT_TRUE(d.fireworksOn);
            EXPECT_EQ(d.set->FindItem(1)->x, 404);
            EXPECT_EQ(d.set->FindItem(2)->y, 324);
        }
        if (c.id == 503) {
            EXPECT_GT(d.set->FindItem(1)->x, 1024);
        }
    }
    // A flight with no item 1 completes at once.
    Start("<Scenary><Action type=\"wait\" id=\"503\"/><Action type=\"wait\" id=\"99\"/></Scenary>", 0, "<ElementsList/>");
    Steps(1);
    EXPECT_EQ(d.index, 1);
}

// What each kind lets the city menu do while it runs, and what its end raises.
TEST_F(Scenario, EachKindLocksTheMenuAsItShouldAndRaisesItsEndFlag) {
    EXPECT_TRUE(host->CanInteract()) << "before any scenario";
    // begin.xml: locked through its first 31 actions.
    Start(Actions(40), 1);
    for (int i = 0; i < 40 && host->Running(); ++i) {
        EXPECT_EQ(host->CanInteract(), d.index > 30) << d.index;
        d.Step(1.0 / 32);
    }
    struct Case {
        int type, answer;
        bool CScenarioHost::*flag;
        bool locked;
    } const cases[] = {{0, 5, nullptr, true},
                       {2, 5, &CScenarioHost::needBuildCalendarEnded, false},
                       {3, 5, &CScenarioHost::clickCalendarEnded, true},
                       {4, 5, &CScenarioHost::helpPageEnded, true},
                       {5, 11, &CScenarioHost::moreChallengeEnded, true},
                       {5, 12, nullptr, true},
                       {6, 16, &CScenarioHost::helpPageEnded, true},
                       {6, 15, nullptr, true}};
    for (const Case& c : cases) {
        for (bool CScenarioHost::*f : {&CScenarioHost::beginEnded, &CScenarioHost::needBuildCalendarEnded,
                                       &CScenarioHost::clickCalendarEnded, &CScenarioHost::moreChallengeEnded,
                                       &CScenarioHost::helpPageEnded})
            host->*f = false;
        Start("<Scenary><Action type=\"wait\" id=\"0\"/></Scenary>", c.type);
        EXPECT_EQ(host->CanInteract(), !c.locked) << c.type;
        d.OnMessage(c.answer, d.set);
        host->Update(0.01);
        EXPECT_FALSE(host->Running());
        EXPECT_TRUE(host->CanInteract()) << "after the end";
        for (bool CScenarioHost::*f : {&CScenarioHost::beginEnded, &CScenarioHost::needBuildCalendarEnded,
                                       &CScenarioHost::clickCalendarEnded, &CScenarioHost::moreChallengeEnded,
                                       &CScenarioHost::helpPageEnded})
            EXPECT_EQ(host->*f, f == c.flag) << c.type << " answered " << c.answer;
    }
}

// A cycle sends the script back to its start; the timed actions fade their items, a skipped one not.
TEST_F(Scenario, TimedActionsFadeTheirItemsAndACycleLoops) {
    Start("<Scenary><Action type=\"fadein\" id=\"1\" time=\"0.1\"/><Action type=\"fadeout\" id=\"2\" time=\"0.1\"/>"
          "<Action type=\"cycle\"/></Scenary>");
    d.Step(0.05);
    EXPECT_EQ(d.index, 0) << "the action's time has not passed";
    d.Step(0.06);
    EXPECT_EQ(d.index, 1);
    EXPECT_TRUE(d.set->FindItem(1)->anim.fadingIn);
    d.Step(0.11);
    EXPECT_EQ(d.index, 0) << "the cycle goes back to the start";
    EXPECT_TRUE(d.set->FindItem(2)->anim.fadingOut);
    EXPECT_TRUE(host->TakeAdvanced());
    EXPECT_FALSE(host->TakeAdvanced());
    d.actions[0].skip = 1;
    d.set->SetItemAlpha(1, 0);
    d.set->FindItem(1)->anim.fadingIn = 0;
    d.Step(0.2);
    EXPECT_FALSE(d.set->FindItem(1)->anim.fadingIn) << "a skipped action does nothing";
    EXPECT_EQ(d.index, 1);
}

// The fireworks: groups of three effects shot into the sky with their delays; missing effects are passed
// over; the veils stop at a quarter and at 0.7.
TEST_F(Scenario, FireworksShootGroupsOfEffectsAndPassOverMissingOnes) {
    AddPicture("particles\\p.png", 16, 16);
    drawing.AddFile("particles\\fw.psi", BurstPsi);
    std::string items = "<ElementsList><Mask id=\"7\" alpha=\"1\"/><Mask id=\"8\" alpha=\"1\"/>";
    for (int g = 0; g < 6; g += 2)  // groups 0, 2 and 4 only
        for (int k = 0; k < 3; ++k) items += "<Ps id=\"" + std::to_string(10 * (g + 2) + k) + "\" fname=\"particles\\fw.psi\"/>";
    items += "</ElementsList>";
    Start("<Scenary><Action type=\"wait\" id=\"99\"/></Scenary>", 0, items);
    d.fireworksOn = true;
    int fired = 0;
    for (int i = 0; i < 64 * 4; ++i) {
        d.Step(1.0 / 64);
        Frames(1);
        for (int g = 0; g < 6; g += 2) {
            CPictureItem* item = d.set->FindItem(10 * (g + 2) + 1);
            if (item && item->Particles() && item->Particles()->Alive() > 0) ++fired;
        }
    }
    EXPECT_GT(fired, 0);
    EXPECT_DOUBLE_EQ(d.set->GetItemAlpha(8), 0.25);
    EXPECT_DOUBLE_EQ(d.set->GetItemAlpha(7), 0.7);
    for (const auto& slot : d.fireworks) {
        if (!slot.used) continue;
        const CPictureItem* item = d.set->FindItem(slot.itemIds[0]);
        if (!item) continue;
        EXPECT_GE(item->y, 700 - 650 - 1);
        EXPECT_LE(item->y, 700 - 550 * 0.7072 + 1);
    }
}

// A scene that leaves the city menu usable passes every press outside its own buttons to the sets below.
TEST_F(Scenario, AUsableMenuTakesPressesOutsideTheScenesButtons) {
    CRecordingOwner menuOwner;
    CPicturesSet menu(&menuOwner);
    menu.AddButton(0, 600, nullptr, 21, nullptr, nullptr, 0, 0, nullptr, 0, 600, 100, 640, 0);
    menu.Show(0.01);
    for (int type : {0, 2}) {
        Start("<Scenary><Action type=\"wait\" id=\"5\"/></Scenary>", type);
        d.set->Show(0.01);
        Frames(4);
        menuOwner.heard.clear();
        Click(50, 620);
        EXPECT_EQ(menuOwner.Ids(), type == 2 ? std::vector<int>{21} : std::vector<int>{}) << type;
        // Its own button answers the scene and not the menu.
        menuOwner.heard.clear();
        Click(550, 220);
        EXPECT_TRUE(menuOwner.heard.empty());
        EXPECT_EQ(d.index, 1) << type;
    }
}

}  // namespace
