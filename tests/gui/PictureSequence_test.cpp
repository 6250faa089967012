// Frame sequences: the name pattern, loading numbered from 0 or 1, stepping, freeing through the cache.
#include <string>
#include <vector>

#include "gui/PictureSequence.h"
#include "gui/PictureSetSupport.h"

using CPictureSequenceTest = CPictureSetTest;

// A refused pattern makes FrameName return an empty string, so each invalid row expects "". What
// passes is a single %d, optionally with a zero flag and a small width, while %% counts as a
// literal percent sign: "%03d" turns 7 into "007".
TEST(PictureSequencePattern, OnlyOneIntegerConversion) {
    struct Case {
        const char* pattern;
        bool valid;
        const char* frame7;
    };
    const std::vector<Case> cases = {
        {"fx\\spark%d.png", true, "fx\\spark7.png"},
        {"fx\\spark%03d.png", true, "fx\\spark007.png"},
        {"fx\\100%%_%2d.png", true, "fx\\100%_ 7.png"},
        {"fx\\spark.png", false, ""},
        {"fx\\%d_%d.png", false, ""},
        {"fx\\%s%n", false, ""},
        {"fx\\%s.png", false, ""},
        {"fx\\%x.png", false, ""},
        {"fx\\%ld.png", false, ""},
        {"fx\\%*d.png", false, ""},
        {"fx\\%-5d.png", false, ""},
        {"fx\\%999999d.png", false, ""},
        {"fx\\%", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPictureSequence::IsValidPattern(c.pattern), c.valid) << c.pattern;
        EXPECT_EQ(CPictureSequence::FrameName(c.pattern, 7), c.frame7) << c.pattern;
    }
    EXPECT_FALSE(CPictureSequence::IsValidPattern(nullptr));
}

// Numbering starts at 0 if that frame exists, otherwise at 1, and ends at the first missing
// number. So {0, 2, 3} gives one frame and {2, 3} gives none, yet the load still returns true.
TEST_F(CPictureSequenceTest, LoadsFromZeroOrOneAndStopsAtAGap) {
    struct Case {
        std::vector<int> present;
        int frames;
    };
    const std::vector<Case> cases = {{{1, 2, 3}, 3}, {{0, 1, 2}, 3}, {{0, 2, 3}, 1}, {{2, 3}, 0}, {{}, 0}};
    int round = 0;
    for (const Case& c : cases) {
        // Pictures added in earlier rounds stay available, so each round needs its own prefix or
        // it would find their frames.
        const std::string pattern = "s" + std::to_string(round++) + "_%d.png";
        for (int n : c.present) AddPicture(CPictureSequence::FrameName(pattern.c_str(), n), 4, 4);
        CPictureSequence seq;
        EXPECT_TRUE(seq.LoadFrames(pattern.c_str()));
        EXPECT_EQ(seq.frameCount, c.frames) << pattern;
        seq.FreeFrames();
    }
    CPictureSequence refused;
    // False means the pattern itself was refused, not that no frame was found.
    EXPECT_FALSE(refused.LoadFrames("%s%n"));
}

TEST_F(CPictureSequenceTest, StepsOncePerUpdateAndWraps) {
    for (int n = 0; n < 3; ++n) AddPicture("w" + std::to_string(n) + ".png", 4, 4);
    CPictureSequence seq;
    ASSERT_TRUE(seq.LoadFrames("w%d.png"));
    ASSERT_EQ(seq.frameCount, 3);
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        seq.Update(0.1);  // two frame lengths at 20 per second, still one step
        shown.push_back(seq.currentFrame);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
    // Exactly one duration is not yet a step.
    CPictureSequence exact;
    // Stepping needs only the count, so no pictures are loaded here.
    exact.frameCount = 3;
    exact.Update(0.05);
    EXPECT_EQ(exact.currentFrame, 0);
    // A rate of 0 holds the current frame however much time passes.
    exact.SetFps(0);
    exact.Update(10);
    EXPECT_EQ(exact.currentFrame, 0);

    // The pointer is taken before FreeFrames so the cache can still be asked about it afterwards.
    CPicture* first = seq.frames[0];
    EXPECT_EQ(g_resources->TextureRefCount(first), 1);
    seq.FreeFrames();
    EXPECT_EQ(g_resources->TextureRefCount(first), 0);
    EXPECT_EQ(drawing.LiveTextures(), 1);  // the font's
}
