// hge.h: the engine interface as the game sees it.
//
// Stands in for the 2D engine the game was written against (interface version 0x180). The slot order of
// the virtual operations is the engine's own, with the game's additions where the game put them:
// Resource_MakePathW after Resource_MakePath, Gfx_GetWideScreenMargin after Gfx_EndScene, and six
// operations after Texture_Unlock. The one implementation is HGE_Impl (engine/HGE_Impl.h), written on
// platform/.
//
// Linux differences: window handles are opaque pointers (the SDL window); "UTF-16" paths are wchar_t
// strings, which are UTF-32 on Linux; the engine's own sound part (Effect_, Music_, Stream_, Channel_)
// is not used by the game and answers with null handles and no-ops.
//
// Operations the game never calls, and what they do here:
//   System_Launch            opens an http(s) address with the desktop's browser; false otherwise.
//   HGE_HWNDPARENT           stored and ignored: no parent windows on Linux.
//   Resource_AttachPack      false: zip packs are not supported; Resource_RemovePack(s) do nothing.
//   Resource_EnumFiles/Folders  null: nothing to enumerate (the game lists its folders itself).
//   Ini_*                    the Get operations give the default, the Set operations store nothing.
//   Resource_MakePath(W)     native paths: the folder and the name with '/' separators.
//   Effect_*, Music_*, Stream_*, Channel_*  null handles, 0, false; nothing plays.
//   Input_GetKeyName         a short English name, or null for an unknown key.
//   Target_*                 render targets: see the graphics part (null when unsupported).
//   Texture_Create/Lock/Unlock  an in-memory ARGB image uploaded on unlock.
//   Gfx_SetClipping          a scissor rectangle in logical units, not adapted to the letterbox.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------------------
// Handles and records
// ---------------------------------------------------------------------------------------------------------

using HTEXTURE = uintptr_t;
using HTARGET = uintptr_t;
using HEFFECT = uintptr_t;
using HMUSIC = uintptr_t;
using HSTREAM = uintptr_t;
using HCHANNEL = uintptr_t;
using HWND = void*;

using hgeCallback = bool (*)();

// The engine's vertex: position, ARGB colour, texture coordinates (24 bytes).
struct hgeVertex {
    float x, y, z;
    uint32_t col;
    float tx, ty;
};
static_assert(sizeof(hgeVertex) == 24, "hgeVertex is 24 bytes");

struct hgeTriple {
    hgeVertex v[3];
    HTEXTURE tex;
    int blend;
};

// Four vertices clockwise from the top left.
struct hgeQuad {
    hgeVertex v[4];
    HTEXTURE tex;
    int blend;
};

// Cross-fade vertex: a second pair of texture coordinates (32 bytes).
struct hgeVertexCrossFade {
    float x, y, z;
    uint32_t col;
    float tx, ty;
    float tx2, ty2;
};
static_assert(sizeof(hgeVertexCrossFade) == 32, "hgeVertexCrossFade is 32 bytes");

// Vertex alpha 0 shows tex, 255 shows tex2.
struct hgeQuadCrossFade {
    hgeVertexCrossFade v[4];
    HTEXTURE tex;
    HTEXTURE tex2;
    int blend;
};

struct hgeInputEvent {
    int type;
    int key;
    int flags;
    int chr;
    int wheel;
    float x;
    float y;
};

// The small device handed out between Gfx_BeginExternalRender and Gfx_EndExternalRender.
class CDevice3D;
class CVertexBuffer3D;

// ---------------------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------------------

enum {
    BLEND_COLORMUL = 0,
    BLEND_COLORADD = 1,
    BLEND_ALPHAADD = 0,
    BLEND_ALPHABLEND = 2,
    BLEND_NOZWRITE = 0,
    BLEND_ZWRITE = 4,
    BLEND_VERTEXCOLOR = 8,  // colour from the vertex alone; the texture gives only its alpha
    BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
    BLEND_DEFAULT_Z = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,
};

enum hgeBoolState {
    HGE_WINDOWED = 1,
    HGE_ZBUFFER = 2,
    HGE_TEXTUREFILTER = 3,
    HGE_USESOUND = 4,
    HGE_DONTSUSPEND = 5,
    HGE_HIDEMOUSE = 6,
    HGE_SHOWSPLASH = 7,
    HGE_WIDESCREEN = 100,
    HGE_DEPTHTEST = 101,
};

enum hgeFuncState {
    HGE_FRAMEFUNC = 8,
    HGE_RENDERFUNC = 9,
    HGE_FOCUSLOSTFUNC = 10,
    HGE_FOCUSGAINFUNC = 11,
    HGE_GFXRESTOREFUNC = 12,
    HGE_EXITFUNC = 13,
};

enum hgeHwndState {
    HGE_HWND = 15,
    HGE_HWNDPARENT = 16,
};

