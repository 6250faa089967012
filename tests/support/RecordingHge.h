// RecordingHge.h: an engine double for logic tests of the runtime and media layers.
//
// Keeps every quad it is given, serves resources from an in-memory table (names matched exactly, as the
// pack does), makes textures of sizes a test declares, stores every state, and lets the test set the mouse,
// the wide-screen margin and the letterbox mapping. It installs itself as g_hge for its lifetime.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/hge.h"

// Calls that no field backs return at once with a fixed answer: starting up and opening a scene
// succeed, while attaching a pack, loading a sound or creating a render target fails. Code under
// test therefore sees an engine without sound, batches or render targets, and a test reads what it
// did from the public fields afterwards.
class CRecordingHge final : public HGE {
public:
    // The two pairs differ when an image is padded: a 100 x 60 picture in a 128 x 64 texture has
    // imageW 100 and textureW 128, and bOriginal in Texture_GetWidth picks between them.
    struct Image {
        int imageW = 0, imageH = 0;      // the image file's own size
        int textureW = 0, textureH = 0;  // the texture's (padded) size
    };
    // One record per successful load, so loading a name twice gives two records with handles of
    // their own. The size is copied at load time, so later changes to images leave existing
    // textures as they are.
    struct Texture {
        std::string name;
        Image size;
        bool freed = false;
        int frees = 0;  // more than 1 is a double free
    };

    // Presets the screen size states to 1024 x 768, so code that asks for them before setting them
    // gets a usable size.
    CRecordingHge();
    ~CRecordingHge() override;

    // What tests set.
    std::map<std::string, std::string> files;  // resource name -> bytes
    // The sizes come from here and files only has to hold the name: Texture_Load never decodes the
    // bytes, so they can be anything.
    std::map<std::string, Image> images;       // resource name -> sizes; must also be in files to load
    int margin = 0;                            // Gfx_GetWideScreenMargin
    bool mouseOver = true;
    float mouseX = 0, mouseY = 0;
    float mapScale = 1.0f, mapOffsetX = 0, mapOffsetY = 0;  // Input_MapScreenToLogical: x * scale - offset
    std::map<int, bool> keyStates;                          // Input_GetKeyState
    std::string programFolder;                              // Resource_MakePath; ends in '/'

    // What tests read.
    std::vector<hgeQuad> quads;
    std::vector<hgeQuadCrossFade> crossFades;
    std::vector<Texture> textures;             // handle h is textures[h - 1]
    std::map<std::string, int> textureLoads;   // successful Texture_Load calls per name
    std::map<std::string, int> resourceLoads;  // successful Resource_Load calls per name
    // Back at 0 once every buffer handed out was returned; freeing null does not change it.
    int liveResources = 0;                     // Resource_Load buffers not yet freed
    int resets = 0;                            // System_ResetDevice calls
    int externalRenders = 0;                   // Gfx_BeginExternalRender calls
    // The getters use operator[], so merely asking for a state adds it as false or 0; an entry
    // here does not prove that the state was set.
    std::map<int, bool> boolStates;
    std::map<int, int> intStates;

    int LiveTextures() const;

    // ---- HGE ----
    void Release() override {}
    bool System_Initiate() override { return true; }
    void System_Shutdown() override {}
    bool System_Start() override { return true; }
    char* System_GetErrorMessage() override { return error_; }
    void System_Log(const char* format, ...) override {}
    bool System_Launch(const char* url) override { return false; }
    void System_Snapshot(const char* filename) override {}
    void System_SetStateBool(hgeBoolState state, bool value) override { boolStates[state] = value; }
    void System_SetStateFunc(hgeFuncState state, hgeCallback value) override {}
    void System_SetStateHwnd(hgeHwndState state, HWND value) override {}
    void System_SetStateInt(hgeIntState state, int value) override { intStates[state] = value; }
    void System_SetStateString(hgeStringState state, const char* value) override {}
    bool System_GetStateBool(hgeBoolState state) override { return boolStates[state]; }
    hgeCallback System_GetStateFunc(hgeFuncState state) override { return nullptr; }
    HWND System_GetStateHwnd(hgeHwndState state) override { return nullptr; }
    int System_GetStateInt(hgeIntState state) override { return intStates[state]; }
    const char* System_GetStateString(hgeStringState state) override { return ""; }

