// TestEnvironment.cpp: what every test run needs before the first test starts.
//
// Real frames run on SDL's offscreen video driver (OpenGL through Mesa, no X server) and sound on the
// dummy audio driver, unless the caller chose other drivers; Mesa rasterises on two threads (on the
// calling thread under the sanitizers).
#include <cstdlib>

namespace {

const bool g_environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check stops every thread at exit; llvmpipe's rasteriser threads, still winding down then,
    // have made it crash on a loaded machine. Under the sanitizers Mesa draws on the calling thread.
    setenv("LP_NUM_THREADS", "0", 0);
#else
    // ctest runs many test processes at once: llvmpipe's one rasteriser thread per core in each of
    // them would only fight over the machine.
    setenv("LP_NUM_THREADS", "2", 0);
#endif
    return true;
}();

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// Mesa's driver keeps a few blocks for the life of the process and is unloaded before the leak check
// runs, so its blocks would show as leaks of an unknown module. Held loaded here, they are named by the
// driver's module and suppressed by it.
namespace {
const bool g_driverHeld = [] {
    // The EGL vendor library that the offscreen driver opens keeps its display's blocks the same way.
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0", "libEGL_mesa.so.0"})
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) break;
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) return true;
    return false;
}();
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n";
}
#endif
