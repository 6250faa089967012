// Every effect and scene the demo city's sets and the city itself name loads through the real loaders,
// textures included, from the generated demo data.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "media/BeamSystem.h"
#include "media/EffectTestSupport.h"
#include "media/ParticleSystem.h"
#include "media/Scene2D.h"
#include "runtime/Xml.h"

namespace {

// Turns the backslashes of a resource name into slashes, reads the whole file and gathers the
// fname of each child called kind from every top-level ElementsList. A set is returned, so an
// effect used several times is loaded once by the tests.
std::set<std::string> EffectsNamedIn(const std::string& resource, const char* kind) {
    std::string rel = resource;
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    std::ifstream in(std::string(QM_DEMO_DATA_DIR) + "/" + rel, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument doc;
    std::set<std::string> names;
    // EXPECT, not ASSERT: a fatal assertion may stand only in a function returning void. After a
    // failed parse the loops below walk whatever the document holds.
    EXPECT_TRUE(ParseXml(doc, text.str())) << resource;
    for (const TiXmlElement* list = doc.FirstChildElement("ElementsList"); list; list = list->NextSiblingElement("ElementsList")) {
        for (const TiXmlElement* e = list->FirstChildElement(kind); e; e = e->NextSiblingElement(kind)) {
            if (const char* f = e->Attribute("fname")) names.insert(f);
        }
    }
    return names;
}

}  // namespace

class DemoCityEffects : public CEffectTest {
protected:
    // gtest builds a fresh fixture for each test, so the folder is set before either body asks the
    // cache for anything.
    DemoCityEffects() { drawing.hge->appFolder = std::string(QM_DEMO_DATA_DIR) + "/"; }
};

TEST_F(DemoCityEffects, EveryNamedDescriptionLoadsWithItsTexture) {
    const char* const sets[] = {"graph\\city\\0.xml", "graph\\city\\1.xml", "graph\\city\\2.xml",
                                "graph\\city\\3.xml", "graph\\city\\4.xml", "graph\\city\\sunlight.xml"};
    // The city's own: the coin-ghost burst and a landed coin's sparkle, the buildings' appearance rays.
    std::set<std::string> particles = {"graph\\city\\random_coin_appears.psi", "graph\\pyramid\\coins.psi"};
    std::set<std::string> beams = {"graph\\city\\building_appears.psb"};
    for (const char* set : sets) {
        particles.merge(EffectsNamedIn(set, "Ps"));
        beams.merge(EffectsNamedIn(set, "Psb"));
    }
    // Two particle names are seeded above, so the sets must bring at least eight more. Without
    // this bound, sets that named nothing would let the loop below pass almost unused.
    EXPECT_GE(particles.size(), 10u);
    for (const std::string& name : particles) {
        CParticleSystemInfo* info = cache.GetParticleInfo(name.c_str());
        EXPECT_NE(info, nullptr) << name;
        // Each successful get is paired with a release. A null is reported by name and skipped, so
        // the remaining names are still tried.
        if (info) cache.ReleaseParticleInfo(info);
    }
    for (const std::string& name : beams) {
        CBeamInfo* info = cache.GetBeamInfo(name.c_str());
        EXPECT_NE(info, nullptr) << name;
        if (info) cache.ReleaseBeamInfo(info);
    }
}

TEST_F(DemoCityEffects, EveryNamedSceneLoads) {
    std::set<std::string> scenes;
    // Covers 0.xml to 4.xml; sunlight.xml, which the test above also reads, is left out here.
    for (int season = 0; season <= 4; ++season) scenes.merge(EffectsNamedIn("graph\\city\\" + std::to_string(season) + ".xml", "Scn"));
    // The calendar, the flower bed, both plane scenes and the butterflies of summer.
    EXPECT_GE(scenes.size(), 6u);
    for (const std::string& name : scenes) {
        CScene2D* scene = cache.GetScene(name.c_str());
        EXPECT_NE(scene, nullptr) << name;
        if (scene) cache.ReleaseScene(scene);
    }
}
