// EngineGraphics.cpp: the device start-up and reset, the letterbox projection, the quad batcher,
// textures, render targets, the cross-fade quad and the device hand-over.
#include "engine/EngineGraphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "platform/Files.h"
#include "platform/GlOpenGLRenderer.h"
#include "platform/GlRecordingRenderer.h"
#include "platform/Image.h"

namespace {

// A device that needs a reset is asked again every 25 ms and reset again after 20 asks; after this many
// asks the restore gives up, so a device that never comes back cannot hang the game.
constexpr int kRestorePassLimit = 200;

// Anything that is not lines or triples is drawn as quads. StartBatch turns away other values, and
// the Render calls set one of the three constants.
plat::GlPrimitive PrimitiveOf(int primType) {
    switch (primType) {
    case HGEPRIM_LINES: return plat::GlPrimitive::Lines;
    case HGEPRIM_TRIPLES: return plat::GlPrimitive::Triangles;
    default: return plat::GlPrimitive::Quads;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------------------

CEngineGraphics::CEngineGraphics(HGE_Impl& hge) : hge_(hge), vertArray_(kVertexBufferSize) {}

// Shutdown returns at once when there is no renderer, so destroying the object after an explicit
// Shutdown does nothing twice.
CEngineGraphics::~CEngineGraphics() { Shutdown(); }

// Picks one of three back ends and starts it. On failure both renderer_ and ownedRenderer_ end up
// empty, so Init can call this again for its second pass and Shutdown has nothing to do.
bool CEngineGraphics::CreateRenderer() {
    if (plat::IGlRenderer* test = plat::GlRendererForTests()) {
        // The test renderer is borrowed: ownedRenderer_ stays empty, so this class shuts it down
        // but does not destroy it.
        renderer_ = test;
    } else if (hge_.video && hge_.video->HasGL()) {
        ownedRenderer_ = std::make_unique<plat::CGlOpenGLRenderer>();
        renderer_ = ownedRenderer_.get();
    } else {
        // No GL context (a headless run): the engine runs all the same and draws nothing.
        ownedRenderer_ = std::make_unique<plat::CGlRecordingRenderer>();
        renderer_ = ownedRenderer_.get();
    }
    if (renderer_->Init()) return true;
    renderer_->Shutdown();  // what a half-done start-up made
    renderer_ = nullptr;
    ownedRenderer_.reset();
    return false;
}

// desktopQuery_ is written only on success. After a failed read it still holds the last good mode,
// and the mode search in ResetDevice then works with that.
bool CEngineGraphics::ReadDesktopMode() {
    plat::DisplayMode mode;
    if (!hge_.video || !hge_.video->GetDesktopMode(mode) || mode.width <= 0 || mode.height <= 0) return false;
    desktopQuery_ = mode;
    return true;
}

// Copies the search result into hge_.wide. The mode size is overwritten whatever the outcome, but
// the margins only when a mode was found, so translateX and translateY mean something only while
// found is true. Without a video object the search gets an empty mode list.
void CEngineGraphics::RunModeSearch(int width, int height) {
    WideScreenData& wide = hge_.wide;
    const WideModeSearch search =
        FindWideScreenMode(hge_.video ? hge_.video->GetDisplayModes() : std::vector<plat::DisplayMode>{},
                           desktopQuery_, wide.aspect, retry_, width, height, hge_.screenWidth, hge_.screenHeight);
    wide.found = search.found;
    wide.modeWidth = search.modeWidth;
    wide.modeHeight = search.modeHeight;
    if (search.found) {
        wide.translateX = search.translateX;
        wide.translateY = search.translateY;
        hge_.System_Log("Use mode: %d x %d", search.modeWidth, search.modeHeight);
    }
}

// A mode of exactly the logical size is no letterbox: nothing to scale, no margins (a 1024 x 768
// desktop reports margin 0, not the -5 of a 4:3 mode that is scaled).
void CEngineGraphics::UpdateWideActive() {
    // Call this after every change to the mode size, found, allowed or windowed, because
    // wide.active is a stored result. With a logical screen of 1024 x 768, a full-screen mode of
    // 1920 x 1080 makes it true and one of 1024 x 768 makes it false.
    WideScreenData& wide = hge_.wide;
    const bool logicalMode = wide.modeWidth == hge_.screenWidth && wide.modeHeight == hge_.screenHeight;
    wide.active = wide.allowed && !hge_.windowed && wide.found && wide.desktopKnown && !logicalMode;
}

// The full-screen window is not always granted the mode asked for (no window manager to resize it, a
// scaled desktop): the letterbox is then computed once, for the drawable the window really has, so a
// 1024 x 768 window shows the logical screen 1:1 and a wider or taller one gets its own margins. The
// mode search's choice stands for the device start-up only.
void CEngineGraphics::FollowDrawable() {
    WideScreenData& wide = hge_.wide;
    if (!wide.allowed || hge_.windowed || !wide.found || !wide.desktopKnown) return;
    int w = 0, h = 0;
    if (hge_.video) hge_.video->GetDrawableSize(&w, &h);
    // Once the drawable's size has been stored as the mode size, later calls stop here until the
    // drawable changes again.
    if (w <= 0 || h <= 0 || (w == wide.modeWidth && h == wide.modeHeight)) return;
    wide.modeWidth = w;
    wide.modeHeight = h;
    LetterboxOffsets(w, h, hge_.screenWidth, hge_.screenHeight, &wide.translateX, &wide.translateY);
    // The new size may be exactly the logical one, which turns the letterbox off, so the flag is
    // worked out again.
    UpdateWideActive();
}

// Start-up makes at most two passes through mode search and renderer creation, then builds the
// device objects on the renderer that worked. A false result can leave a half-built state behind,
// which Shutdown can take apart.
bool CEngineGraphics::Init() {
    WideScreenData& wide = hge_.wide;
    wide.desktopKnown = false;
    wide.found = false;
    retry_ = false;

    for (;;) {
        const bool desktopRead = ReadDesktopMode();
        if (desktopRead) {
            wide.desktopWidth = desktopQuery_.width;
            wide.desktopHeight = desktopQuery_.height;
            wide.aspect = static_cast<double>(desktopQuery_.width) / desktopQuery_.height;
            wide.desktopKnown = true;
            RunModeSearch(hge_.screenWidth, hge_.screenHeight);
        }
        UpdateWideActive();
        if (!desktopRead) {
            hge_.SetError("Can't determine desktop video mode");
            // An unknown desktop size ends a windowed start. A full-screen start goes on: if no
            // pass has read the desktop, desktopKnown stays false and the picture is drawn without
            // a letterbox.
            if (hge_.windowed) return false;
        }
        // The window is already the desktop-size full-screen one System_Initiate made.
        if (CreateRenderer()) break;
        hge_.SetError("Can't create D3D device");
        if (retry_) return false;
        retry_ = true;  // the second search skips the exact desktop mode
    }

    // The device object is given the renderer pointer, so it can be made only after the loop has
    // settled on a renderer, and Shutdown drops it before the renderer.
    device_ = std::make_unique<CDevice3D>(*this, renderer_);
    engineVertexBuffer_ = device_->CreateVertexBuffer(kVertexBufferSize * sizeof(hgeVertex));
    if (!engineVertexBuffer_) {
        hge_.SetError("Can't create D3D vertex buffer");
        return false;  // System_Initiate shuts the half-made device down
    }
    // ResetDevice, Clear, BeginScene and the texture calls refuse to work until this is set. It
    // has to be true before the switch to windowed mode at the end of this method.
    ready_ = true;
    curTarget_ = 0;
    // The view must be valid before InitStates, since SetProjection multiplies it into
    // viewProjection_.
    view_ = Matrix4::Identity();
    InitStates();
    hge_.System_Log("Mode: %d x %d", hge_.screenWidth, hge_.screenHeight);

    int dw = 0, dh = 0;
    DrawableSize(&dw, &dh);
    // The screen is cleared to opaque black once here, outside any scene, so that nothing
    // undefined is left in it before the first frame.
    renderer_->BindTarget(0, dw, dh);
    renderer_->Clear(0xFF000000, hge_.zBuffer);

    // The device starts full screen and is then moved into a window by an ordinary reset. The
    // availability test comes first because ResetDevice would set windowed back to false without
    // it.
    if (hge_.wasWindowed && g_windowedModeAvailable) {
        hge_.windowed = true;
        ResetDevice();
    }
    return true;
}

// Releases things in order of dependence: targets and textures while the renderer still works,
// then the vertex buffer and the device built on it, and the renderer last. All texture and target
// handles are void afterwards.
void CEngineGraphics::Shutdown() {
    if (!renderer_) return;
    sceneOpen_ = false;
    vertArrayOpen_ = false;
    external_ = false;
    // A target's texture sits in textures_ too, but it was made by CreateTarget and goes with
    // DeleteTarget. The loop below therefore skips textures marked ownedByTarget, just as
    // TargetFree makes no DeleteTexture call for them.
    for (auto& [handle, target] : targets_) renderer_->DeleteTarget(target.name);
    for (auto& [handle, texture] : textures_)
        if (!texture.ownedByTarget) renderer_->DeleteTexture(texture.name);
    targets_.clear();
    textures_.clear();
    if (engineVertexBuffer_) engineVertexBuffer_->Release();
    engineVertexBuffer_ = nullptr;
    device_.reset();
    renderer_->Shutdown();
    renderer_ = nullptr;
    ownedRenderer_.reset();
    ready_ = false;
}

// The states every device creation or reset starts from.
void CEngineGraphics::InitStates() {
    // Vertices still waiting are dropped here, not drawn. A caller that wants them on screen has
    // to flush first, as ResetDevice does.
    nPrim_ = 0;
    curPrimType_ = HGEPRIM_QUADS;
    curBlend_ = BLEND_DEFAULT;
    curTexture_ = 0;
    depthTestOn_ = hge_.zBuffer && hge_.depthTest;
    clipW_ = clipH_ = 0;
    renderer_->SetTextureFilter(plat::GlAnisotropyFor(hge_.textureFilter, renderer_->MaxAnisotropy()));
    // Makes the next BeginScene do the full target setup even if its target equals curTarget_,
    // because the binding from before the reset cannot be relied on.
    forceTargetSetup_ = true;
    SetProjection(hge_.screenWidth, hge_.screenHeight, hge_.wide.active);
}

void CEngineGraphics::ApplyTextureFilter() {
    if (!renderer_) return;
    // The filter is renderer-wide state, so quads queued under the old setting are drawn before it
    // changes.
    FlushBatch();
    renderer_->SetTextureFilter(plat::GlAnisotropyFor(hge_.textureFilter, renderer_->MaxAnisotropy()));
}

// ---------------------------------------------------------------------------------------------------------
// Mode changes
// ---------------------------------------------------------------------------------------------------------

bool CEngineGraphics::ResetDevice() {
    // Applies the current screen size and window flag: search, flush, window, projection, then
    // device. True means the mode change was carried out. The answer from Restore is not passed
    // on, so it does not tell whether the device is usable yet.
    hge_.System_Log("hge::ResetDevice");
    if (!ready_) return false;
    if (!g_windowedModeAvailable) hge_.windowed = false;

    // The desktop size and shape stay those of the start-up; only the mode the search compares with
    // is renewed.
    if (!ReadDesktopMode()) {
        hge_.SetError("Can't determine desktop video mode");
        if (hge_.windowed) return false;
    }
    hge_.wide.found = false;
    RunModeSearch(hge_.screenWidth, hge_.screenHeight);
    UpdateWideActive();

    // The batch is drawn with whatever viewProjection_ holds at flush time. Queued vertices
    // therefore have to go out before the window and the projection change.
    FlushBatch();
    if (hge_.video) hge_.video->SetWindowMode(hge_.screenWidth, hge_.screenHeight, !hge_.windowed);
    // The projection follows the new mode even when the device cannot be restored now: a device that
    // comes back later must not draw with the letterbox of the old mode.
    forceTargetSetup_ = true;
    SetProjection(hge_.screenWidth, hge_.screenHeight, hge_.wide.active);
    Restore();
    return true;
}

// Brings the device back and resets the drawing states. A lost device returns false at once
// without waiting, while one that needs a reset is polled in a blocking loop. A healthy device
// still gets InitStates and the restore callback.
bool CEngineGraphics::Restore() {
    if (!renderer_) return false;
    plat::GlDeviceStatus status = renderer_->Status();
    if (status == plat::GlDeviceStatus::Lost) return false;
    if (status == plat::GlDeviceStatus::NeedsReset) {
        renderer_->Reset();
        int sinceReset = 0;
        // With a clock, 200 passes of 25 ms block for about 5 seconds at most. The counter passes
        // 20 on the 21st failed ask, so resets are roughly half a second apart: the first one plus
        // nine more in the loop. Without a clock the passes run with no pause.
        for (int pass = 0; pass < kRestorePassLimit; ++pass) {
            status = renderer_->Status();
            if (status == plat::GlDeviceStatus::Ok) break;
            if (hge_.clock) hge_.clock->Sleep(0.025);
            if (++sinceReset > 20) {
                renderer_->Reset();
                sinceReset = 0;
            }
        }
        // The loop ends either by the break or by running out of passes, and this last question
        // tells the two apart.
        if (renderer_->Status() != plat::GlDeviceStatus::Ok) return false;
    }
    InitStates();
    // The game's callback decides the result, and having no callback counts as success.
    return hge_.gfxRestoreFunc ? hge_.gfxRestoreFunc() : true;
}

// A dry run of the mode search for another size. RunModeSearch writes into hge_.wide, so the whole
// structure is saved and put back, and the letterbox in use does not change. The search may still
// write its log line.
bool CEngineGraphics::ProbeWideMode(int width, int height) {
    if (!ready_ || !hge_.wide.desktopKnown) return false;
    const WideScreenData saved = hge_.wide;
    hge_.wide.found = false;
    RunModeSearch(width, height);
    const bool found = hge_.wide.found;
    hge_.wide = saved;
    return found;
}

// ---------------------------------------------------------------------------------------------------------
// Projection
// ---------------------------------------------------------------------------------------------------------

void CEngineGraphics::DrawableSize(int* width, int* height) const {
    // Both sizes stay 0 when there is no video object, so the fallback below covers a headless run
    // as well as a window that reports no size.
    int w = 0, h = 0;
    if (hge_.video) hge_.video->GetDrawableSize(&w, &h);
    if (w <= 0 || h <= 0) {
        // No window to ask: the engine's screen space itself.
        const LetterboxGeometry g = ComputeLetterbox(hge_.wide, hge_.screenWidth, hge_.screenHeight, 0, 0);
        w = g.spaceWidth;
        h = g.spaceHeight;
    }
    *width = w;
    *height = h;
}

// Logical units (or target pixels) to clip space. The screen: through the letterbox into the whole
// drawable, y down; a render target: its own pixels, rows top first like every texture.
void CEngineGraphics::SetProjection(int width, int height, bool wideFlag, bool toScreen) {
    // The matrices take row vectors: the translation is in row 3, and in view_ times projection_
    // the view applies first. The method does not flush, so vertices queued for the old projection
    // must be drawn before it is called.
    Matrix4 p;
    p.m[2][2] = 2.0f;
    p.m[3][2] = -1.0f;  // z 0..1 to -1..1
    if (!toScreen) {
        projectionIsScreen_ = false;
        // A size of zero or less is replaced by 1 to keep the divisions finite. For a target 512
        // wide, x = 0 gives -1 and x = 512 gives 2 / 512 * 512 - 1 = 1. The y axis has the same
        // sign, so row 0 lands at -1.
        const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
        p.m[0][0] = static_cast<float>(2.0 / w);
        p.m[3][0] = -1.0f;
        p.m[1][1] = static_cast<float>(2.0 / h);
        p.m[3][1] = -1.0f;
    } else {
        projectionIsScreen_ = true;
        // The screen's wide flag is the engine's own, once the letterbox has followed the drawable.
        FollowDrawable();
        wideFlag = hge_.wide.active;
        int dw = 0, dh = 0;
        DrawableSize(&dw, &dh);
        WideScreenData wide = hge_.wide;
        if (!wideFlag) wide.active = false;
        geometry_ = ComputeLetterbox(wide, width, height, dw, dh);
        if (wideFlag)
            hge_.System_Log("WideScreenData.translateX=%d, WideScreenData.translateY=%d", geometry_.translateX,
                            geometry_.translateY);
        // The size this projection was made for is kept: RefreshScreenProjection compares against
        // it, BeginScene binds the screen with it and WriteSnapshot reads that many pixels.
        projectedDrawableW_ = dw;
        projectedDrawableH_ = dh;
        // A logical x lands on pixel originX + x * scale, then goes to clip space. With scale 1.5,
        // originX 192 and a drawable 1920 wide, x = 0 is pixel 192 and gives -0.8, and x = 1024 is
        // pixel 1728 and gives 0.8. The y row is negated so that y grows downwards.
        p.m[0][0] = static_cast<float>(2.0 * geometry_.scale / dw);
        p.m[3][0] = static_cast<float>(2.0 * geometry_.originX / dw - 1.0);
        p.m[1][1] = static_cast<float>(-2.0 * geometry_.scale / dh);
        p.m[3][1] = static_cast<float>(1.0 - 2.0 * geometry_.originY / dh);
    }
    projection_ = p;
    viewProjection_ = MatrixMultiply(view_, projection_);
}

// The drawable can change size after a mode change (the window manager answers later) or when the
// window is resized: the letterbox follows it.
void CEngineGraphics::RefreshScreenProjection() {
    // Used when a scene starts on the screen again without a full setup. Only the projection is
    // renewed, and the view set by SetTransform stays in force.
    int dw = 0, dh = 0;
    DrawableSize(&dw, &dh);
    if (dw != projectedDrawableW_ || dh != projectedDrawableH_)
        SetProjection(hge_.screenWidth, hge_.screenHeight, hge_.wide.active);
}

void CEngineGraphics::ApplyScissor() {
    if (!renderer_) return;
    // A clip size of 0 stands for no clipping in this class, and it is passed on to the renderer
    // as an all-zero rectangle.
    if (clipW_ <= 0 || clipH_ <= 0) {
        renderer_->SetScissor(0, 0, 0, 0);
        return;
    }
    // In a render target one unit is one pixel, so the rectangle needs no scaling.
    if (curTarget_) {
        renderer_->SetScissor(clipX_, clipY_, clipW_, clipH_);
        return;
    }
    // Logical units through the fit of the screen space into the drawable, not through the letterbox.
    const double f = geometry_.fit;
    // Each edge is rounded by itself and the size is taken from the difference, so rectangles that
    // touch in logical units touch in pixels too. With spaceX 0 and fit 1.40625, x 10 and width 5
    // give the edges 14 and 21, and a neighbour starting at 15 begins at 21.
    const int x0 = static_cast<int>(geometry_.spaceX + clipX_ * f + 0.5);
    const int y0 = static_cast<int>(geometry_.spaceY + clipY_ * f + 0.5);
    const int x1 = static_cast<int>(geometry_.spaceX + (clipX_ + clipW_) * f + 0.5);
    const int y1 = static_cast<int>(geometry_.spaceY + (clipY_ + clipH_) * f + 0.5);
    // A thin rectangle can round to a size of 0, so at least one pixel is kept: a zero size is how
    // clipping is switched off.
    renderer_->SetScissor(x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1));
}

// ---------------------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------------------

bool CEngineGraphics::BeginScene(HTARGET target) {
    // When this returns false no scene has been opened by the call, the vertex array has not been
    // opened and the frame should be skipped. Each successful call needs an EndScene before the
    // next one.
    if (!ready_) return false;
    const plat::GlDeviceStatus status = renderer_->Status();
    if (status == plat::GlDeviceStatus::Lost) return false;
    if (status == plat::GlDeviceStatus::NeedsReset) {
        // The settings apply the mode in a later frame through System_ResetDevice.
        if (g_requestVideoMode) g_requestVideoMode(1024, 768, !hge_.windowed, true);
        return false;
    }
    if (sceneOpen_) {
        hge_.SetError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }

    // A change of target, or a forced setup, resets the view, projection, depth test and clipping.
    // Starting again on the same target only binds it, so the transform and clip rectangle of the
    // previous scene carry over.
    if (target != curTarget_ || forceTargetSetup_) {
        if (target) {
            auto it = targets_.find(target);
            if (it == targets_.end() || !renderer_->BindTarget(it->second.name, it->second.width, it->second.height)) {
                hge_.SetError("Gfx_BeginScene: Can't set render target");
                return false;
            }
            // curTarget_ and the force flag change only after the bind has succeeded. After a
            // failure the old target stays recorded and a forced setup is still due.
            curTarget_ = target;
            forceTargetSetup_ = false;
            depthTestOn_ = it->second.depth && hge_.depthTest;
            view_ = Matrix4::Identity();
            SetProjection(it->second.width, it->second.height, false, false);
        } else {
            int dw = 0, dh = 0;
            DrawableSize(&dw, &dh);
            if (!renderer_->BindTarget(0, dw, dh)) {
                hge_.SetError("Gfx_BeginScene: Can't set render target");
                return false;
            }
            curTarget_ = 0;
            forceTargetSetup_ = false;
            depthTestOn_ = hge_.zBuffer && hge_.depthTest;
            view_ = Matrix4::Identity();
            SetProjection(hge_.screenWidth, hge_.screenHeight, hge_.wide.active);
        }
        // The old clip rectangle was in the units of the previous target and means nothing in the
        // new one.
        clipW_ = clipH_ = 0;
    } else if (target) {
        // The lookup cannot miss: TargetFree sets curTarget_ to 0 when the current target goes, so
        // a non-zero value names an entry in the map.
        const Target& t = targets_.at(target);
        renderer_->BindTarget(t.name, t.width, t.height);
    } else {
        // The refresh comes before the bind, which uses the drawable size it may just have
        // updated.
        RefreshScreenProjection();
        renderer_->BindTarget(0, projectedDrawableW_, projectedDrawableH_);
    }
    // This comes after the projection because the screen's clip rectangle is converted with
    // geometry_, which SetProjection fills in.
    ApplyScissor();

    sceneOpen_ = true;
    vertArrayOpen_ = true;
    nPrim_ = 0;
    return true;
}

// An external render still open is closed first, then the remaining vertices are drawn. A waiting
// snapshot is taken next, before the buffers are swapped, while the finished frame can still be
// read. A scene in a render target does neither, so the snapshot waits for a screen scene.
void CEngineGraphics::EndScene() {
    if (!sceneOpen_) return;
    if (external_) EndExternalRender();
    FlushBatch();
    sceneOpen_ = false;
    vertArrayOpen_ = false;
    if (!curTarget_) {
        if (pendingSnapshot_) {
            pendingSnapshot_ = false;
            WriteSnapshot(pendingSnapshotPath_);
        }
        if (hge_.video) hge_.video->SwapBuffers();
    }
}

void CEngineGraphics::Clear(uint32_t color) {
    if (!ready_) return;
    // Primitives queued before the clear are drawn before it, which keeps the order of the calls.
    FlushBatch();
    // The z-buffer is cleared only where the depth test can read it.
    bool depth = false;
    if (curTarget_) {
        auto it = targets_.find(curTarget_);
        depth = it != targets_.end() && it->second.depth && hge_.depthTest;
    } else {
        depth = hge_.zBuffer && hge_.depthTest;
    }
    renderer_->Clear(color, depth);
}

// ---------------------------------------------------------------------------------------------------------
// Batch
// ---------------------------------------------------------------------------------------------------------

plat::GlDrawState CEngineGraphics::DrawState(int blend, HTEXTURE tex) const {
    // Collects the state for one draw call at the moment of drawing. The transform and depth flag
    // are not stored with the queued vertices, so code that changes them has to flush first. An
    // unknown texture handle becomes name 0.
    plat::GlDrawState state;
    std::memcpy(state.matrix, viewProjection_.m, sizeof state.matrix);
    state.texture = RendererTexture(tex);
    state.blend = plat::GlBlendFromBits(blend);
    state.blendEnable = true;
    state.depthTest = depthTestOn_;
    state.blendBits = blend;
    return state;
}

// Turns the queued primitives into one draw call. Type, blend and texture are left as they are, so
// the next primitive of the same kind can start a new batch without further setup.
void CEngineGraphics::FlushBatch() {
    if (nPrim_ > 0 && renderer_) {
        static_assert(sizeof(hgeVertex) == sizeof(plat::GlVertex), "the renderer reads the engine's vertices");
        // The HGEPRIM constants equal the vertices per primitive, which is why the type serves as
        // a factor: three quads make 3 * 4 = 12 vertices.
        renderer_->Draw(DrawState(curBlend_, curTexture_), PrimitiveOf(curPrimType_),
                        reinterpret_cast<const plat::GlVertex*>(vertArray_.data()), nPrim_ * curPrimType_);
    }
    nPrim_ = 0;
}

void CEngineGraphics::RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    if (!vertArrayOpen_) return;
    // Primitives share a batch while type, texture and blend stay the same. The room check comes
    // before the write, so the index computed from nPrim_ below stays inside the array. Lines are
    // always untextured with the default blend, so a line between two textured quads costs two
    // extra draws.
    if (curPrimType_ != HGEPRIM_LINES || nPrim_ >= kVertexBufferSize / HGEPRIM_LINES || curTexture_ ||
        curBlend_ != BLEND_DEFAULT) {
        FlushBatch();
        curPrimType_ = HGEPRIM_LINES;
        curBlend_ = BLEND_DEFAULT;
        curTexture_ = 0;
    }
    hgeVertex* v = &vertArray_[static_cast<size_t>(nPrim_) * HGEPRIM_LINES];
    v[0] = hgeVertex{x1, y1, z, color, 0, 0};
    v[1] = hgeVertex{x2, y2, z, color, 0, 0};
    ++nPrim_;
}

void CEngineGraphics::RenderTriple(const hgeTriple* triple) {
    if (!vertArrayOpen_) return;
    if (curPrimType_ != HGEPRIM_TRIPLES || nPrim_ >= kVertexBufferSize / HGEPRIM_TRIPLES ||
        curTexture_ != triple->tex || curBlend_ != triple->blend) {
        FlushBatch();
        curPrimType_ = HGEPRIM_TRIPLES;
        curBlend_ = triple->blend;
        curTexture_ = triple->tex;
    }
    // The vertices are copied, so the caller can change or reuse the triple as soon as the call
    // returns.
    std::memcpy(&vertArray_[static_cast<size_t>(nPrim_) * HGEPRIM_TRIPLES], triple->v, sizeof triple->v);
    ++nPrim_;
}

void CEngineGraphics::RenderQuad(const hgeQuad* quad) {
    if (!vertArrayOpen_) return;
    // All four state checks are needed: a batch has a single type, texture and blend, and a quad
    // added with a different one would be drawn with the state of its predecessors.
    if (curPrimType_ != HGEPRIM_QUADS || nPrim_ >= kVertexBufferSize / HGEPRIM_QUADS || curTexture_ != quad->tex ||
        curBlend_ != quad->blend) {
        FlushBatch();
        curPrimType_ = HGEPRIM_QUADS;
        curBlend_ = quad->blend;
        curTexture_ = quad->tex;
    }
    std::memcpy(&vertArray_[static_cast<size_t>(nPrim_) * HGEPRIM_QUADS], quad->v, sizeof quad->v);
    ++nPrim_;
}

// Lends the vertex array to the caller, who fills it from the start and reports the number of
// primitives to FinishBatch. In between no other Render call may be made, since nPrim_ is 0 and it
// would write over the same vertices. On nullptr, maxPrim is left untouched.
hgeVertex* CEngineGraphics::StartBatch(int primType, HTEXTURE tex, int blend, int* maxPrim) {
    if (!vertArrayOpen_ ||
        (primType != HGEPRIM_LINES && primType != HGEPRIM_TRIPLES && primType != HGEPRIM_QUADS))
        return nullptr;
    FlushBatch();
    curPrimType_ = primType;
    curBlend_ = blend;
    curTexture_ = tex;
    // The limit is in primitives, not vertices, so it is twice as high for lines as for quads.
    if (maxPrim) *maxPrim = kVertexBufferSize / primType;
    return vertArray_.data();
}

void CEngineGraphics::FinishBatch(int nprim) {
    if (!vertArrayOpen_) return;
    // Nothing is drawn yet: the count only makes the vertices part of the current batch, and the
    // next flush sends them. A negative count becomes 0 and one beyond the array is cut to what
    // fits.
    nPrim_ = std::clamp(nprim, 0, kVertexBufferSize / curPrimType_);
}

// Takes logical units on the screen and pixels in a render target, and limits the rectangle to
// that area. A width or height of zero or less turns clipping off.
void CEngineGraphics::SetClipping(int x, int y, int w, int h) {
    if (!ready_) return;
    int width = hge_.screenWidth, height = hge_.screenHeight;
    if (curTarget_) {
        auto it = targets_.find(curTarget_);
        if (it != targets_.end()) {
            width = it->second.width;
            height = it->second.height;
        }
    }
    // The scissor acts when vertices are drawn, so those queued under the old rectangle go out
    // first.
    FlushBatch();
    if (w <= 0 || h <= 0) {
        clipX_ = clipY_ = clipW_ = clipH_ = 0;
    } else {
        // The far edges in 64 bits: a rectangle reaching past INT_MAX is clamped, not wrapped.
        const int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
        // With a width of 1024, x = 1000 and w = 100 give the edges 1000 and 1024, so 24 columns
        // are left.
        const int x1 = static_cast<int>(std::clamp<int64_t>(int64_t{x} + w, 0, width));
        const int y1 = static_cast<int>(std::clamp<int64_t>(int64_t{y} + h, 0, height));
        clipX_ = x0;
        clipY_ = y0;
        // An empty rectangle still clips everything away.
        clipW_ = std::max(x1 - x0, 0);
        clipH_ = std::max(y1 - y0, 0);
        // For example x = 2000 clamps both edges to 1024 and leaves a width of 0, which
        // ApplyScissor would read as no clipping. One unit at -16, outside the drawing area, is
        // stored in its place.
        if (clipW_ == 0 || clipH_ == 0) {
            clipW_ = clipH_ = 1;
            clipX_ = clipY_ = -16;
        }
    }
    // Outside a scene the rectangle is only stored. The next BeginScene applies it if the target
    // stays the same and drops it if the target is set up anew.
    if (sceneOpen_) ApplyScissor();
}

void CEngineGraphics::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (!ready_) return;
    FlushBatch();
    // A vertical scale of 0 is the request to reset the transform, and the other arguments are
    // then ignored.
    if (vscale == 0.0f) {
        view_ = Matrix4::Identity();
    } else {
        // The order matters: the pivot (x, y) moves to the origin, scaling and rotation happen
        // around it, then it moves back with the offset added. With x = 100, dx = 10, hscale = 2
        // and no rotation, a point at 110 becomes 10, then 20, then 130.
        view_ = MatrixTranslation(-x, -y, 0.0f);
        view_ = MatrixMultiply(view_, MatrixScaling(hscale, vscale, 1.0f));
        view_ = MatrixMultiply(view_, MatrixRotationZ(-rot));
        view_ = MatrixMultiply(view_, MatrixTranslation(x + dx, y + dy, 0.0f));
    }
    viewProjection_ = MatrixMultiply(view_, projection_);
}

