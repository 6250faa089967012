// PictureSetSupport.h: picture sets on the recording engine: a current window, a listener that records
// every message (and can act from inside one), pictures and a font served from memory, and fake ghosts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/DeferredDelete.h"
#include "gui/GuiTestSupport.h"
#include "gui/PictureGhosts.h"
#include "gui/PicturesSet.h"
#include "media/Picture.h"

class CMessageLog : public CMessage {
public:
    int OnMessage(int id, CPicturesSet* source) override {
        ids.push_back(id);
        if (onMessage) onMessage(id, source);
        return 0;
    }
    std::vector<int> ids;
    std::function<void(int, CPicturesSet*)> onMessage;
};

// Three ghosts; records the calls and takes clicks within a box around the last drawn point.
class CFakeGhosts : public CPictureGhosts {
public:
    bool HasGhost(int index) const override { return index >= 0 && index <= 2; }
    void SetIdle(int index) override { calls.push_back("idle" + std::to_string(index)); }
    void Update(int index, double) override { calls.push_back("update" + std::to_string(index)); }
    void Render(int index, double x, double y, double) override {
        drawnX = x;
        drawnY = y;
        calls.push_back("render" + std::to_string(index));
    }
    bool OnClick(int index, double x, double y) override {
        clickX = x;
        clickY = y;
        return takeClicks && x >= drawnX && x < drawnX + 50 && y >= drawnY && y < drawnY + 50;
    }
    std::vector<std::string> calls;
    double drawnX = -1000, drawnY = -1000, clickX = 0, clickY = 0;
    bool takeClicks = true;
};

class CPictureSetTest : public CGuiTest {
protected:
    CPictureSetTest() {
        AddPicture("btn.png", 100, 40);
        AddPicture("glow.png", 100, 40);
        AddPicture("title.png", 60, 20);
        AddPicture("off.png", 100, 40);
        AddPicture("bar.png", 200, 20);
        AddPicture("knob.png", 20, 30);
        AddPicture("pic.png", 50, 50);
        AddFont();
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\"></window>"));
    }
    ~CPictureSetTest() override {
        for (CPicturesSet* set : std::vector<CPicturesSet*>(g_picturesSets)) delete set;
        g_pictureGhosts = nullptr;
    }

    CPicture* Pic(const char* name) { return g_resources->GetTexture(name); }

    // A set shown at once, listened to by `messages`.
    CPicturesSet* ShownSet() {
        auto* set = new CPicturesSet(&messages);
        set->Show(0);
        return set;
    }
    // Loads an inline "ElementsList" file into a new set.
    CPicturesSet* LoadSet(const std::string& xml, bool* loaded = nullptr) {
        drawing.AddFile("dialogs\\t.xml", xml);
        auto* set = new CPicturesSet(&messages);
        const bool ok = set->Load("dialogs\\t.xml");
        if (loaded) *loaded = ok;
        return set;
    }
    // Mouse events through the window manager, as the game sends them.
    void Press(float x, float y) {
        g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, x, y));
        g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, x, y));
    }
    void Down(float x, float y) { g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, x, y)); }
    void Move(float x, float y) { g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, x, y)); }
    void Frame(float dt) { g_widgetManager->Update(dt); }
    // The render list drawn once; the quads it made.
    std::vector<RecordedQuad> Draw() {
        ClearQuads();
        g_renderList->DrawAll();
        return Quads();
    }

    CMessageLog messages;
};
