// DemoCity.h: what the city's demo pictures share: the five season looks and the thirty building sites.
#pragma once

#include <string>

#include "tools/mkdemo/DemoPaint.h"

constexpr int CityWidth = 3072;
constexpr int CityHeight = 768;
constexpr int CitySeasons = 5;  // 0 the start, 1 spring, 2 summer, 3 autumn, 4 winter
constexpr int CityBuildings = 30;

// The river the ship sails on runs the whole width of the city between these heights.
constexpr int RiverTop = 452;
constexpr int RiverBottom = 508;
// The main street between the two rows of building sites.
constexpr int StreetTop = 592;
constexpr int StreetBottom = 628;

struct CityBuildingSite {
    int num;
    const char* name;
    const char* descr;
    int centreX;  // city x of the building's middle
    int baseY;    // city y of the ground line it stands on
    int width, height;
    int price;
    int needs[2];  // 0 for none
};

const CityBuildingSite& CityBuilding(int num);  // num 1 to 30

// The pictures of a building are drawn with a margin around the building itself.
constexpr int SitePadX = 24;
constexpr int SitePadTop = 30;
constexpr int SitePadBottom = 16;

// The city items that address a building's pictures: its built look and its plot.
inline int BuiltItemId(int num) { return 300 + num; }
inline int PlotItemId(int num) { return 500 + num; }

// Resource names of a building's city pictures; the winter look has snow on it and lit windows.
std::string BuiltPictureName(int num, bool winter);
std::string PlotPictureName(int num, bool winter);

// The pictures of building n; the strip marks and "scenary\buildings.xml".
bool GenerateDemoBuilding(const std::string& outDir, int n);
bool GenerateDemoBuildingList(const std::string& outDir);
bool GenerateDemoWeather(const std::string& outDir);
// The sprite-particle and beam descriptions of the city's effects.
bool GenerateDemoCityEffects(const std::string& outDir);
// The calendar, flower-bed, plane and butterfly scenes; the textures their files name, made from the
// weather's pictures.
bool GenerateDemoCityScenes(const std::string& outDir);
bool GenerateDemoCitySceneTextures(const std::string& outDir, const CDemoImage& plane, const CDemoImage& gear,
                                   const CDemoImage& page, const CDemoImage& flowers);
// The menus' and dialogs' panels, buttons and titles.
bool GenerateDemoMenus(const std::string& outDir);
