// HGE_Gfx.cpp: the engine's graphics operations, handed to CEngineGraphics.
//
// Stands in for the engine's Direct3D 8 graphics entry points. Before System_Initiate (no device) and
// after System_Shutdown every drawing operation does nothing and every texture operation yields 0;
// the margin and the mouse mapping read the wide-screen record alone.
#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "engine/Letterbox.h"

// False covers both cases, no graphics object and a scene that CEngineGraphics could not open, so
// a caller has one test to make before it draws.
bool HGE_Impl::Gfx_BeginScene(HTARGET target) { return gfx && gfx->BeginScene(target); }

void HGE_Impl::Gfx_EndScene() {
    if (gfx) gfx->EndScene();
}

// Computed anew on each call from the stored screen size, which System_SetStateInt changes at
// once, so the result can move before the device has been reset. The two zeros stand where a
// drawable size would go, since none is known here.
int HGE_Impl::Gfx_GetWideScreenMargin() {
    return ComputeLetterbox(wide, screenWidth, screenHeight, 0, 0).margin;
}

void HGE_Impl::Gfx_Clear(uint32_t color) {
    if (gfx) gfx->Clear(color);
}

void HGE_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    if (gfx) gfx->RenderLine(x1, y1, x2, y2, color, z);
}

// A null triple is dropped here, so CEngineGraphics is not handed one from this path.
void HGE_Impl::Gfx_RenderTriple(const hgeTriple* triple) {
    if (gfx && triple) gfx->RenderTriple(triple);
}

void HGE_Impl::Gfx_RenderQuad(const hgeQuad* quad) {
    if (gfx && quad) gfx->RenderQuad(quad);
}

// Without a graphics object the result is null and max_prim is left unwritten, so test the pointer
// before reading the count.
hgeVertex* HGE_Impl::Gfx_StartBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) {
    return gfx ? gfx->StartBatch(prim_type, tex, blend, max_prim) : nullptr;
}

void HGE_Impl::Gfx_FinishBatch(int nprim) {
    if (gfx) gfx->FinishBatch(nprim);
}

void HGE_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
    if (gfx) gfx->SetClipping(x, y, w, h);
}

void HGE_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (gfx) gfx->SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

HTARGET HGE_Impl::Target_Create(int width, int height, bool zbuffer) {
    return gfx ? gfx->TargetCreate(width, height, zbuffer) : 0;
}

void HGE_Impl::Target_Free(HTARGET target) {
    if (gfx) gfx->TargetFree(target);
}

HTEXTURE HGE_Impl::Target_GetTexture(HTARGET target) { return gfx ? gfx->TargetGetTexture(target) : 0; }

HTEXTURE HGE_Impl::Texture_Create(int width, int height) { return gfx ? gfx->TextureCreate(width, height) : 0; }

HTEXTURE HGE_Impl::Texture_Load(const char* filename, uint32_t size, bool bMipmap) {
    // The condition groups as (gfx && filename), so a null name also yields 0, and no error text
    // is set for it.
    return gfx && filename ? gfx->TextureLoad(filename, size, bMipmap) : 0;
}

void HGE_Impl::Texture_Free(HTEXTURE tex) {
    if (gfx) gfx->TextureFree(tex);
}

int HGE_Impl::Texture_GetWidth(HTEXTURE tex, bool bOriginal) { return gfx ? gfx->TextureGetWidth(tex, bOriginal) : 0; }

int HGE_Impl::Texture_GetHeight(HTEXTURE tex, bool bOriginal) {
    return gfx ? gfx->TextureGetHeight(tex, bOriginal) : 0;
}

uint32_t* HGE_Impl::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height) {
    return gfx ? gfx->TextureLock(tex, bReadOnly, left, top, width, height) : nullptr;
}

void HGE_Impl::Texture_Unlock(HTEXTURE tex) {
    if (gfx) gfx->TextureUnlock(tex);
}

bool HGE_Impl::Gfx_BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer) {
    if (!gfx) {
        // Both out pointers are optional. Those given are cleared, so a caller that overlooks the
        // false result finds null instead of a stale pointer.
        if (device) *device = nullptr;
        if (vertexBuffer) *vertexBuffer = nullptr;
        return false;
    }
    return gfx->BeginExternalRender(device, vertexBuffer);
}

void HGE_Impl::Gfx_EndExternalRender() {
    if (gfx) gfx->EndExternalRender();
}

void HGE_Impl::Gfx_RenderQuadCrossFade(const hgeQuadCrossFade* quad) {
    if (gfx && quad) gfx->RenderQuadCrossFade(quad);
}

// The state setters only store a new size or window mode, so set those first and call this
// afterwards.
bool HGE_Impl::System_ResetDevice() { return gfx && gfx->ResetDevice(); }

bool HGE_Impl::System_ProbeWideMode(int width, int height) { return gfx && gfx->ProbeWideMode(width, height); }

// Converts in place, from the same record and screen size as Gfx_GetWideScreenMargin, so the mouse
// and the margin agree.
void HGE_Impl::Input_MapScreenToLogical(float* x, float* y) {
    LetterboxSpaceToLogical(wide, screenWidth, screenHeight, x, y);
}

void HGE_Impl::System_Snapshot(const char* filename) {
    // The success flag of Snapshot is dropped, as this call returns nothing.
    if (gfx) gfx->Snapshot(filename);
}