enum hgeIntState {
    HGE_SCREENWIDTH = 17,
    HGE_SCREENHEIGHT = 18,
    HGE_SCREENBPP = 19,
    HGE_SAMPLERATE = 20,
    HGE_FXVOLUME = 21,
    HGE_MUSVOLUME = 22,
    HGE_STREAMVOLUME = 23,
    HGE_FPS = 24,
    HGE_POWERSTATUS = 25,
};

enum hgeStringState {
    HGE_ICON = 26,
    HGE_TITLE = 27,
    HGE_INIFILE = 28,
    HGE_LOGFILE = 29,
};

enum {
    HGEFPS_UNLIMITED = 0,
    HGEFPS_VSYNC = -1,
};

enum {
    HGEPWR_AC = -1,
    HGEPWR_UNSUPPORTED = -2,
};

enum {
    HGEPRIM_LINES = 2,
    HGEPRIM_TRIPLES = 3,
    HGEPRIM_QUADS = 4,
};

// Input event types.
enum {
    INPUT_KEYDOWN = 1,
    INPUT_KEYUP = 2,
    INPUT_MBUTTONDOWN = 3,
    INPUT_MBUTTONUP = 4,
    INPUT_MOUSEMOVE = 5,
    INPUT_MOUSEWHEEL = 6,
    INPUT_CAPTIONDBLCLICK = 7,
};

// Input event flags.
enum {
    HGEINP_SHIFT = 1,
    HGEINP_CTRL = 2,
    HGEINP_ALT = 4,
    HGEINP_CAPSLOCK = 8,
    HGEINP_SCROLLLOCK = 16,
    HGEINP_NUMLOCK = 32,
    HGEINP_REPEAT = 64,
};

// Key codes: the Windows virtual-key numbers the game was written with.
enum {
    HGEK_LBUTTON = 0x01,
    HGEK_RBUTTON = 0x02,
    HGEK_MBUTTON = 0x04,
    HGEK_ESCAPE = 0x1B,
    HGEK_BACKSPACE = 0x08,
    HGEK_TAB = 0x09,
    HGEK_ENTER = 0x0D,
    HGEK_SPACE = 0x20,
    HGEK_SHIFT = 0x10,
    HGEK_CTRL = 0x11,
    HGEK_ALT = 0x12,
    HGEK_LWIN = 0x5B,
    HGEK_RWIN = 0x5C,
    HGEK_APPS = 0x5D,
    HGEK_PAUSE = 0x13,
    HGEK_CAPSLOCK = 0x14,
    HGEK_NUMLOCK = 0x90,
    HGEK_SCROLLLOCK = 0x91,
    HGEK_PGUP = 0x21,
    HGEK_PGDN = 0x22,
    HGEK_HOME = 0x24,
    HGEK_END = 0x23,
    HGEK_INSERT = 0x2D,
    HGEK_DELETE = 0x2E,
    HGEK_LEFT = 0x25,
    HGEK_UP = 0x26,
    HGEK_RIGHT = 0x27,
    HGEK_DOWN = 0x28,
    HGEK_0 = 0x30, HGEK_1, HGEK_2, HGEK_3, HGEK_4, HGEK_5, HGEK_6, HGEK_7, HGEK_8, HGEK_9,
    HGEK_A = 0x41, HGEK_B, HGEK_C, HGEK_D, HGEK_E, HGEK_F, HGEK_G, HGEK_H, HGEK_I, HGEK_J, HGEK_K, HGEK_L,
    HGEK_M, HGEK_N, HGEK_O, HGEK_P, HGEK_Q, HGEK_R, HGEK_S, HGEK_T, HGEK_U, HGEK_V, HGEK_W, HGEK_X,
    HGEK_Y, HGEK_Z,
    HGEK_GRAVE = 0xC0,
    HGEK_MINUS = 0xBD,
    HGEK_EQUALS = 0xBB,
    HGEK_BACKSLASH = 0xDC,
    HGEK_LBRACKET = 0xDB,
    HGEK_RBRACKET = 0xDD,
    HGEK_SEMICOLON = 0xBA,
    HGEK_APOSTROPHE = 0xDE,
    HGEK_COMMA = 0xBC,
    HGEK_PERIOD = 0xBE,
    HGEK_SLASH = 0xBF,
    HGEK_NUMPAD0 = 0x60, HGEK_NUMPAD1, HGEK_NUMPAD2, HGEK_NUMPAD3, HGEK_NUMPAD4, HGEK_NUMPAD5,
    HGEK_NUMPAD6, HGEK_NUMPAD7, HGEK_NUMPAD8, HGEK_NUMPAD9,
    HGEK_MULTIPLY = 0x6A,
    HGEK_DIVIDE = 0x6F,
    HGEK_ADD = 0x6B,
    HGEK_SUBTRACT = 0x6D,
    HGEK_DECIMAL = 0x6E,
    HGEK_F1 = 0x70, HGEK_F2, HGEK_F3, HGEK_F4, HGEK_F5, HGEK_F6, HGEK_F7, HGEK_F8, HGEK_F9, HGEK_F10,
    HGEK_F11, HGEK_F12,
};