void CEngineGraphics::RenderQuadCrossFade(const hgeQuadCrossFade* quad) {
    if (!vertArrayOpen_) return;
    // The cross-fade quad skips the batch because it needs a second texture. Flushing first keeps
    // it on top of what was queued before it.
    FlushBatch();
    plat::GlVertexCrossFade v[4];
    static_assert(sizeof v == sizeof quad->v, "the cross-fade vertices are the renderer's");
    std::memcpy(v, quad->v, sizeof v);
    // Drawn alpha-blended without z-write, whatever the quad's own mode; that mode becomes current after.
    renderer_->DrawCrossFade(DrawState(BLEND_ALPHABLEND | BLEND_NOZWRITE, quad->tex), v,
                             RendererTexture(quad->tex2));
    curPrimType_ = HGEPRIM_QUADS;
    curBlend_ = quad->blend;
    // With no texture recorded, the next textured primitive fails the batch check and sets its own
    // state.
    curTexture_ = 0;
}

// ---------------------------------------------------------------------------------------------------------
// External render
// ---------------------------------------------------------------------------------------------------------

bool CEngineGraphics::BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer) {
    // Lends the device and its vertex buffer to code that draws by itself. Both remain owned by
    // this class. When it fails, the caller's pointers are set to null, so they never keep an old
    // value.
    if (!ready_ || !device_) {
        if (device) *device = nullptr;
        if (vertexBuffer) *vertexBuffer = nullptr;
        return false;
    }
    FlushBatch();
    if (vertArrayOpen_) {
        // With the array closed, the Render calls return at once and StartBatch gives nullptr
        // until EndExternalRender. The flag remembers that it was open, and a second Begin without
        // an End does not lose it.
        vertArrayOpen_ = false;
        relockAfterExternal_ = true;
    }
    external_ = true;
    ++externalRenders_;
    // The outside code starts from the engine's current transform, blend mode and depth test.
    device_->Begin(view_, projection_, curBlend_, depthTestOn_);
    if (device) *device = device_.get();
    if (vertexBuffer) *vertexBuffer = engineVertexBuffer_;
    return true;
}

