// GuiTestSupport.h: the widget windows on the recording engine double.
//
// CGuiTest installs the singletons the windows use (render list, resource cache, widget manager, visual
// options) over the real engine on the recording renderer at 1024 x 768 (CRecordedDrawing), and serves
// layouts, pictures and one font as loose files of its program folder.
// CProbeWidget records every call it gets and can run a test's action from inside one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/GUICommandSink.h"
#include "gui/Widget.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/RenderList.h"
#include "runtime/ResourceCache.h"
#include "engine/HGE_Impl.h"
#include "support/RecordedDrawing.h"

// Every command a window sends.
class CRecordingSink : public CGUICommandSink {
public:
    struct Command {
        int windowId, widgetId, event;
        CWidgetWnd* window;
    };
    int OnCommand(int windowId, int widgetId, int event, CWidgetWnd* window) override {
        commands.push_back({windowId, widgetId, event, window});
        if (onCommand) onCommand(commands.back());
        return 0;
    }
    std::vector<Command> commands;
    std::function<void(const Command&)> onCommand;
};

// Records "name:operation(args)" into a shared log.
class CProbeWidget : public CWidget {
public:
    CProbeWidget(std::vector<std::string>* log, std::string name, CWidgetWnd* owner = nullptr)
        : CWidget(owner), log_(log), name_(std::move(name)) {}
    ~CProbeWidget() override {
        if (log_) log_->push_back(name_ + ":deleted");
        if (onDelete) onDelete();
    }

    void OnMouseWheel(int n) override { Note("wheel(" + std::to_string(n) + ")"); }
    void OnKeyDown(int key, int chr) override { Note("key(" + std::to_string(key) + "," + std::to_string(chr) + ")"); }
    void OnDoubleClick(double x, double y) override { Note("dbl(" + Point(x, y) + ")"); }
    void OnMouseDown(double x, double y) override { Note("down(" + Point(x, y) + ")"); }
    void OnRightMouseDown(double x, double y) override { Note("rdown(" + Point(x, y) + ")"); }
    void OnMouseUp(double x, double y) override { Note("up(" + Point(x, y) + ")"); }
    void OnMouseMove(double x, double y) override { Note("move(" + Point(x, y) + ")"); }
    void Update(float dt, bool active) override { Note(std::string("update(") + (active ? "active" : "inactive") + ")"); }
    void Render() override {
        if (log_) log_->push_back(name_ + ":render");
    }
    void Layout() override { ++layouts; }

    // Runs once, from inside the next call this widget gets (after it is logged).
    std::function<void()> action;
    std::function<void()> onDelete;
    int layouts = 0;

private:
    static std::string Point(double x, double y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
    void Note(const std::string& what) {
        if (log_) log_->push_back(name_ + ":" + what);
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    std::vector<std::string>* log_;
    std::string name_;
};

class CGuiTest : public ::testing::Test {
protected:
    CGuiTest() {
        g_renderList = new CRenderList;
        g_resources = new CResourceCache;
        g_widgetManager = new CWidgetManager;
        g_visualOptions = new CVisualOptions;
    }
    ~CGuiTest() override {
        delete g_widgetManager;
        g_widgetManager = nullptr;
        delete g_resources;
        g_resources = nullptr;
        delete g_renderList;
        g_renderList = nullptr;
        delete g_visualOptions;
        g_visualOptions = nullptr;
    }

    // A picture of w x h (its texture padded to powers of two by the engine).
    void AddPicture(const std::string& name, int w, int h) { drawing.AddImage(name, w, h); }
    void AddLayout(const std::string& name, const std::string& xml) { drawing.AddFile(name, xml); }

    // What was drawn since the last ClearQuads: plain quads and cross-fade quads.
    std::vector<RecordedQuad> Quads() { return drawing.Quads(); }
    std::vector<hgeQuadCrossFade> CrossFades() {
        drawing.Quads();  // flushes
        std::vector<hgeQuadCrossFade> fades;
        for (const auto& d : drawing.engine.renderer.draws) {
            if (d.kind != plat::CGlRecordingRenderer::DrawRecord::CrossFade || d.crossFade.size() < 4) continue;
            hgeQuadCrossFade q{};
            for (int k = 0; k < 4; ++k) {
                const plat::GlVertexCrossFade& g = d.crossFade[size_t(k)];
                q.v[k] = hgeVertexCrossFade{g.x, g.y, g.z, g.col, g.u, g.v, g.u2, g.v2};
            }
            q.tex = hge->gfx->TextureFromRenderer(d.state.texture);
            q.tex2 = hge->gfx->TextureFromRenderer(d.texture2);
            q.blend = d.state.blendBits;
            fades.push_back(q);
        }
        return fades;
    }
    void ClearQuads() { drawing.ClearQuads(); }
    // The engine's screen mode (the settings' screen scale reads it).
    void SetScreenSize(int w, int h) {
        hge->screenWidth = w;
        hge->screenHeight = h;
    }

    // Font "f": every letter and digit 8 x 16, no tracking, a space of 5; texture 128 x 128.
    void AddFont() {
        std::string table(2048, '\0');
        auto glyph = [&](int code) {
            const size_t at = size_t(code - 33) * 8;
            table[at + 4] = 8;
            table[at + 6] = 16;
        };
        for (int c = 'A'; c <= 'Z'; ++c) glyph(c);
        for (int c = 'a'; c <= 'z'; ++c) glyph(c);
        for (int c = '0'; c <= '9'; ++c) glyph(c);
        drawing.AddFile("fonts\\f.fnt", table);
        AddPicture("fonts\\f.png", 128, 128);
        drawing.AddFile("fonts\\fonts.xml", "<font name=\"f\" fnt=\"f.fnt\" tex=\"f.png\" marginw=\"0\" spacew=\"5\"/>");
        ASSERT_TRUE(g_resources->LoadFonts());
    }

    // Opens a layout given inline as the current window.
    bool Open(const std::string& xml, CGUICommandSink* sink = nullptr) {
        AddLayout("dialogs\\test.txt", xml);
        return g_widgetManager->OpenMainWindow("dialogs\\test.txt", sink);
    }
    CWidgetMainWnd* Current() const { return g_widgetManager->current; }

    static hgeInputEvent Event(int type, int key = 0, float x = 0, float y = 0, int flags = 0, int chr = 0,
                               int wheel = 0) {
        hgeInputEvent e{};
        e.type = type;
        e.key = key;
        e.flags = flags;
        e.chr = chr;
        e.wheel = wheel;
        e.x = x;
        e.y = y;
        return e;
    }

    CRecordedDrawing drawing;
    HGE_Impl* hge = drawing.hge;
    // What probes record; it outlives the windows, which the destructor deletes first.
    std::vector<std::string> log;
};
