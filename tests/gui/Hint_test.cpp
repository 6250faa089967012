// Hints of the three kinds: what closes them, the message their owner hears, the sound, and a hint whose
// file is missing.
#include <gtest/gtest.h>

#include "gui/DeferredDelete.h"
#include "gui/Hint.h"
#include "gui/PopupTestSupport.h"
#include "runtime/SoundSample.h"

namespace {

// Holds one hint layout for the tests below: a single picture with quarter-second fades, which the
// tests treat as over after Frames(20). The picture starts at (400, 300), so a click at (10, 10)
// misses it.
class HintTest : public CPopupTest {
protected:
    HintTest() {
        drawing.AddFile("Hints\\test.xml", "<ElementsList fadein=\"0.25\" fadeout=\"0.25\"><Texture fname=\"panel.png\" x=\"400\" y=\"300\"/></ElementsList>");
        AddSample("hint_appears.ogg");
    }
};

TEST_F(HintTest, EachKindClosesWithItsOwnMessageOnceFadedOut) {
    // Kind 7 stands for a kind outside 0 to 2: it closes with kind 0's message, but has neither
    // its sound nor its closing on a click.
    struct Case {
        int kind;
        bool clickCloses;  // else only Close does
        int message;
        int sounds;
    } cases[] = {{0, true, 531, 1}, {1, false, 532, 0}, {2, false, 533, 0}, {7, false, 531, 0}};
    for (const Case& c : cases) {
        CRecordingOwner listener;
        CHint* hint = new CHint;
        // Buffers from this index on belong to this case's hint, so the plays of earlier cases are
        // not counted again.
        const size_t buffersBefore = audio.BufferCount();
        hint->Create(&listener, "Hints\\test.xml", c.kind);
        EXPECT_EQ(hint->set->z, 1000);
        Frames(20);  // faded in
        ASSERT_DOUBLE_EQ(hint->set->alpha, 1.0) << c.kind;
        Click(10, 10);  // far from the picture
        Frames(20);
        // Silence after the click and a full fade time shows that these kinds ignored it; Close
        // must then lead to the same single message.
        if (!c.clickCloses) {
            EXPECT_TRUE(listener.heard.empty()) << "kind " << c.kind;
            hint->Close();
            Frames(20);
        }
        ASSERT_EQ(listener.Ids(), std::vector<int>{c.message}) << "kind " << c.kind;
        EXPECT_EQ(listener.heard[0].second, nullptr);
        // Only kind 0 sounds.
        int plays = 0;
        for (size_t b = buffersBefore; b < audio.BufferCount(); ++b) plays += audio.Record(b).plays;
        EXPECT_EQ(plays, c.sounds) << "kind " << c.kind;
        delete hint;
    }
}

TEST_F(HintTest, KindZeroPlaysTheHintSound) {
    CHint hint;
    hint.Create(&owner, "Hints\\test.xml", 0);
    ASSERT_NE(hint.sound, nullptr);
    ASSERT_NE(hint.sound->buffer, nullptr);
    EXPECT_TRUE(hint.sound->IsPlaying());
}

TEST_F(HintTest, OnlyItsOwnSetsMessagesCount) {
    CHint hint;
    hint.Create(&owner, "Hints\\test.xml", 1);
    Frames(20);
    CPicturesSet other(nullptr, 0);
    // The sender decides, not the id: the same messages from a foreign set must neither start the
    // fade-out nor reach the owner.
    hint.OnMessage(10000, &other);
    hint.OnMessage(1000, &other);
    Frames(20);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_DOUBLE_EQ(hint.set->alpha, 1.0);
}

TEST_F(HintTest, TheOwnerMayDeleteTheHintInsideItsClosingMessage) {
    struct CDeletingOwner : CMessage {
        CHint* hint = nullptr;
        int heard = 0;
        int OnMessage(int, CPicturesSet*) override {
            ++heard;
            // The hint is still on the call stack while it sends this message, so a plain delete
            // here would free it under its own code.
            CDeferredDelete::Delete(hint);
            hint = nullptr;
            return 0;
        }
    } deleting;
    deleting.hint = new CHint;
    deleting.hint->Create(&deleting, "Hints\\test.xml", 0);
    Frames(20);
    Click(500, 500);
    Frames(40);
    EXPECT_EQ(deleting.heard, 1);
    EXPECT_EQ(deleting.hint, nullptr);
    EXPECT_TRUE(g_picturesSets.empty());
}

TEST_F(HintTest, AHintWhoseFileIsMissingStillClosesOnAClickOrEsc) {
    for (bool byEsc : {false, true}) {
        for (int kind : {0, 1, 2}) {
            CRecordingOwner listener;
            CHint hint;
            hint.Create(&listener, "Hints\\missing.xml", kind);
            // Without a file there is no picture or button to use, so even kinds 1 and 2, which
            // otherwise ignore clicks, must close on one.
            Frames(40);
            if (byEsc) Esc();
            else Click(700, 100);
            Frames(40);
            EXPECT_EQ(listener.Ids(), std::vector<int>{CHint::ClosingMessage(kind)}) << kind << (byEsc ? " esc" : " click");
        }
    }
}

}  // namespace