void CEngineGraphics::EndExternalRender() {
    // Calling this without an open external render does nothing. EndScene calls it as well, so a
    // forgotten end does not outlive the scene.
    if (!external_) return;
    external_ = false;
    device_->End();
    if (relockAfterExternal_) {
        relockAfterExternal_ = false;
        // The array reopens only if a scene is still running, because drawing outside a scene is
        // not allowed.
        vertArrayOpen_ = sceneOpen_;
    }
    nPrim_ = 0;
    curPrimType_ = HGEPRIM_QUADS;
    curTexture_ = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Textures and targets
// ---------------------------------------------------------------------------------------------------------

const CEngineGraphics::Texture* CEngineGraphics::FindTexture(HTEXTURE tex) const {
    // Handle 0 means no texture and never reaches the map.
    if (!tex) return nullptr;
    auto it = textures_.find(tex);
    return it == textures_.end() ? nullptr : &it->second;
}

CEngineGraphics::Texture* CEngineGraphics::FindTexture(HTEXTURE tex) {
    if (!tex) return nullptr;
    auto it = textures_.find(tex);
    return it == textures_.end() ? nullptr : &it->second;
}

HTEXTURE CEngineGraphics::AddTexture(Texture texture) {
    // Textures and targets draw their handles from the same counter, so one number cannot name
    // both a live texture and a live target. Freed handles are not collected for reuse.
    const HTEXTURE handle = nextHandle_++;
    textures_.emplace(handle, std::move(texture));
    return handle;
}

uint32_t CEngineGraphics::RendererTexture(HTEXTURE tex) const {
    const Texture* t = FindTexture(tex);
    return t ? t->name : 0;
}

// The reverse of RendererTexture, done by walking through all textures, so it takes longer the
// more of them are loaded.
HTEXTURE CEngineGraphics::TextureFromRenderer(uint32_t name) const {
    if (!name) return 0;
    for (const auto& [handle, texture] : textures_)
        if (texture.name == name) return handle;
    return 0;
}

HTEXTURE CEngineGraphics::TextureCreate(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return 0;
    const uint32_t name = renderer_->CreateTexture(width, height, false);
    if (!name) {
        hge_.SetError("Can't create texture");
        return 0;
    }
    Texture t;
    t.name = name;
    t.imageWidth = t.width = width;
    t.imageHeight = t.height = height;
    return AddTexture(std::move(t));
}

// The first argument has two meanings. With size 0 it is a resource name to load, otherwise it
// points to an encoded image of that many bytes in memory, which stays the caller's.
HTEXTURE CEngineGraphics::TextureLoad(const char* filename, uint32_t size, bool mipmap) {
    if (!ready_ || !filename) return 0;
    const void* data = filename;
    uint32_t bytes = size;
    void* loaded = nullptr;
    if (size == 0) {
        loaded = hge_.Resource_Load(filename, &bytes);
        if (!loaded) return 0;
        data = loaded;
    }
    plat::ImageArgb image;
    const bool decoded = plat::DecodeImage(data, bytes, true, image);
    // The loaded file is released before the decode result is looked at, so both outcomes free it.
    if (loaded) hge_.Resource_Free(loaded);
    if (!decoded) {
        hge_.SetError("Can't create texture");
        return 0;
    }
    const uint32_t name = renderer_->CreateTexture(image.width, image.height, mipmap);
    if (!name) {
        hge_.SetError("Can't create texture");
        return 0;
    }
    renderer_->UploadTexture(name, 0, 0, image.width, image.height, image.pixels.data(), image.width);
    Texture t;
    t.name = name;
    // Two sizes are kept: the image's own, returned when a caller asks for the original, and that
    // of the pixels uploaded, which TextureLock uses for its bounds and row length.
    t.imageWidth = image.imageWidth;
    t.imageHeight = image.imageHeight;
    t.width = image.width;
    t.height = image.height;
    t.mipmaps = mipmap;
    return AddTexture(std::move(t));
}

void CEngineGraphics::TextureFree(HTEXTURE tex) {
    Texture* t = FindTexture(tex);
    // A render target's texture cannot be freed on its own: TargetFree removes it together with
    // the target.
    if (!t || t->ownedByTarget) return;
    // Quads waiting for this texture are drawn before it goes.
    if (tex == curTexture_) {
        FlushBatch();
        curTexture_ = 0;
    }
    // The name is read before the entry is erased, since t points into the map.
    renderer_->DeleteTexture(t->name);
    textures_.erase(tex);
}

int CEngineGraphics::TextureGetWidth(HTEXTURE tex, bool original) const {
    const Texture* t = FindTexture(tex);
    return t ? (original ? t->imageWidth : t->width) : 0;
}

int CEngineGraphics::TextureGetHeight(HTEXTURE tex, bool original) const {
    const Texture* t = FindTexture(tex);
    return t ? (original ? t->imageHeight : t->height) : 0;
}

// Gives access to a copy of the texture in main memory, not to the renderer's own storage. The
// pointer is good until TextureUnlock, which sends changes back unless the lock is read-only.
uint32_t* CEngineGraphics::TextureLock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    Texture* t = FindTexture(tex);
    // A texture can be locked once at a time, because there is a single pixel buffer and a single
    // rectangle for each.
    if (!t || t->locked) return nullptr;
    // An empty size selects the whole texture, and left and top are then ignored.
    if (width <= 0 || height <= 0) {
        left = top = 0;
        width = t->width;
        height = t->height;
    }
    // Subtracting on the right side avoids an overflow that left + width could cause with large
    // arguments. The earlier test has already made left and top non-negative.
    if (left < 0 || top < 0 || width > t->width - left || height > t->height - top) {
        hge_.SetError("Can't lock texture");
        return nullptr;
    }
    t->lockPixels.assign(static_cast<size_t>(t->width) * t->height, 0);
    renderer_->ReadTexture(t->name, t->lockPixels.data());
    t->locked = true;
    t->lockReadOnly = readOnly;
    t->lockLeft = left;
    t->lockTop = top;
    t->lockWidth = width;
    t->lockHeight = height;
    // Rows keep the texture's pitch, as the locked rectangle of a texture does.
    return &t->lockPixels[static_cast<size_t>(top) * t->width + left];
}

