// EngineGraphics.h: all graphics state of the engine: the device start-up and reset, the letterbox, the
// quad batcher, textures, render targets and the hand-over of the device to the 3-D scenes.
//
// Stands in for the engine's Direct3D 8 graphics code. It draws through plat::IGlRenderer: OpenGL 3.3
// core where the window has a GL context, the recording renderer where it has none (headless runs and
// tests). Linux differences: full screen is the desktop-size borderless window, so the display mode the
// mode search picks only fixes the letterbox geometry (the engine's screen space is scaled to fit the
// drawable, centred); a GL device is never lost, so the lost-device path is reached only through a
// renderer that reports it (the recording one in tests); there is no half-pixel offset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Device3D.h"
#include "engine/Letterbox.h"
#include "engine/hge.h"
#include "platform/GlRenderer.h"
#include "platform/Video.h"

class HGE_Impl;

class CEngineGraphics {
public:
    explicit CEngineGraphics(HGE_Impl& hge);
    ~CEngineGraphics();
    CEngineGraphics(const CEngineGraphics&) = delete;
    CEngineGraphics& operator=(const CEngineGraphics&) = delete;

    // The device start-up: always for full screen first; switches to a window afterwards when the game
    // asked for one and may have it. False (with the engine's error text) on failure.
    bool Init();
    void Shutdown();
    // HGE_TEXTUREFILTER changed while the device exists.
    void ApplyTextureFilter();

    bool BeginScene(HTARGET target);
    void EndScene();
    void Clear(uint32_t color);
    void RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z);
    void RenderTriple(const hgeTriple* triple);
    void RenderQuad(const hgeQuad* quad);
    hgeVertex* StartBatch(int primType, HTEXTURE tex, int blend, int* maxPrim);
    void FinishBatch(int nprim);
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
    void RenderQuadCrossFade(const hgeQuadCrossFade* quad);

    HTARGET TargetCreate(int width, int height, bool zbuffer);
    void TargetFree(HTARGET target);
    HTEXTURE TargetGetTexture(HTARGET target) const;

    HTEXTURE TextureCreate(int width, int height);
    HTEXTURE TextureLoad(const char* filename, uint32_t size, bool mipmap);
    void TextureFree(HTEXTURE tex);
    int TextureGetWidth(HTEXTURE tex, bool original) const;
    int TextureGetHeight(HTEXTURE tex, bool original) const;
    uint32_t* TextureLock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height);
    void TextureUnlock(HTEXTURE tex);

    bool BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer);
    void EndExternalRender();

    bool ResetDevice();
    bool ProbeWideMode(int width, int height);
    // Writes the screen as it is now (the back buffer) to a PNG file.
    bool Snapshot(const char* filename);

    // -----------------------------------------------------------------------------------------------------
    // For the 3-D device, the tests and the benchmark
    // -----------------------------------------------------------------------------------------------------
    // Draws what the batch holds now.
    void Flush() { FlushBatch(); }
    // External renders handed out so far.
    int ExternalRenders() const { return externalRenders_; }
    plat::IGlRenderer* Renderer() const { return renderer_; }
    // The renderer's texture name of an engine texture (0 for none or an unknown handle).
    uint32_t RendererTexture(HTEXTURE tex) const;
    // The engine texture whose renderer name this is (0 when none).
    HTEXTURE TextureFromRenderer(uint32_t name) const;
    // The letterbox as the last projection of the screen was built.
    const LetterboxGeometry& Geometry() const { return geometry_; }
    // The engine's current projection and view (row vectors: clip = v * view * projection).
    const Matrix4& Projection() const { return projection_; }
    const Matrix4& View() const { return view_; }
    bool SceneOpen() const { return sceneOpen_; }
    int CurrentBlend() const { return curBlend_; }
    bool DepthTestOn() const { return depthTestOn_; }

private:
    struct Texture {
        uint32_t name = 0;
        int imageWidth = 0, imageHeight = 0;
        int width = 0, height = 0;
        bool mipmaps = false;
        bool ownedByTarget = false;
        std::vector<uint32_t> lockPixels;  // the whole texture while locked
        bool locked = false, lockReadOnly = true;
        int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
    };
    struct Target {
        uint32_t name = 0;
        HTEXTURE texture = 0;
        int width = 0, height = 0;
        bool depth = false;
    };

    bool CreateRenderer();
    bool WriteSnapshot(const std::string& path);
    bool ReadDesktopMode();
    void RunModeSearch(int width, int height);
    void UpdateWideActive();
    // Full screen with the letterbox allowed: the drawable the window really has becomes the mode.
    void FollowDrawable();
    void InitStates();
    bool Restore();
    void FlushBatch();
    void SetProjection(int width, int height, bool wideFlag, bool toScreen = true);
    void RefreshScreenProjection();
    void ApplyScissor();
    void DrawableSize(int* width, int* height) const;
    plat::GlDrawState DrawState(int blend, HTEXTURE tex) const;
    const Texture* FindTexture(HTEXTURE tex) const;
    Texture* FindTexture(HTEXTURE tex);
    HTEXTURE AddTexture(Texture texture);

    HGE_Impl& hge_;
    plat::IGlRenderer* renderer_ = nullptr;
    std::unique_ptr<plat::IGlRenderer> ownedRenderer_;
    bool ready_ = false;

    // The desktop mode of the last query, and whether the first device creation failed.
    plat::DisplayMode desktopQuery_;
    bool retry_ = false;

    // Batch.
    static constexpr int kVertexBufferSize = 4000;
    std::vector<hgeVertex> vertArray_;
    bool vertArrayOpen_ = false;  // a scene is open and the device is not handed out
    int nPrim_ = 0;
    int curPrimType_ = HGEPRIM_QUADS;
    int curBlend_ = BLEND_DEFAULT;
    HTEXTURE curTexture_ = 0;

    // Scene and target.
    bool sceneOpen_ = false;
    HTARGET curTarget_ = 0;
    bool depthTestOn_ = false;
    Matrix4 projection_;
    Matrix4 view_;
    Matrix4 viewProjection_;
    bool forceTargetSetup_ = true;  // the next scene binds its target and builds its projection afresh
    LetterboxGeometry geometry_;
    int projectedDrawableW_ = 0, projectedDrawableH_ = 0;
    bool projectionIsScreen_ = true;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;

    // External render.
    bool external_ = false;
    int externalRenders_ = 0;
    bool relockAfterExternal_ = false;
    std::unique_ptr<CDevice3D> device_;
    bool pendingSnapshot_ = false;
    std::string pendingSnapshotPath_;
    CVertexBuffer3D* engineVertexBuffer_ = nullptr;

    std::unordered_map<HTEXTURE, Texture> textures_;
    std::unordered_map<HTARGET, Target> targets_;
    uintptr_t nextHandle_ = 1;
};
