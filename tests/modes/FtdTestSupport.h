// FtdTestSupport.h: a find-the-difference level on the recording engine, with a small HUD and layouts
// served as loose files, a profile for its coins, and frames counted at 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/GuiTestSupport.h"
#include "gui/Hint.h"
#include "modes/Ftd.h"
#include "platform/MessageBox.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"

// Sets up a small world for a find-the-difference level and plays it frame by frame. The fixture's
// constructor lays out pictures, HUD, layouts and a profile, then Start creates the level with an
// owner that records its messages. Frame moves the level first and the widgets after it. When the
// end message arrives, the owner's callback empties the level pointer, which is how the frame
// loops and the tests see that the level is gone; a reference from Start must not be used after
// that.
class CFtdOwner : public CMessage {
public:
    // The id is recorded before the callback runs, so the end message is counted even though the
    // callback gives the level away.
    int OnMessage(int id, CPicturesSet*) override {
        heard.push_back(id);
        if (onMessage) onMessage(id);
        return 0;
    }
    std::vector<int> heard;
    // Empty until Start sets it; calling an empty std::function would throw, hence the test before
    // the call.
    std::function<void(int)> onMessage;
};

class CFtdTest : public CGuiTest {
protected:
    // Sixty frames make a second, so a limit of 300 in FramesUntil means five seconds of play.
    static constexpr double Dt = 1.0 / 60;