    void* Resource_Load(const char* filename, uint32_t* size) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password) override { return false; }
    void Resource_RemovePack(const char* filename) override {}
    void Resource_RemoveAllPacks() override {}
    // The program folder a test sets (null while empty), with the file name appended.
    char* Resource_MakePath(const char* filename) override {
        if (programFolder.empty()) return nullptr;
        // Built in a member because the caller gets a raw pointer into it; the next call
        // overwrites the text, so a path that must last has to be copied. The folder "data/" and
        // the name "b.xml" give "data/b.xml", and a null name gives the folder itself.
        madePath_ = programFolder + (filename ? filename : "");
        return madePath_.data();
    }
    wchar_t* Resource_MakePathW(const wchar_t* filename) override { return nullptr; }
    char* Resource_EnumFiles(const char* wildcard) override { return nullptr; }
    char* Resource_EnumFolders(const char* wildcard) override { return nullptr; }

    void Ini_SetInt(const char*, const char*, int) override {}
    // Handing back the caller's default makes every number read as if no setting were stored;
    // values passed to the Ini setters are dropped and cannot be read back.
    int Ini_GetInt(const char*, const char*, int def_val) override { return def_val; }
    void Ini_SetFloat(const char*, const char*, float) override {}
    float Ini_GetFloat(const char*, const char*, float def_val) override { return def_val; }
    void Ini_SetString(const char*, const char*, const char*) override {}
    char* Ini_GetString(const char*, const char*, const char*) override { return nullptr; }

    void Random_Seed(int) override {}
    // Always the lower bound, so runs repeat exactly: Random_Int(3, 9) is 3 each time.
    int Random_Int(int min, int) override { return min; }
    float Random_Float(float min, float) override { return min; }
    // The engine clock stands still: time and delta are both 0, so movement scaled by the delta
    // does not advance.
    float Timer_GetTime() override { return 0; }
    float Timer_GetDelta() override { return 0; }
    int Timer_GetFPS() override { return 0; }

    HEFFECT Effect_Load(const char*, uint32_t) override { return 0; }
    void Effect_Free(HEFFECT) override {}
    HCHANNEL Effect_Play(HEFFECT) override { return 0; }
    HCHANNEL Effect_PlayEx(HEFFECT, int, int, float, bool) override { return 0; }
    HMUSIC Music_Load(const char*, uint32_t) override { return 0; }
    void Music_Free(HMUSIC) override {}
    HCHANNEL Music_Play(HMUSIC, bool, int, int, int) override { return 0; }
    void Music_SetAmplification(HMUSIC, int) override {}
    int Music_GetAmplification(HMUSIC) override { return 0; }
    int Music_GetLength(HMUSIC) override { return 0; }
    void Music_SetPos(HMUSIC, int, int) override {}
    bool Music_GetPos(HMUSIC, int*, int*) override { return false; }
    void Music_SetInstrVolume(HMUSIC, int, int) override {}
    int Music_GetInstrVolume(HMUSIC, int) override { return 0; }
    void Music_SetChannelVolume(HMUSIC, int, int) override {}
    int Music_GetChannelVolume(HMUSIC, int) override { return 0; }
    HSTREAM Stream_Load(const char*, uint32_t) override { return 0; }
    void Stream_Free(HSTREAM) override {}
    HCHANNEL Stream_Play(HSTREAM, bool, int) override { return 0; }
    void Channel_SetPanning(HCHANNEL, int) override {}
    void Channel_SetVolume(HCHANNEL, int) override {}
    void Channel_SetPitch(HCHANNEL, float) override {}
    void Channel_Pause(HCHANNEL) override {}
    void Channel_Resume(HCHANNEL) override {}
    void Channel_Stop(HCHANNEL) override {}
    void Channel_PauseAll() override {}
    void Channel_ResumeAll() override {}
    void Channel_StopAll() override {}
    bool Channel_IsPlaying(HCHANNEL) override { return false; }
    float Channel_GetLength(HCHANNEL) override { return 0; }
    float Channel_GetPos(HCHANNEL) override { return 0; }
    void Channel_SetPos(HCHANNEL, float) override {}
    void Channel_SlideTo(HCHANNEL, float, int, int, float) override {}
    bool Channel_IsSliding(HCHANNEL) override { return false; }

    // Both pointers are written without a check, so a caller must pass two valid ones.
    void Input_GetMousePos(float* x, float* y) override {
        *x = mouseX;
        *y = mouseY;
    }
    // Writes the fields a test sets too, so the next Input_GetMousePos reports the new place.
    void Input_SetMousePos(float x, float y) override {
        mouseX = x;
        mouseY = y;
    }
    int Input_GetMouseWheel() override { return 0; }
    bool Input_IsMouseOver() override { return mouseOver; }
    bool Input_KeyDown(int) override { return false; }
    bool Input_KeyUp(int) override { return false; }
    bool Input_GetKeyState(int key) override {
        // Looked up with find so that asking about a key adds no entry; a key the test never
        // mentioned reads as not held.
        auto it = keyStates.find(key);
        return it != keyStates.end() && it->second;
    }
    const char* Input_GetKeyName(int) override { return nullptr; }
    int Input_GetKey() override { return 0; }
    int Input_GetChar() override { return 0; }
    bool Input_GetEvent(hgeInputEvent*) override { return false; }

    bool Gfx_BeginScene(HTARGET) override { return true; }
    void Gfx_EndScene() override {}
    int Gfx_GetWideScreenMargin() override { return margin; }
    void Gfx_Clear(uint32_t) override {}
    void Gfx_RenderLine(float, float, float, float, uint32_t, float) override {}
    void Gfx_RenderTriple(const hgeTriple*) override {}
    // Stores a copy, so the caller may reuse or change its quad for the next draw without altering
    // what was recorded.
    void Gfx_RenderQuad(const hgeQuad* quad) override { quads.push_back(*quad); }
    // No batch buffer is ever given out, so quads holds only what came through Gfx_RenderQuad.
    hgeVertex* Gfx_StartBatch(int, HTEXTURE, int, int*) override { return nullptr; }
    void Gfx_FinishBatch(int) override {}
    void Gfx_SetClipping(int, int, int, int) override {}
    void Gfx_SetTransform(float, float, float, float, float, float, float) override {}
    HTARGET Target_Create(int, int, bool) override { return 0; }
    void Target_Free(HTARGET) override {}
    HTEXTURE Target_GetTexture(HTARGET) override { return 0; }
    HTEXTURE Texture_Create(int, int) override { return 0; }
    HTEXTURE Texture_Load(const char* filename, uint32_t size, bool bMipmap) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal) override;
    uint32_t* Texture_Lock(HTEXTURE, bool, int, int, int, int) override { return nullptr; }
    void Texture_Unlock(HTEXTURE) override {}
    bool Gfx_BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer) override {
        // Reports success yet hands out null for both objects, so a caller must check the pointers
        // and not just the result. Either output may be left out by passing null.
        ++externalRenders;
        if (device) *device = nullptr;
        if (vertexBuffer) *vertexBuffer = nullptr;
        return true;
    }
    void Gfx_EndExternalRender() override {}
    // Kept in a list apart from quads, so the drawing order between the two kinds is not recorded.
    void Gfx_RenderQuadCrossFade(const hgeQuadCrossFade* quad) override { crossFades.push_back(*quad); }
    bool System_ResetDevice() override {
        ++resets;
        return true;
    }
    bool System_ProbeWideMode(int, int) override { return false; }
    // Changes the point in place, scaling before the offset is taken off: with scale 1.5 and
    // offset 30, an x of 100 becomes 120. The defaults leave the point as it is.
    void Input_MapScreenToLogical(float* x, float* y) override {
        *x = *x * mapScale - mapOffsetX;
        *y = *y * mapScale - mapOffsetY;
    }

private:
    // The engine that was installed before this one; it is not owned, only put back on
    // destruction.
    HGE* previous_;
    std::string madePath_;
    char error_[1] = {0};
};
