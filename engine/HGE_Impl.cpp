// HGE_Impl.cpp: the engine's system, states, timer, random numbers, resources and INI stand-ins.
//
// Stands in for the engine's Win32 system code. The window always starts for full screen (hidden, so
// the switch to a window that the device start-up makes right after is not seen); the frame loop is the
// engine's own: at least 1 ms between frames, a step above 0.2 s replaced by the fixed step (0.01 s
// without one), suspended while inactive unless HGE_DONTSUSPEND. Vertical sync is the swap interval; where
// the driver refuses it, frames are capped at 60 Hz instead. Logging is switched off: System_Log
// discards every line.
#include "engine/HGE_Impl.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/EngineGraphics.h"
#include "engine/EngineHooks.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/OpenUrl.h"
#include "platform/ResourcePath.h"
#include "platform/Utf8.h"

bool g_windowedModeAvailable = true;
VideoModeRequest g_requestVideoMode = nullptr;
PackReadHook g_packRead = nullptr;

namespace {

HGE_Impl* g_engine = nullptr;

// One 32-bit generator state for Random_Int and Random_Float, shared with the music thread.
std::atomic<uint32_t> g_randomState{1};

uint32_t NextRandom() {
    uint32_t state = g_randomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return next ^ (next >> 15);
}

bool IsAbsoluteName(const char* name) {
    return name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':');
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation and release
// ---------------------------------------------------------------------------------------------------------

HGE* hgeCreate(int version) {
    if (version != HGE_VERSION) return nullptr;
    if (!g_engine) g_engine = new HGE_Impl;
    ++g_engine->refCount_;
    return g_engine;
}

HGE_Impl* HGE_Impl::Instance() { return g_engine; }

HGE_Impl::HGE_Impl() {
    appFolder = plat::ProgramFolder();
    video = plat::Video();
    clock = plat::Clock();
}

HGE_Impl::~HGE_Impl() = default;

void HGE_Impl::Release() {
    if (--refCount_ > 0) return;
    if (video && video->HasWindow()) System_Shutdown();
    Resource_RemoveAllPacks();
    g_engine = nullptr;
    delete this;
}

// ---------------------------------------------------------------------------------------------------------
// System
// ---------------------------------------------------------------------------------------------------------

bool HGE_Impl::System_Initiate() {
    System_Log("HGE Started...");

    // The first device is always a full-screen one; the device start-up gives the flag back.
    wasWindowed = windowed;
    windowed = false;

    if (!video->Init() || !video->CreateWindow(title.c_str(), screenWidth, screenHeight, true)) {
        SetError("Can't create window");
        return false;
    }

    Random_Seed(0);
    gfx = std::make_unique<CEngineGraphics>(*this);
    if (!gfx->Init()) {
        System_Shutdown();
        return false;
    }
    vsyncCap = false;
    if (fps == HGEFPS_VSYNC) vsyncCap = !video->SetSwapInterval(1);
    else video->SetSwapInterval(0);

    video->ShowSystemCursor(!hideMouse);
    video->ShowWindow();
    active = true;
    initiated = true;
    quitRequested = false;

    System_Log("Init done.");
    timeStart = timeLastFrame = clock->Now();
    elapsedTime = deltaTime = 0;
    fpsTime = timeStart;
    fpsFrames = fpsCounted = 0;
    return true;
}

void HGE_Impl::System_Shutdown() {
    System_Log("Finishing..");
    if (gfx) gfx->Shutdown();
    gfx.reset();
    if (video) video->DestroyWindow();
    initiated = false;
    active = false;
    events.clear();
    System_Log("The End.");
}

bool HGE_Impl::System_Start() {
    if (!initiated || !video->HasWindow()) {
        SetError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!frameFunc) {
        SetError("System_Start: No frame function defined");
        return false;
    }
    ApplyIcon();
    while (RunOnePass()) {
    }
    return false;
}

// HGE_ICON names the icon among the program's own resources; on Linux those are the game's data, as
// the picture "icon\<name>.png" (pack first, then loose), read once the game has opened its pack.
void HGE_Impl::ApplyIcon() {
    if (icon.empty() || !video || !video->HasWindow()) return;
    const std::string name = "icon\\" + icon + ".png";
    const std::string lastError = errorMessage;  // a game without an icon is no error
    uint32_t size = 0;
    void* data = Resource_Load(name.c_str(), &size);
    errorMessage = lastError;
    if (!data) return;
    plat::ImageArgb image;
    if (plat::DecodeImage(data, size, false, image))
        video->SetIcon(image.pixels.data(), image.width, image.height);
    Resource_Free(data);
}

float HGE_Impl::ClampFrameStep(double elapsed, int framesPerSecond) {
    float step = static_cast<float>(elapsed);
    if (step > 0.2f) step = framesPerSecond > 0 ? 1.0f / static_cast<float>(framesPerSecond) : 0.01f;
    return step;
}

// The fixed frame interval in seconds: from HGE_FPS, or 60 Hz when vertical sync could not be set.
static double FixedInterval(int fps, bool vsyncCap) {
    if (fps > 0) return 1.0 / fps;
    if (fps == HGEFPS_VSYNC && vsyncCap) return 1.0 / 60.0;
    return 0.0;
}

// At least 1 ms after the last frame, and the fixed interval when there is one.
double HGE_Impl::NextFrameDue() const { return timeLastFrame + std::max(0.001, FixedInterval(fps, vsyncCap)); }

bool HGE_Impl::RunOnePass() {
    plat::PlatformEvent event;
    while (video->PollEvent(event)) HandlePlatformEvent(event);
    if (quitRequested) return false;

    if (!active && !dontSuspend) {
        clock->Sleep(0.001);
        return true;
    }

    const double now = clock->Now();
    if (now < NextFrameDue()) {
        // Short naps, so window messages keep being served while waiting.
        clock->Sleep(std::clamp(NextFrameDue() - now, 0.0005, 0.001));
        return true;
    }

    // The 60 Hz cap stands in for vertical sync, which has no fixed step: a long step becomes 0.01 s.
    deltaTime = ClampFrameStep(now - timeLastFrame, fps > 0 ? fps : 0);
    elapsedTime += deltaTime;
    timeLastFrame = now;

    ++fpsFrames;
    if (now - fpsTime >= 1.0) {
        fpsCounted = fpsFrames;
        fpsFrames = 0;
        fpsTime = now;
    }

    if (frameFunc && frameFunc()) return false;
    if (renderFunc) renderFunc();
    ClearFrameInput();
    return !quitRequested;
}

char* HGE_Impl::System_GetErrorMessage() { return errorMessage.data(); }

// Logging is switched off in this game: every line of engine and game is discarded.
void HGE_Impl::System_Log(const char* format, ...) {}

void HGE_Impl::SetError(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    errorMessage = buffer;
}

bool HGE_Impl::System_Launch(const char* url) { return plat::OpenUrl(url); }

// ---------------------------------------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------------------------------------

void HGE_Impl::System_SetStateBool(hgeBoolState state, bool value) {
    const bool noDevice = !initiated;
    switch (state) {
    case HGE_WINDOWED: windowed = value; break;  // applied at the next System_ResetDevice
    case HGE_ZBUFFER: if (noDevice) zBuffer = value; break;
    case HGE_TEXTUREFILTER:
        textureFilter = value;
        if (gfx && initiated) gfx->ApplyTextureFilter();
        break;
    case HGE_USESOUND: useSound = value; break;
    case HGE_DONTSUSPEND: dontSuspend = value; break;
    case HGE_HIDEMOUSE:
        hideMouse = value;
        if (initiated) video->ShowSystemCursor(!hideMouse);
        break;
    case HGE_SHOWSPLASH: showSplash = value; break;
    case HGE_WIDESCREEN: wide.allowed = value; break;  // takes effect at the next device start or reset
    case HGE_DEPTHTEST: if (noDevice) depthTest = value; break;
    }
}

void HGE_Impl::System_SetStateFunc(hgeFuncState state, hgeCallback value) {
    switch (state) {
    case HGE_FRAMEFUNC: frameFunc = value; break;
    case HGE_RENDERFUNC: renderFunc = value; break;
    case HGE_FOCUSLOSTFUNC: focusLostFunc = value; break;
    case HGE_FOCUSGAINFUNC: focusGainFunc = value; break;
    case HGE_GFXRESTOREFUNC: gfxRestoreFunc = value; break;
    case HGE_EXITFUNC: exitFunc = value; break;
    }
}

// No parent windows on Linux: the handle is stored nowhere.
void HGE_Impl::System_SetStateHwnd(hgeHwndState state, HWND value) {}

void HGE_Impl::System_SetStateInt(hgeIntState state, int value) {
    const bool noDevice = !initiated;
    switch (state) {
    case HGE_SCREENWIDTH: screenWidth = value; break;
    case HGE_SCREENHEIGHT: screenHeight = value; break;
    case HGE_SCREENBPP: if (noDevice) screenBPP = value; break;
    case HGE_SAMPLERATE: sampleRate = value; break;
    case HGE_FXVOLUME: fxVolume = value; break;
    case HGE_MUSVOLUME: musVolume = value; break;
    case HGE_STREAMVOLUME: streamVolume = value; break;
    case HGE_FPS:
        fps = value;
        if (initiated) {
            vsyncCap = false;
            if (fps == HGEFPS_VSYNC) vsyncCap = !video->SetSwapInterval(1);
            else video->SetSwapInterval(0);
        }
        break;
    case HGE_POWERSTATUS: break;  // read only
    }
}

void HGE_Impl::System_SetStateString(hgeStringState state, const char* value) {
    switch (state) {
    case HGE_ICON:
        icon = value ? value : "";
        if (initiated) ApplyIcon();
        break;
    case HGE_TITLE:
        title = value ? value : "";
        // SDL takes UTF-8 titles as they are.
        if (video && video->HasWindow() && !title.empty()) video->SetTitle(title.c_str());
        break;
    case HGE_INIFILE: iniFile = value ? Resource_MakePath(value) : ""; break;
    case HGE_LOGFILE: logFile = value ? Resource_MakePath(value) : ""; break;  // kept; nothing is written
    }
}

// Only the engine's own bool states 1 to 7 are known here; the two added ones read as false.
bool HGE_Impl::System_GetStateBool(hgeBoolState state) {
    switch (state) {
    case HGE_WINDOWED: return windowed;
    case HGE_ZBUFFER: return zBuffer;
    case HGE_TEXTUREFILTER: return textureFilter;
    case HGE_USESOUND: return useSound;
    case HGE_DONTSUSPEND: return dontSuspend;
    case HGE_HIDEMOUSE: return hideMouse;
    case HGE_SHOWSPLASH: return showSplash;
    default: return false;
    }
}

hgeCallback HGE_Impl::System_GetStateFunc(hgeFuncState state) {
    switch (state) {
    case HGE_FRAMEFUNC: return frameFunc;
    case HGE_RENDERFUNC: return renderFunc;
    case HGE_FOCUSLOSTFUNC: return focusLostFunc;
    case HGE_FOCUSGAINFUNC: return focusGainFunc;
    case HGE_GFXRESTOREFUNC: return gfxRestoreFunc;
    case HGE_EXITFUNC: return exitFunc;
    }
    return nullptr;
}

HWND HGE_Impl::System_GetStateHwnd(hgeHwndState state) {
    if (state == HGE_HWND && video) return video->WindowHandle();
    return nullptr;
}

int HGE_Impl::System_GetStateInt(hgeIntState state) {
    switch (state) {
    case HGE_SCREENWIDTH: return screenWidth;
    case HGE_SCREENHEIGHT: return screenHeight;
    case HGE_SCREENBPP: return screenBPP;
    case HGE_SAMPLERATE: return sampleRate;
    case HGE_FXVOLUME: return fxVolume;
    case HGE_MUSVOLUME: return musVolume;
    case HGE_STREAMVOLUME: return streamVolume;
    case HGE_FPS: return fps;
    case HGE_POWERSTATUS: return HGEPWR_UNSUPPORTED;
    }
    return 0;
}

const char* HGE_Impl::System_GetStateString(hgeStringState state) {
    switch (state) {
    case HGE_ICON: return icon.c_str();
    case HGE_TITLE: return title.c_str();
    case HGE_INIFILE: return iniFile.empty() ? nullptr : iniFile.c_str();
    case HGE_LOGFILE: return logFile.empty() ? nullptr : logFile.c_str();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------

void* HGE_Impl::Resource_Load(const char* filename, uint32_t* size) {
    if (!filename || !filename[0]) {
        SetError("Can't load resource: %s", "");
        return nullptr;
    }
    if (!IsAbsoluteName(filename) && g_packRead) {
        if (void* data = g_packRead(filename, size)) return data;
    }

    // Loose files: relative names under the program folder only.
    const std::string path = plat::ResolveResourcePath(appFolder, filename);
    std::vector<uint8_t> bytes;
    if (path.empty() || !plat::ReadWholeFile(path, bytes)) {
        SetError("Can't load resource: %s", filename);
        return nullptr;
    }
    void* data = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!data) {
        SetError("Can't load resource: %s", filename);
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    if (size) *size = static_cast<uint32_t>(bytes.size());
    return data;
}

void HGE_Impl::Resource_Free(void* res) { std::free(res); }

bool HGE_Impl::Resource_AttachPack(const char* filename, const char* password) { return false; }
void HGE_Impl::Resource_RemovePack(const char* filename) {}
void HGE_Impl::Resource_RemoveAllPacks() {}

char* HGE_Impl::Resource_MakePath(const char* filename) {
    if (!filename || !filename[0]) {
        narrowPathBuffer = appFolder;
    } else if (IsAbsoluteName(filename)) {
        narrowPathBuffer = filename;
    } else {
        narrowPathBuffer = appFolder + filename;
    }
    for (char& c : narrowPathBuffer)
        if (c == '\\') c = '/';
    return narrowPathBuffer.data();
}

wchar_t* HGE_Impl::Resource_MakePathW(const wchar_t* filename) {
    // The native folder is UTF-8; a wide path holds one code point per character.
    const std::wstring folder = plat::WideFromUtf8(appFolder);
    if (!filename || !filename[0]) {
        widePathBuffer = folder;
    } else if (filename[0] == L'\\' || filename[0] == L'/' || filename[1] == L':') {
        widePathBuffer = filename;
    } else {
        widePathBuffer = folder + filename;
    }
    for (wchar_t& c : widePathBuffer)
        if (c == L'\\') c = L'/';
    return widePathBuffer.data();
}

char* HGE_Impl::Resource_EnumFiles(const char* wildcard) { return nullptr; }
char* HGE_Impl::Resource_EnumFolders(const char* wildcard) { return nullptr; }

// ---------------------------------------------------------------------------------------------------------
// INI (the game keeps its settings itself)
// ---------------------------------------------------------------------------------------------------------

void HGE_Impl::Ini_SetInt(const char* section, const char* name, int value) {}
int HGE_Impl::Ini_GetInt(const char* section, const char* name, int def_val) { return def_val; }
void HGE_Impl::Ini_SetFloat(const char* section, const char* name, float value) {}
float HGE_Impl::Ini_GetFloat(const char* section, const char* name, float def_val) { return def_val; }
void HGE_Impl::Ini_SetString(const char* section, const char* name, const char* value) {}
char* HGE_Impl::Ini_GetString(const char* section, const char* name, const char* def_val) {
    iniStringBuffer = def_val ? def_val : "";
    return iniStringBuffer.data();
}

// ---------------------------------------------------------------------------------------------------------
// Random numbers and timer
// ---------------------------------------------------------------------------------------------------------

void HGE_Impl::Random_Seed(int seed) {
    uint32_t state = static_cast<uint32_t>(seed);
    // Seed 0: the clock's milliseconds, wrapping at 2^32 as the engine's millisecond timer did (after 24
    // days of uptime they no longer fit an int).
    if (!seed) state = static_cast<uint32_t>(static_cast<uint64_t>(std::max(clock->Now(), 0.0) * 1000.0));
    g_randomState.store(state, std::memory_order_relaxed);
}

int HGE_Impl::Random_Int(int min, int max) {
    if (max < min) std::swap(min, max);
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(NextRandom() % range));
}

float HGE_Impl::Random_Float(float min, float max) {
    const float unit = static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f);  // [0, 1)
    return min + unit * (max - min);
}

float HGE_Impl::Timer_GetTime() { return elapsedTime; }
float HGE_Impl::Timer_GetDelta() { return deltaTime; }
int HGE_Impl::Timer_GetFPS() { return fpsCounted; }
