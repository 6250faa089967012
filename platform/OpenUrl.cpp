#include "platform/OpenUrl.h"

#include <SDL.h>

#include <cstring>

namespace plat {

bool OpenUrl(const char* url) {
    if (!url) return false;
    if (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0) return false;
    return SDL_OpenURL(url) == 0;
}

}  // namespace plat