    CFtdTest() {
        plat::SetHeadlessMessageBoxes(true);
        AddFont();
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\"></window>"));
        AddPicture("btn.png", 100, 40);
        AddPicture("blank.png", 4, 4);
        AddPicture("gauge.png", 104, 102);
        AddPicture("ray.png", 16, 16);
        AddLayout("hog\\open.psb", BeamXml());
        AddLayout("dialogs\\ftd.xml", HudXml());
        // Makes twelve coin frames, named 00.png to 11.png.
        for (int i = 0; i < 12; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", i);
            AddPicture(name, 64, 64);
        }
        // Layout 2: three ordinary differences (the first two overlapping) and one coin spot.
        AddPicture("ftd\\2\\back.png", 500, 560);
        // These sizes decide the click areas: a.png at 100,100 reaches to 140,130 and b.png starts
        // at 120,110, so the two share a 20x20 corner.
        AddPicture("ftd\\2\\a.png", 40, 30);
        AddPicture("ftd\\2\\b.png", 40, 30);
        AddPicture("ftd\\2\\c.png", 20, 20);
        AddPicture("ftd\\2\\coin.png", 30, 30);
        AddPicture("ftd\\2\\open.png", 50, 50);
        AddPicture("ftd\\1\\back.png", 500, 560);
        AddPicture("ftd\\1\\a.png", 40, 30);
        WriteLayouts(DefaultLayouts());
        g_profiles = new CProfiles;
        g_profiles->SelectProfile(g_profiles->AddProfile("Finder", false));
        // A fixed seed makes draws from the engine's random numbers repeat from run to run.
        hge->Random_Seed(20261219);
    }
    // The level goes first because it pays coins still in the air into g_profiles as it is
    // deleted. The sets are walked through a copy, so the loop holds even if deleting one changes
    // the global list.
    ~CFtdTest() override {
        level.reset();
        for (CPicturesSet* set : std::vector<CPicturesSet*>(g_picturesSets)) delete set;
        delete g_profiles;
        g_profiles = nullptr;
    }

    // The two buttons have a 160 pixel shift over 0.6 seconds, so tests that need the HUD in place
    // run some frames before using it.
    static std::string HudXml() {
        return "<ElementsList fadein=\"0.5\" fadeout=\"0.5\">"
               "<Texture id=\"100\" z=\"30\" fname=\"blank.png\" x=\"6\" y=\"62\"/>"
               "<Texture id=\"101\" z=\"30\" fname=\"blank.png\" x=\"518\" y=\"62\"/>"
               "<Button id=\"3\" fname=\"btn.png\" x=\"30\" y=\"676\" shift_y=\"160\" shift_time1=\"0\" shift_time2=\"0.6\"/>"
               "<Button id=\"4\" fname=\"btn.png\" x=\"900\" y=\"655\" shift_y=\"160\" shift_time1=\"0\" shift_time2=\"0.6\"/>"
               "<Texture id=\"5\" fname=\"gauge.png\" x=\"900\" y=\"655\"/>"
               "<Text id=\"38\" font=\"f\" txt=\"\" x1=\"930\" y1=\"14\"/>"
               "<Text id=\"39\" font=\"f\" txt=\"\" x1=\"300\" y1=\"684\"/>"
               "<Touch id=\"40\" x=\"866\" y=\"0\" width=\"156\" height=\"56\"/>"
               "</ElementsList>";
    }
    static std::string BeamXml() {
        return "<ps Tex=\"ray.png\" BlendMode=\"0\" nEmission=\"14\" Tx=\"0\" Ty=\"0\" Lifetime=\"0.6\" "
               "ParticleLifeMin=\"0.7\" ParticleLifeMax=\"1.1\" Direction=\"0\" Spread=\"6.2832\" "
               "BeamWidthMin=\"10\" BeamWidthMax=\"18\" BeamLengthMin=\"40\" BeamLengthMax=\"80\" "
               "SpawnRadiusMin=\"4\" SpawnRadiusMax=\"10\" BeamEndWidenMin=\"2\" BeamEndWidenMax=\"3\" "
               "BeamLScaleMin=\"1\" BeamLScaleMax=\"1.4\" BeamWScaleMin=\"1\" BeamWScaleMax=\"1.2\" "
               "AppearingInterval=\"0.15\" StartRotVelMin=\"-0.5\" StartRotVelMax=\"0.5\" RotAccelMin=\"0\" "
               "RotAccelMax=\"0\" ColorVar=\"0.2\" AlphaVar=\"0.1\" ColorStartR=\"1\" ColorStartG=\"1\" "
               "ColorStartB=\"0.7\" ColorStartA=\"1\" ColorEndR=\"1\" ColorEndG=\"0.8\" ColorEndB=\"0.3\" "
               "ColorEndA=\"0\"/>";
    }
    // The "other" and "note" elements are strays the reader must pass over, leaving four
    // differences at indices 0 to 3. The open picture, 50 wide at 390, shares its centre with the
    // coin spot, 30 wide at 400: both are at 415.
    static std::string DefaultLayouts() {
        return "<layout level=\"1\" back=\"back.png\"><picture hidden=\"a.png\" xh=\"100\" yh=\"100\"/></layout>"
               "<other level=\"2\"/>"
               "<layout level=\"2\" back=\"back.png\">"
               "<picture hidden=\"a.png\" xh=\"100\" yh=\"100\"/>"
               "<picture hidden=\"b.png\" xh=\"120\" yh=\"110\"/>"
               "<note/>"
               "<picture hidden=\"c.png\" xh=\"300\" yh=\"400\"/>"
               "<picture coin=\"1\" hidden=\"coin.png\" open=\"open.png\" xh=\"400\" yh=\"200\" x=\"390\" y=\"190\"/>"
               "</layout>";
    }
    // Replaces the table written by the constructor, so call it before Start.
    void WriteLayouts(const std::string& xml) { AddLayout("ftd\\layouts.xml", xml); }

    // A level started as the menu starts it; the owner deletes it from inside its end message.
    CFtd& Start(int number) {
        level = std::make_unique<CFtd>();
        // Set before Init, so no message from the level can be missed. release() empties the
        // pointer at once and keeps the unique_ptr from deleting the level a second time.
        owner.onMessage = [this](int id) {
            if (id == CFtd::MSG_ENDED) CDeferredDelete::Delete(level.release());
        };
        level->Init(&owner, number);
        return *level;
    }
    // One frame: the level, then the window's sets (their fades and messages).
    void Frame(double dt = Dt) {
        // The level can vanish during a frame, so it is checked here, while the widgets are
        // updated either way.
        if (level) level->Update(dt);
        g_widgetManager->Update(float(dt));
    }
    void Frames(int n) {
        for (int i = 0; i < n && level; ++i) Frame();
    }
    // Frames until the condition holds or the level is gone; false when the limit is reached.
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        // The condition is asked before the level is checked, so waiting for the level to be gone
        // succeeds and does not count as a failure. A condition that already holds costs no frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!level) return false;
            Frame();
        }
        return done();
    }
    // A click in the middle of difference i, left or right picture.
    void ClickDifference(int i, bool left = true) {
        const CFtdDifference& d = level->differences[i];
        // Dividing by 2.0 keeps half pixels. For c.png, 20x20 at 300,400, the click lands at
        // 310,410 on the left and 822,410 on the right.
        level->OnClick(d.xh + d.width / 2.0 + (left ? 0 : 512), d.yh + d.height / 2.0);
    }
    int HogCompleted() const { return g_profiles->GetProfile(0)->HogCompleted; }
    int Ended() const {
        int n = 0;
        // Each comparison adds 0 or 1, so an end message sent twice would show as 2.
        for (int id : owner.heard) n += id == CFtd::MSG_ENDED;
        return n;
    }

    // Declared before the level, so it is destroyed after it and the level's pointer to its owner
    // stays valid.
    CFtdOwner owner;
    std::unique_ptr<CFtd> level;
};