void CEngineGraphics::TextureUnlock(HTEXTURE tex) {
    Texture* t = FindTexture(tex);
    if (!t || !t->locked) return;
    // Changes made under a read-only lock are thrown away with the buffer.
    if (!t->lockReadOnly) {
        // Quads already queued with this texture were meant to show the old pixels, so they are
        // drawn before the upload.
        if (tex == curTexture_) FlushBatch();
        // Only the locked rectangle is sent back, so anything written outside it is lost. The last
        // argument is the row length of the full-size buffer.
        renderer_->UploadTexture(t->name, t->lockLeft, t->lockTop, t->lockWidth, t->lockHeight,
                                 &t->lockPixels[static_cast<size_t>(t->lockTop) * t->width + t->lockLeft], t->width);
    }
    t->locked = false;
    t->lockPixels.clear();
    // Clearing alone would keep the capacity, and with it a full copy of the texture in main
    // memory.
    t->lockPixels.shrink_to_fit();
}

// Creates two linked entries, a target to draw into and a texture to draw with, each with its own
// handle. Marking the texture as owned keeps TextureFree from removing it under the target.
HTARGET CEngineGraphics::TargetCreate(int width, int height, bool zbuffer) {
    if (!ready_ || width <= 0 || height <= 0) return 0;
    uint32_t textureName = 0;
    const uint32_t name = renderer_->CreateTarget(width, height, zbuffer, &textureName);
    if (!name) {
        hge_.SetError("Can't create render target texture: %08x", 0u);
        return 0;
    }
    Texture t;
    t.name = textureName;
    t.imageWidth = t.width = width;
    t.imageHeight = t.height = height;
    t.ownedByTarget = true;
    Target target;
    target.name = name;
    target.texture = AddTexture(std::move(t));
    target.width = width;
    target.height = height;
    target.depth = zbuffer;
    const HTARGET handle = nextHandle_++;
    targets_.emplace(handle, target);
    return handle;
}

