// MkDemo.h: the demo data generator's parts. Each writes its files under the output folder (the game's
// resource names with '\' as '/') and returns false, with a message on standard error, on failure.
#pragma once

#include <string>

bool GenerateDemoPictures(const std::string& outDir);
bool GenerateDemoFonts(const std::string& outDir);
bool GenerateDemoSounds(const std::string& outDir);
// The first screens' and the pop-ups' pictures; the loose "logo" folder's pictures go to logoDir (none
// when it is empty).
bool GenerateDemoScreens(const std::string& outDir, const std::string& logoDir);
bool GenerateDemoPictureSets(const std::string& outDir);
bool GenerateDemoScenes(const std::string& outDir);
bool GenerateDemoCity(const std::string& outDir);
bool GenerateDemoIcon(const std::string& outDir);
bool GenerateDemoGameScreen(const std::string& outDir);
bool GenerateDemoEffects(const std::string& outDir);
bool GenerateDemoMatch3(const std::string& outDir);
// The torch, the fire-proof wet tile and the ladybug's shade.
bool GenerateDemoObstacles(const std::string& outDir);
// The bomb buttons' and the cannons' pictures.
bool GenerateDemoMatch3Bombs(const std::string& outDir);
bool GenerateDemoMatch3Hud(const std::string& outDir);
bool GenerateDemoHints(const std::string& outDir);
// The words of the hints that stand beside a piece, as pictures.
bool GenerateDemoHintWords(const std::string& outDir);
// The walking ghosts' frames, glow and click sounds; the fireworks' and the ghost wind's sounds.
bool GenerateDemoGhosts(const std::string& outDir);
// The find-the-difference layouts, their picture pairs and the level's HUD pictures.
bool GenerateDemoFtd(const std::string& outDir);
bool GenerateDemoAchievements(const std::string& outDir);
bool GenerateDemoMahjong(const std::string& outDir);
