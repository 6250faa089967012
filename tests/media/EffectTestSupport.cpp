/*
 * Puts test textures and text files into the temporary program folder. Backslashes in resource
 * names become forward slashes first, and a texture is encoded as a PNG in a scratch folder, then
 * copied over.
 */
#include "media/EffectTestSupport.h"

#include <algorithm>

#include "platform/Image.h"

namespace {
std::string Slashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
}  // namespace

void CEffectTest::WriteTexture(const std::string& name, int w, int h, uint32_t argb) {
    CTempFolder scratch;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), argb);
    ASSERT_TRUE(plat::WritePng(scratch.File("t.png"), w, h, pixels.data()));
    folders.program.Write(Slashes(name), scratch.Read("t.png"));
}

void CEffectTest::WriteFile(const std::string& name, const std::string& text) {
    folders.program.Write(Slashes(name), text);
}
