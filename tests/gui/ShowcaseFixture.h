// ShowcaseFixture.h: the showcase layout on the real engine, with the demo data's pack.
//
// The engine runs on the video service given (the headless double draws through the recording renderer,
// SDL's offscreen driver through OpenGL); the window holds every control in a fixed state: text typed,
// the button half-way through its morph to light, the slider moved, the check box checked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "gui/ButtonWidget.h"
#include "gui/EditBoxWidget.h"
#include "gui/SliderWidget.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/DataPack.h"
#include "runtime/Globals.h"
#include "runtime/RenderList.h"
#include "runtime/ResourceCache.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/TestFolders.h"

class CShowcaseRun {
public:
    explicit CShowcaseRun(plat::IVideo* video) : run_(video), initiated(run_.initiated) {
        run_.CopyDemoPack();
        packOpened = run_.OpenPack();
        run_.CreateCache();
        g_renderList = new CRenderList;
        g_visualOptions = new CVisualOptions;
        g_widgetManager = new CWidgetManager;
        resourcesLoaded = g_resources->LoadFonts() && g_resources->LoadTexturePack("graph\\demo\\demo_pack.xml");
    }
    ~CShowcaseRun() {
        delete g_widgetManager;
        g_widgetManager = nullptr;
        delete g_renderList;
        g_renderList = nullptr;
        delete g_visualOptions;
        g_visualOptions = nullptr;
    }

    // Opens the showcase and drives its controls into the state the tests look at.
    bool Open() {
        if (!g_widgetManager->OpenMainWindow("dialogs\\showcase.txt", nullptr)) return false;
        CWidgetMainWnd* wnd = g_widgetManager->current;
        for (const char c : std::string("Quillmoor")) Send(INPUT_KEYDOWN, c >= 'a' ? c - 32 : c, 0, 0, c);
        slider = static_cast<CSliderWidget*>(wnd->FindWidget(10));
        button = static_cast<CButtonWidget*>(wnd->FindWidget(3));
        edit = static_cast<CEditBoxWidget*>(wnd->FindWidget(5));
        if (!slider || !button || !edit) return false;
        Send(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 382, 300);  // the slider at 0.7
        Send(INPUT_MBUTTONUP, HGEK_LBUTTON, 382, 300);
        Send(INPUT_MOUSEMOVE, 0, 190, 150);  // into the button
        g_widgetManager->Update(0.09f);      // half-way to light
        return true;
    }

    // One frame of the render list; inside the scene, before the picture is shown, calls inScene.
    template <class InScene>
    bool DrawFrame(InScene inScene) {
        if (!g_hge->Gfx_BeginScene(0)) return false;
        g_hge->Gfx_Clear(0);
        g_renderList->DrawAll();
        inScene();
        g_hge->Gfx_EndScene();
        return true;
    }

    // One frame drawn and its logical screen read back (empty when the frame could not be drawn); kept as a
    // PNG at snapshot when one is named.
    std::vector<uint32_t> DrawAndRead(const std::string& snapshot = "") {
        std::vector<uint32_t> pixels;
        DrawFrame([&] {
            if (!snapshot.empty()) g_hge->System_Snapshot(snapshot.c_str());
            const LetterboxGeometry& geo = Graphics().Geometry();
            const int w = int(1024 * geo.scale), h = int(768 * geo.scale);
            pixels.resize(size_t(w) * size_t(h));
            if (!Graphics().Renderer()->ReadPixels(int(geo.originX), int(geo.originY), w, h, pixels.data())) pixels.clear();
        });
        return pixels;
    }

    CEngineGraphics& Graphics() { return *HGE_Impl::Instance()->gfx; }
    // The redirected program folder, for loose files beside the pack.
    CScopedGameFolders& Folders() { return run_.folders; }

private:
    CEngineRun run_;

public:
    const bool& initiated;
    bool packOpened = false, resourcesLoaded = false;
    CSliderWidget* slider = nullptr;
    CButtonWidget* button = nullptr;
    CEditBoxWidget* edit = nullptr;

private:
    static void Send(int type, int key, float x, float y, int chr = 0) {
        hgeInputEvent e{};
        e.type = type;
        e.key = key;
        e.chr = chr;
        e.x = x;
        e.y = y;
        g_widgetManager->OnInputEvent(e);
    }

};
