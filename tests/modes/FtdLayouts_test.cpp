// Damaged and odd layout tables: the level never reads out of its records, never lets two items share an
// id, skips what it cannot show, refuses names that leave its folder, and a level it cannot play ends at
// once without being booked as completed.
#include "modes/FtdTestSupport.h"

#include <cctype>
#include <set>

namespace {

using FtdLayouts = CFtdTest;

// Gives the level damaged, odd or oversized tables and checks what it keeps, which items it makes
// and how it ends. Each test that plays a level changes the fixture's files first, calls Start,
// and then steps frames while watching the level's states. The parameterised cases expect a load
// that fails and a level that is over at once, while the tables with usable pictures expect play
// to go on. The picture name rules are also tested directly through CFtd::PicturePath, without a
// level.
struct BrokenCase {
    const char* name;
    std::string layouts;  // "" leaves the file out
};

class FtdBrokenLayouts : public CFtdTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(FtdBrokenLayouts, ALevelThatCannotBePlayedEndsAtOnceAndIsNotBooked) {
    const BrokenCase& c = GetParam();
    if (c.layouts.empty()) {
        // The fixture's constructor has already written a table with a good layout 2, so the
        // "missing" case has to take it away.
        drawing.RemoveFile("ftd\\layouts.xml");
    } else {
        WriteLayouts(c.layouts);
    }
    const int coins = g_profiles->GetCoins();
    CFtd& f = Start(2);
    EXPECT_TRUE(f.loadFailed) << c.name;
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(g_ftd, &f);
    // This point lies inside a.png of the default layout 2, which spans 100 to 140 by 100 to 130;
    // here the click must find nothing and do no harm.
    f.OnClick(110, 105);
    EXPECT_EQ(f.Remaining(), 0);
    // The level is marked as ended when Start returns but lives on until its end message. Once
    // this wait succeeds f may no longer be used, so the checks below read only the fixture and
    // the globals.
    ASSERT_TRUE(FramesUntil([&] { return !level; }, 300)) << c.name;
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(g_ftd, nullptr);
    EXPECT_EQ(HogCompleted(), 0);
    EXPECT_EQ(g_profiles->GetCoins(), coins);
}

// A sound table for level 1 only, so asking for level 2 fails for want of a matching layout and
// not for bad XML.
const std::string Layout1 = "<layout level=\"1\" back=\"back.png\"><picture hidden=\"a.png\"/></layout>";

// The coin case names a picture that exists, so it fails only because no ordinary difference is
// left. Of the names leaving the folder, "x\..\a.png" would come back to the level's own a.png and
// is refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Tables, FtdBrokenLayouts,
    ::testing::Values(BrokenCase{"missing", ""}, BrokenCase{"not xml", "<layout level=\"2\" back=\"back.png\"><pic"},
                      BrokenCase{"no layout of the level", Layout1},
                      BrokenCase{"level not a number", "<layout level=\"two\"><picture hidden=\"a.png\"/></layout>"},
                      BrokenCase{"no pictures", "<layout level=\"2\" back=\"back.png\"/>"},
                      BrokenCase{"only coin spots", "<layout level=\"2\"><picture coin=\"1\" hidden=\"a.png\"/></layout>"},
                      BrokenCase{"every picture missing",
                                 "<layout level=\"2\"><picture hidden=\"none.png\"/><picture/>"
                                 "<picture hidden=\"\"/></layout>"},
                      BrokenCase{"names leaving the folder",
                                 "<layout level=\"2\"><picture hidden=\"..\\1\\a.png\"/><picture hidden=\"../1/a.png\"/>"
                                 "<picture hidden=\"\\ftd\\2\\a.png\"/><picture hidden=\"x\\..\\a.png\"/></layout>"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "not xml"
        // becomes "not_xml".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(FtdLayouts, AtMostTwentyDifferencesAreReadAndNoTwoItemsShareAnId) {
    std::string xml = "<layout level=\"2\" back=\"back.png\">";
    // Thirty pictures are offered, more than the level takes. Those with i % 7 == 3 are coin
    // spots: 3, 10 and 17 among the first twenty, and 24 beyond them.
    for (int i = 0; i < 30; ++i) {
        xml += "<picture hidden=\"" + std::string(i % 7 == 3 ? "coin.png" : "c.png") + "\" coin=\"" +
               std::to_string(i % 7 == 3) + "\" open=\"open.png\" xh=\"" + std::to_string(10 + 15 * i) +
               "\" yh=\"" + std::to_string(20 + 10 * i) + "\"/>";
    }
    WriteLayouts(xml + "</layout>");
    CFtd& f = Start(2);
    ASSERT_FALSE(f.loadFailed);
    ASSERT_EQ(f.differenceCount, CFtd::MaxDifferences);
    // Every difference found, so each gets its open picture and its coin too.
    for (int i = 0; i < f.differenceCount; ++i) f.states[i].state = 2;
    ASSERT_TRUE(FramesUntil([&] { return f.states[f.differenceCount - 1].state == 5; }, 200));
    // A multiset keeps repeated ids, so a clash shows up as a count of 2; a plain set would hide
    // it.
    std::multiset<int> ids;
    for (size_t k = 0; k < f.hud->ItemCount(); ++k) ids.insert(f.hud->ItemAt(k).id);
    for (int i = 0; i < f.differenceCount; ++i) {
        const CFtdDifference& d = f.differences[i];
        // Each base has its own run of ids, one per difference. If two bases lay closer together
        // than the number of differences, the end of one run would meet the start of the next and
        // a count would rise above 1.
        for (int base : {CFtd::ID_PATCH_LEFT, CFtd::ID_PATCH_RIGHT, CFtd::ID_BEAM_LEFT, CFtd::ID_BEAM_RIGHT,
                         CFtd::ID_COIN})
            EXPECT_EQ(ids.count(base + i), 1u) << base << "+" << i;
        if (d.coin) {
            EXPECT_EQ(ids.count(CFtd::ID_OPEN + i), 1u) << i;
        }
        EXPECT_EQ(f.hud->FindItem(CFtd::ID_PATCH_LEFT + i)->x, d.xh);
        EXPECT_EQ(f.hud->FindItem(CFtd::ID_PATCH_RIGHT + i)->x, d.xh + 512);
        EXPECT_EQ(f.hud->FindItem(CFtd::ID_BEAM_LEFT + i)->kind, PIK_Psb);
        EXPECT_EQ(f.hud->FindItem(CFtd::ID_BEAM_RIGHT + i)->kind, PIK_Psb);
    }
    // The fixed ids of the test HUD and the hint's beam must not fall into those runs either. Zero
    // is accepted, so an item need not exist.
    for (int id : {3, 4, 5, 38, 39, 40, 100, 101, int(CFtd::ID_HINT_BEAM)}) EXPECT_LE(ids.count(id), 1u) << id;
}

TEST_F(FtdLayouts, DifferencesWithoutAPictureAreLeftOutAndTheRestKeepTheirOrder) {
    // Three of the six pictures survive: a.png, c.png and the coin spot become indices 0, 1 and 2.
    // The missing file, the name with ".." and the overlong name leave no gap in the numbering.
    WriteLayouts("<layout level=\"1\"/><layout level=\"2\" back=\"back.png\">"
                 "<picture hidden=\"a.png\" xh=\"10\" yh=\"20\"/>"
                 "<picture hidden=\"none.png\" xh=\"1\"/>"
                 "<picture hidden=\"..\\2\\b.png\"/>"
                 "<picture hidden=\"" + std::string(300, 'x') + ".png\"/>"
                 "<picture hidden=\"c.png\"/>"  // no place: the top-left corner
                 "<picture coin=\"1\" hidden=\"coin.png\" open=\"../open.png\" xh=\"-40\" yh=\"700\"/>"
                 "</layout>");
    CFtd& f = Start(2);
    ASSERT_FALSE(f.loadFailed);
    ASSERT_EQ(f.differenceCount, 3);
    EXPECT_EQ(f.differences[0].xh, 10);
    EXPECT_EQ(f.differences[0].width, 40);
    EXPECT_EQ(f.differences[1].xh, 0);
    // The width tells which picture landed here: c.png is 20 wide, a.png and b.png are 40.
    EXPECT_EQ(f.differences[1].width, 20);
    EXPECT_TRUE(f.differences[2].coin);
    EXPECT_EQ(f.differences[2].openPicture, nullptr) << "a name leaving the folder is refused";
    EXPECT_EQ(f.background, g_resources->GetTexture("ftd\\2\\back.png"));
    // Pairs with the GetTexture made just for the comparison above.
    g_resources->ReleaseTexture(f.background);
    // A coin spot without its open picture still pays its coin.
    const int coins = g_profiles->GetCoins();
    // Marked as found by hand: with xh at -40 and a width of 30, the left copy ends at x -10,
    // outside the window.
    f.states[2].state = 2;
    // State 5 is reached while the coin may still be flying, and the coin is paid on arrival, so
    // the wait also needs the flight to be gone.
    ASSERT_TRUE(FramesUntil([&] { return f.states[2].state == 5 && !f.states[2].flight; }, 900));
    EXPECT_EQ(g_profiles->GetCoins(), coins + 1);
}

// One name, whether it is accepted, and the exact text expected in the output string, which is
// empty for a refusal.
struct PathCase {
    const char* name;
    bool ok;
    const char* path;
};

TEST(FtdPicturePath, NamesStayInTheLevelsFolderAndWithinTheirBound) {
    // Two dots are refused only as a whole path part, with either slash: "..a.png" and "a..\b.png"
    // pass, "x\.." does not. A leading slash, a drive and an empty name are refused too.
    const PathCase cases[] = {
        {"a.png", true, "ftd\\3\\a.png"},        {"sub\\a.png", true, "ftd\\3\\sub\\a.png"},
        {"..a.png", true, "ftd\\3\\..a.png"},     {"a..\\b.png", true, "ftd\\3\\a..\\b.png"},
        {"..", false, ""},                       {"..\\a.png", false, ""},
        {"x/../a.png", false, ""},               {"x\\..", false, ""},
        {"\\a.png", false, ""},                  {"/a.png", false, ""},
        {"C:\\a.png", false, ""},                {"", false, ""},
    };
    for (const PathCase& c : cases) {
        // Starts with text in it, so the comparison with "" proves that a refusal clears the
        // string and does not just leave it alone.
        std::string out = "untouched";
        EXPECT_EQ(CFtd::PicturePath(3, c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.path) << c.name;
    }
    std::string out;
    EXPECT_FALSE(CFtd::PicturePath(3, nullptr, out));
    EXPECT_FALSE(CFtd::PicturePath(3, std::string(300, 'n').c_str(), out)) << "longer than the bound";
    // With the 300 letters refused above, this places the bound somewhere from 200 up without
    // fixing its exact value.
    EXPECT_TRUE(CFtd::PicturePath(3, std::string(200, 'n').c_str(), out));
}

}  // namespace

namespace {

TEST_F(FtdLayouts, WithoutItsHudTheLevelEndsAtOnce) {
    // The layouts stay sound here, so the missing HUD alone makes the load fail.
    drawing.RemoveFile("dialogs\\ftd.xml");
    CFtd& f = Start(2);
    EXPECT_TRUE(f.loadFailed);
    ASSERT_TRUE(FramesUntil([&] { return !level; }, 300));
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(HogCompleted(), 0);
}

}  // namespace