// ---------------------------------------------------------------------------------------------------------
// The interface
// ---------------------------------------------------------------------------------------------------------

class HGE {
public:
    virtual void Release() = 0;

    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual char* System_GetErrorMessage() = 0;
    virtual void System_Log(const char* format, ...) = 0;
    virtual bool System_Launch(const char* url) = 0;
    virtual void System_Snapshot(const char* filename = nullptr) = 0;

    virtual void System_SetStateBool(hgeBoolState state, bool value) = 0;
    virtual void System_SetStateFunc(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetStateHwnd(hgeHwndState state, HWND value) = 0;
    virtual void System_SetStateInt(hgeIntState state, int value) = 0;
    virtual void System_SetStateString(hgeStringState state, const char* value) = 0;
    virtual bool System_GetStateBool(hgeBoolState state) = 0;
    virtual hgeCallback System_GetStateFunc(hgeFuncState state) = 0;
    virtual HWND System_GetStateHwnd(hgeHwndState state) = 0;
    virtual int System_GetStateInt(hgeIntState state) = 0;
    virtual const char* System_GetStateString(hgeStringState state) = 0;

    virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    virtual char* Resource_MakePath(const char* filename = nullptr) = 0;
    virtual wchar_t* Resource_MakePathW(const wchar_t* filename) = 0;
    virtual char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
    virtual char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    virtual char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

    virtual void Random_Seed(int seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual int Timer_GetFPS() = 0;

    virtual HEFFECT Effect_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Effect_Free(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                                   bool loop = false) = 0;

    virtual HMUSIC Music_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Music_Free(HMUSIC mus) = 0;
    virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) = 0;
    virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;
    virtual int Music_GetAmplification(HMUSIC music) = 0;
    virtual int Music_GetLength(HMUSIC music) = 0;
    virtual void Music_SetPos(HMUSIC music, int order, int row) = 0;
    virtual bool Music_GetPos(HMUSIC music, int* order, int* row) = 0;
    virtual void Music_SetInstrVolume(HMUSIC music, int instr, int volume) = 0;
    virtual int Music_GetInstrVolume(HMUSIC music, int instr) = 0;
    virtual void Music_SetChannelVolume(HMUSIC music, int channel, int volume) = 0;
    virtual int Music_GetChannelVolume(HMUSIC music, int channel) = 0;

    virtual HSTREAM Stream_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;

    virtual void Channel_SetPanning(HCHANNEL chn, int pan) = 0;
    virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
    virtual void Channel_SetPitch(HCHANNEL chn, float pitch) = 0;
    virtual void Channel_Pause(HCHANNEL chn) = 0;
    virtual void Channel_Resume(HCHANNEL chn) = 0;
    virtual void Channel_Stop(HCHANNEL chn) = 0;
    virtual void Channel_PauseAll() = 0;
    virtual void Channel_ResumeAll() = 0;
    virtual void Channel_StopAll() = 0;
    virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;
    virtual float Channel_GetLength(HCHANNEL chn) = 0;
    virtual float Channel_GetPos(HCHANNEL chn) = 0;
    virtual void Channel_SetPos(HCHANNEL chn, float seconds) = 0;
    virtual void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) = 0;
    virtual bool Channel_IsSliding(HCHANNEL channel) = 0;

    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(hgeInputEvent* event) = 0;

    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual int Gfx_GetWideScreenMargin() = 0;
    virtual void Gfx_Clear(uint32_t color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                                float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const hgeTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
    virtual hgeVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) = 0;
    virtual void Gfx_FinishBatch(int nprim) = 0;
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                  float hscale = 0, float vscale = 0) = 0;

    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;
    virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

    virtual HTEXTURE Texture_Create(int width, int height) = 0;
    // With size 0, filename names a resource; with size > 0, filename points to that many bytes of a
    // PNG or JPEG image in memory.
    virtual HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    // bOriginal: the image's own size; otherwise the texture's (power-of-two) size.
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0,
                                   int width = 0, int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;

    virtual bool Gfx_BeginExternalRender(CDevice3D** device, CVertexBuffer3D** vertexBuffer) = 0;
    virtual void Gfx_EndExternalRender() = 0;
    virtual void Gfx_RenderQuadCrossFade(const hgeQuadCrossFade* quad) = 0;
    virtual bool System_ResetDevice() = 0;
    virtual bool System_ProbeWideMode(int width, int height) = 0;
    virtual void Input_MapScreenToLogical(float* x, float* y) = 0;

protected:
    virtual ~HGE() = default;
};

// The one engine object of the process: created on first use for version 0x180 only, counted up on each
// call; each call needs its own Release.
constexpr int HGE_VERSION = 0x180;
HGE* hgeCreate(int version);