void CEngineGraphics::TargetFree(HTARGET target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Quads waiting to be drawn with the target's texture need it to exist, so they go out before
    // the deletion.
    if (it->second.texture == curTexture_) {
        FlushBatch();
        curTexture_ = 0;
    }
    if (target == curTarget_) {
        // If the target is the one in use, its own waiting primitives are drawn into it while it
        // still exists.
        FlushBatch();
        forceTargetSetup_ = true;  // the next scene binds its target afresh
        curTarget_ = 0;
    }
    renderer_->DeleteTarget(it->second.name);
    // The texture handle is read from the target's entry, so that entry is erased last.
    textures_.erase(it->second.texture);
    targets_.erase(it);
}

HTEXTURE CEngineGraphics::TargetGetTexture(HTARGET target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.texture;
}

// ---------------------------------------------------------------------------------------------------------
// Snapshot
// ---------------------------------------------------------------------------------------------------------

bool CEngineGraphics::WriteSnapshot(const std::string& path) {
    if (!renderer_) return false;
    // The size is the one the last screen projection was made for. The pixels come from what is
    // bound at the moment, so both callers make sure that a screen scene's frame is still there.
    const int w = projectedDrawableW_, h = projectedDrawableH_;
    if (w <= 0 || h <= 0) return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    if (!renderer_->ReadPixels(0, 0, w, h, pixels.data())) return false;
    for (uint32_t& p : pixels) p |= 0xFF000000u;  // the screen has no transparency
    return plat::WritePng(path, w, h, pixels.data());
}

// Either writes the picture now or books it for the end of the next screen scene. In the second
// case true only means that the request was noted, not that a file exists.
bool CEngineGraphics::Snapshot(const char* filename) {
    if (!ready_) return false;
    std::string path;
    if (filename && filename[0]) {
        path = hge_.Resource_MakePath(filename);
    } else {
        // Takes the first free name from shot000.png onwards. If all thousand are taken, the loop
        // runs out and the path stays at shot999.png.
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "shot%03d.png", i);
            path = hge_.Resource_MakePath(name);
            if (!plat::FileExists(path)) break;
        }
    }
    // Inside a scene on the screen the frame so far is there to read; otherwise the next frame is
    // written just before it is shown.
    if (sceneOpen_ && !curTarget_ && !external_) {
        // Primitives still in the batch belong to the frame so far and would otherwise be absent
        // from the picture.
        FlushBatch();
        return WriteSnapshot(path);
    }
    // One request can wait at a time, so another call before the next screen frame replaces the
    // path of the first.
    pendingSnapshot_ = true;
    pendingSnapshotPath_ = path;
    return true;
}
