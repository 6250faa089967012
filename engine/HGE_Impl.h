// HGE_Impl.h: the one implementation of the engine interface.
//
// System, states, timer, random numbers, input and resources live in HGE_Impl.cpp and HGE_Input.cpp;
// graphics (drawing, textures, the device start-up and reset, the letterbox) in CEngineGraphics
// (EngineGraphics.h), which the Gfx_, Texture_ and Target_ operations forward to (HGE_Gfx.cpp).
// The window and events come from plat::Video(), time from plat::Clock().
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/WideScreen.h"
#include "engine/hge.h"
#include "platform/Clock.h"
#include "platform/Video.h"

class CEngineGraphics;

class HGE_Impl final : public HGE {
public:
    static HGE_Impl* Instance();  // the live engine object, or null

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    char* System_GetErrorMessage() override;
    void System_Log(const char* format, ...) override;
    bool System_Launch(const char* url) override;
    void System_Snapshot(const char* filename) override;

    void System_SetStateBool(hgeBoolState state, bool value) override;
    void System_SetStateFunc(hgeFuncState state, hgeCallback value) override;
    void System_SetStateHwnd(hgeHwndState state, HWND value) override;
    void System_SetStateInt(hgeIntState state, int value) override;
    void System_SetStateString(hgeStringState state, const char* value) override;
    bool System_GetStateBool(hgeBoolState state) override;
    hgeCallback System_GetStateFunc(hgeFuncState state) override;
    HWND System_GetStateHwnd(hgeHwndState state) override;
    int System_GetStateInt(hgeIntState state) override;
    const char* System_GetStateString(hgeStringState state) override;

