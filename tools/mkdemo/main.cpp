// mkdemo: generates the demo data's pictures, fonts and sounds into a folder.
// Usage: mkdemo OUTDIR [LOGODIR]   (LOGODIR: the loose "logo" folder beside the game)
#include <cstdio>

#include "tools/mkdemo/MkDemo.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: mkdemo OUTDIR [LOGODIR]\n");
        return 2;
    }
    const std::string out = argv[1];
    bool ok = GenerateDemoPictures(out);
    ok = GenerateDemoFonts(out) && ok;
    ok = GenerateDemoSounds(out) && ok;
    ok = GenerateDemoPictureSets(out) && ok;
    ok = GenerateDemoScenes(out) && ok;
    ok = GenerateDemoScreens(out, argc == 3 ? argv[2] : "") && ok;
    ok = GenerateDemoCity(out) && ok;
    ok = GenerateDemoIcon(out) && ok;
    ok = GenerateDemoGameScreen(out) && ok;
    ok = GenerateDemoEffects(out) && ok;
    ok = GenerateDemoMatch3(out) && ok;
    ok = GenerateDemoObstacles(out) && ok;
    ok = GenerateDemoMatch3Bombs(out) && ok;
    ok = GenerateDemoMatch3Hud(out) && ok;
    ok = GenerateDemoHints(out) && ok;
    ok = GenerateDemoHintWords(out) && ok;
    ok = GenerateDemoGhosts(out) && ok;
    ok = GenerateDemoFtd(out) && ok;
    ok = GenerateDemoAchievements(out) && ok;
    ok = GenerateDemoMahjong(out) && ok;
    return ok ? 0 : 1;
}
