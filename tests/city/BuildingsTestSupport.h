// BuildingsTestSupport.h: the buildings, the strip and the buy menu on the recording engine, with a real
// profile store in the harness's temporary folders, pictures served from memory and the city's calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/City.h"
#include "city/SmallGhosts.h"
#include "gui/PictureSetSupport.h"
#include "runtime/Profiles.h"

// What buying asked of the city (a scroll to the site, read from the real city) and of the walking ghosts.
struct CCityCalls {
    // "scroll <target> <effect id>" while the city scrolls to a bought building, then the visit the ghosts
    // were told of.
    static std::vector<std::string> Of(const CCity& city) {
        std::vector<std::string> calls;
        if (city.buildingAppearing && city.autoState == 1)
            calls.push_back("scroll " + std::to_string(int(city.autoTo)) + " " + std::to_string(city.autoTargetId));
        if (const CSmallGhost* g = g_smallGhosts ? g_smallGhosts->Ghost(0) : nullptr; g && g->pendingBuilding)
            calls.push_back("ghosts " + std::to_string(g->pendingBuilding));
        return calls;
    }
    static void Clear(CCity& city) {
        for (int i = 0; g_smallGhosts && i < CSmallGhosts::GhostCount; ++i)
            if (g_smallGhosts->ghosts[i]) g_smallGhosts->ghosts[i]->pendingBuilding = 0;
        city.autoState = 0;
        city.buildingAppearing = false;
    }
};

class CBuildingsTest : public CPictureSetTest {
protected:
    CBuildingsTest() {
        g_profiles = new CProfiles;
        g_profiles->AddProfile("Ann", false);
        g_profiles->SelectProfile(0);
        g_city = &city;
        // Three ghosts that stand nowhere: they only hear of the buildings bought.
        g_smallGhosts = new CSmallGhosts;
        for (CSmallGhost*& g : g_smallGhosts->ghosts) g = new CSmallGhost(g_smallGhosts);
        CCityCalls::Clear(city);
        for (const char* mark : {"graph\\i\\iFace_blng_ok.png", "graph\\i\\iFace_blng_lock.png"}) AddPicture(mark, 32, 32);
    }
    ~CBuildingsTest() override {
        delete g_buildingStrip;
        g_buildingStrip = nullptr;
        for (CPicturesSet* set : std::vector<CPicturesSet*>(g_picturesSets)) delete set;
        delete g_buildings;
        g_buildings = nullptr;
        delete g_smallGhosts;
        g_smallGhosts = nullptr;
        g_city = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
    }

    // "graph\Buildings\" pictures: icons 108 x 84, the card 256 x 200, header and description.
    void AddBuildingPictures(int n) {
        const std::string k = std::to_string(n);
        AddPicture("graph\\Buildings\\on" + k + ".png", 108, 84);
        AddPicture("graph\\Buildings\\off" + k + ".png", 108, 84);
        AddPicture("graph\\Buildings\\card" + k + ".png", 256, 200);
        AddPicture("graph\\Buildings\\head" + k + ".png", 320, 48);
        AddPicture("graph\\Buildings\\descr" + k + ".png", 320, 110);
    }
    static std::string BuildingXml(int n, int price, int x, const std::string& children = "") {
        const std::string k = std::to_string(n);
        return "<Building num=\"" + k + "\" price=\"" + std::to_string(price) + "\" x=\"" + std::to_string(x) +
               "\" y=\"400\" name=\"B" + k + "\" descr=\"descr" + k + ".png\" header=\"head" + k + ".png\" icon=\"card" + k +
               ".png\" icon_on=\"on" + k + ".png\" icon_off=\"off" + k + ".png\">" + children + "</Building>";
    }
    // Thirty buildings with pictures, building n at x 100 n, each needing the one before it in number,
    // price 10 n.
    static std::string ChainXml() {
        std::string xml = "<Buildings>";
        for (int n = 1; n <= 30; ++n)
            xml += BuildingXml(n, 10 * n, 100 * n, n > 1 ? "<Need num=\"" + std::to_string(n - 1) + "\"/>" : "");
        return xml + "</Buildings>";
    }
    // The pictures are written once per test, however often the file is loaded again.
    void LoadBuildings(const std::string& xml) {
        if (!picturesAdded_) {
            for (int n = 1; n <= 30; ++n) AddBuildingPictures(n);
            picturesAdded_ = true;
        }
        drawing.AddFile("scenary\\buildings.xml", xml);
        delete g_buildings;
        g_buildings = new CBuildings;
        g_buildings->Load();
    }
    void SetCoins(int coins) { g_profiles->SetCoins(coins); }
    void Build(const std::vector<int>& numbers) {
        for (int n : numbers) {
            g_profiles->SetBuilding(n, 1);
            g_buildings->Record(n)->built = 1;
        }
    }
    // The name of the texture a quad draws.
    std::string TextureOf(const RecordedQuad& q) const {
        return drawing.TextureName(q.tex);
    }
    std::vector<std::string> CityCalls() const { return CCityCalls::Of(city); }
    void ClearCityCalls() { CCityCalls::Clear(city); }

    // The city the buildings scroll, without its season loaded: buying only moves its scroll.
    CCity city;

private:
    bool picturesAdded_ = false;
};