    void* Resource_Load(const char* filename, uint32_t* size) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    char* Resource_MakePath(const char* filename) override;
    wchar_t* Resource_MakePathW(const wchar_t* filename) override;
    char* Resource_EnumFiles(const char* wildcard) override;
    char* Resource_EnumFolders(const char* wildcard) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int def_val) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float def_val) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

    void Random_Seed(int seed) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    int Timer_GetFPS() override;

    HEFFECT Effect_Load(const char* filename, uint32_t size) override { return 0; }
    void Effect_Free(HEFFECT eff) override {}
    HCHANNEL Effect_Play(HEFFECT eff) override { return 0; }
    HCHANNEL Effect_PlayEx(HEFFECT eff, int volume, int pan, float pitch, bool loop) override { return 0; }
    HMUSIC Music_Load(const char* filename, uint32_t size) override { return 0; }
    void Music_Free(HMUSIC mus) override {}
    HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume, int order, int row) override { return 0; }
    void Music_SetAmplification(HMUSIC music, int ampl) override {}
    int Music_GetAmplification(HMUSIC music) override { return 0; }
    int Music_GetLength(HMUSIC music) override { return 0; }
    void Music_SetPos(HMUSIC music, int order, int row) override {}
    bool Music_GetPos(HMUSIC music, int* order, int* row) override { return false; }
    void Music_SetInstrVolume(HMUSIC music, int instr, int volume) override {}
    int Music_GetInstrVolume(HMUSIC music, int instr) override { return 0; }
    void Music_SetChannelVolume(HMUSIC music, int channel, int volume) override {}
    int Music_GetChannelVolume(HMUSIC music, int channel) override { return 0; }
    HSTREAM Stream_Load(const char* filename, uint32_t size) override { return 0; }
    void Stream_Free(HSTREAM stream) override {}
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume) override { return 0; }
    void Channel_SetPanning(HCHANNEL chn, int pan) override {}
    void Channel_SetVolume(HCHANNEL chn, int volume) override {}
    void Channel_SetPitch(HCHANNEL chn, float pitch) override {}
    void Channel_Pause(HCHANNEL chn) override {}
    void Channel_Resume(HCHANNEL chn) override {}
    void Channel_Stop(HCHANNEL chn) override {}
    void Channel_PauseAll() override {}
    void Channel_ResumeAll() override {}
    void Channel_StopAll() override {}
    bool Channel_IsPlaying(HCHANNEL chn) override { return false; }
    float Channel_GetLength(HCHANNEL chn) override { return 0; }
    float Channel_GetPos(HCHANNEL chn) override { return 0; }
    void Channel_SetPos(HCHANNEL chn, float seconds) override {}
    void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan, float pitch) override {}
    bool Channel_IsSliding(HCHANNEL channel) override { return false; }

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    const char* Input_GetKeyName(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(hgeInputEvent* event) override;

    bool Gfx_BeginScene(HTARGET target) override;
    void Gfx_EndScene() override;
    int Gfx_GetWideScreenMargin() override;
    void Gfx_Clear(uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) override;
    void Gfx_RenderTriple(const hgeTriple* triple) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;
    hgeVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) override;
    void Gfx_FinishBatch(int nprim) override;
    void Gfx_SetClipping(int x, int y, int w, int h) override;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;
    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, uint32_t size, bool bMipmap) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal) override;
    uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height) override;
    void Texture_Unlock(HTEXTURE tex) override;
    bool Gfx_BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer) override;
    void Gfx_EndExternalRender() override;
    void Gfx_RenderQuadCrossFade(const hgeQuadCrossFade* quad) override;
    bool System_ResetDevice() override;
    bool System_ProbeWideMode(int width, int height) override;
    void Input_MapScreenToLogical(float* x, float* y) override;

    // -----------------------------------------------------------------------------------------------------
    // Engine internals, shared with CEngineGraphics and the tests
    // -----------------------------------------------------------------------------------------------------

    // One pass of the frame loop: events, then (while active or not suspending) a frame when its interval
    // has passed. Returns false when the loop must end. System_Start repeats it.
    bool RunOnePass();
    // Queues an input event as the window procedure would (type, key, flags, point in window pixels;
    // x = -1 means the last known mouse position).
    // typed: the character the keyboard layout gave a key-down, -1 for the US table's.
    void BuildEvent(int type, int key, int flags, int x, int y, int wheel = 0, int typed = -1);
    // Turns one platform event into engine events and state changes.
    void HandlePlatformEvent(const plat::PlatformEvent& event);
    // The frame step rule: a step above 0.2 s becomes the fixed step, or 0.01 s without one.
    static float ClampFrameStep(double elapsed, int fps);
    void SetError(const char* format, ...);
    // The window's icon from the picture HGE_ICON names.
    void ApplyIcon();

    // The last error text.
    std::string errorMessage;

    // States.
    int screenWidth = 800, screenHeight = 600, screenBPP = 32;
    bool windowed = false, zBuffer = false, textureFilter = true, useSound = true;
    bool dontSuspend = false, hideMouse = true, showSplash = true;
    bool depthTest = true;
    WideScreenData wide;  // wide.allowed is HGE_WIDESCREEN
    int sampleRate = 44100, fxVolume = 100, musVolume = 100, streamVolume = 100;
    int fps = HGEFPS_UNLIMITED;
    std::string icon, title = "HGE", iniFile, logFile;
    hgeCallback frameFunc = nullptr, renderFunc = nullptr, focusLostFunc = nullptr, focusGainFunc = nullptr,
                gfxRestoreFunc = nullptr, exitFunc = nullptr;
    bool wasWindowed = false;  // what the game asked for before the first (full-screen) device

    // System.
    bool initiated = false;
    bool active = false;
    bool quitRequested = false;
    bool displayLost = false;  // the display went away: the loop ends, whatever the exit callback says
    std::unique_ptr<CEngineGraphics> gfx;
    plat::IVideo* video = nullptr;
    plat::IClock* clock = nullptr;

    // Timer.
    double timeStart = 0, timeLastFrame = 0;
    float deltaTime = 0, elapsedTime = 0;
    int fpsCounted = 0, fpsFrames = 0;
    double fpsTime = 0;
    bool vsyncCap = false;  // the swap interval could not be set: cap vertical sync at 60 Hz ourselves

    // Input.
    std::deque<hgeInputEvent> events;
    float mouseX = 0, mouseY = 0;
    int mouseWheel = 0;
    bool mouseOver = false;
    int lastKey = 0, lastChar = 0;
    int keyMods = 0;                // MOD_ bits from the last platform event
    unsigned char keyState[256] = {};  // held keys
    unsigned char keyPressed[256] = {}, keyReleased[256] = {};  // this frame

    // Paths.
    std::string appFolder;        // native program folder, ending in '/'
    std::string narrowPathBuffer;
    std::wstring widePathBuffer;
    std::string iniStringBuffer;
    std::string enumBuffer;

private:
    friend HGE* hgeCreate(int version);
    HGE_Impl();
    ~HGE_Impl() override;
    void ClearFrameInput();
    double NextFrameDue() const;

    int refCount_ = 0;
};
