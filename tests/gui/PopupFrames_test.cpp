// The pop-ups of the demo data drawn through OpenGL (SDL's offscreen driver) over the loading screen's
// picture, kept as PNGs in the artifact folder: every file loads, draws, and has a way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/Help.h"
#include "gui/Hint.h"
#include "gui/Options.h"
#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"

namespace {

// Opens the options, help and hint pop-ups over one backdrop that stays alive for the whole run,
// and checks each by the ids and number of its items. Most are also given a second of updates and
// saved as a PNG from inside a drawn frame. The owner answers 0 to every message, so nothing
// outside the pop-ups reacts to them. Each pop-up lives in its own block and is gone before the
// next is opened.
struct CQuietOwner : CMessage {
    int OnMessage(int, CPicturesSet*) override { return 0; }
};

// Moves the widgets on by about one second in 60 small steps, so a picture shows the pop-up after
// that time and not at its first instant.
void Settle() {
    for (int i = 0; i < 60; ++i) g_widgetManager->Update(1.0f / 60.0f);
}

// Counts the set's items of each kind that found what they show.
int Items(CPicturesSet* set) { return set ? int(set->ItemCount()) : 0; }

TEST(PopupFrames, DemoPopupsLoadAndDraw) {
    plat::CSdlVideo sdl;
    const std::string dir = QM_ARTIFACT_DIR;
    {
        // The inner block ends before sdl.Shutdown(), so the run's widgets and engine are
        // destroyed while the video service they use is still up.
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated);
        ASSERT_TRUE(run.resourcesLoaded);
        ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr));
        std::filesystem::create_directories(dir);
        CQuietOwner owner;
        // The snapshot is asked for inside the scene, once the render list has been drawn. A
        // failed ASSERT here leaves only the lambda, so the test goes on to the next pop-up.
        auto snap = [&](const char* name) {
            ASSERT_TRUE(run.DrawFrame([&] { g_hge->System_Snapshot((dir + "/" + name).c_str()); }));
            EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
        };
        {
            CPicturesSet backdrop(nullptr, 10);
            ASSERT_TRUE(backdrop.Load("graph\\loading\\loading.xml"));
            backdrop.Show(0);
            {
                COptions options;
                options.Show(&owner, false);
                Settle();
                EXPECT_GE(Items(options.set), 20);
                for (int id : {1, 2, 3, 4, 6, 7, 10, 11, 12}) EXPECT_NE(options.set->FindItem(id), nullptr) << id;
                snap("popup_options.png");
            }
            {
                COptions options;
                options.Show(&owner, true);
                // With true as the second argument, items 10, 11 and 12 are not asked for, and no
                // picture is taken.
                for (int id : {1, 2, 3, 4, 6, 7}) EXPECT_NE(options.set->FindItem(id), nullptr) << id;
            }
            for (int page : {1, 5, 8}) {
                CHelp help;
                help.Show(&owner, page, false);
                Settle();
                EXPECT_NE(help.iface->FindItem(CHelp::ITEM_CLOSE), nullptr);
                if (page == 8) {
                    for (int id : {1, 3, 101, 102, 103, 104, 105}) EXPECT_NE(help.page->FindItem(id), nullptr) << id;
                }
                EXPECT_GE(Items(help.page), 3) << page;
                // The temporary string lives until the whole statement ends, so the pointer stays
                // valid throughout snap.
                snap(("popup_help_" + std::to_string(page) + ".png").c_str());
            }
            {
                CHint hint;
                hint.Create(&owner, "Hints\\through_the_wall.xml", 0);
                Settle();
                EXPECT_GE(Items(hint.set), 4);
                snap("popup_hint.png");
            }
            {
                // The hints that stand beside a piece, above and left of it: their words are pictures.
                CHint combo;
                combo.Create(&owner, "Hints\\combo_m4567_br.xml", 0);
                combo.set->SetItemAlpha(7, 1.0);
                combo.set->SetOrigin(700, 600);
                CHint bonus;
                bonus.Create(&owner, "Hints\\activate_bonus_tl.xml", 0);
                // Different origins for the two sets, since both hints are alive at once and share
                // one picture.
                bonus.set->SetOrigin(200, 120);
                Settle();
                EXPECT_GE(Items(combo.set), 10);
                EXPECT_GE(Items(bonus.set), 4);
                snap("popup_hint_beside.png");
            }
            {
                // The notice is only loaded and searched for its OK item; it is neither shown nor
                // drawn.
                CPicturesSet notice(nullptr, 0);
                ASSERT_TRUE(notice.Load(COptions::NoticeName));
                EXPECT_NE(notice.FindItem(COptions::NOTICE_OK), nullptr);
            }
        }
    }
    sdl.Shutdown();
}

}  // namespace
