// GlOpenGLRenderer.cpp: OpenGL 3.3 core drawing.
#include "platform/GlOpenGLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

// Draws textured, blended triangles, quads and lines through OpenGL 3.3 core, and owns the
// textures, render targets and buffers they use. Init must succeed first, on a current context;
// BindTarget then opens a scene, draws follow, and Shutdown releases the GL objects. A draw binds
// its vertex array, lets ApplyState send the state that changed, and then issues the GL call.
// Loose vertices pass through a shared ring buffer, while DrawIndexed reads buffers filled
// beforehand. ApplyState trusts a record of what GL was last given, so code that changes tracked
// state must update or invalidate that record.
static_assert(static_cast<GLenum>(GlBlendFactor::SrcAlpha) == GL_SRC_ALPHA, "blend factors are GL's");
static_assert(static_cast<GLenum>(GlBlendFactor::InvSrcAlpha) == GL_ONE_MINUS_SRC_ALPHA, "blend factors are GL's");
static_assert(static_cast<GLenum>(GlBlendFactor::InvDstColor) == GL_ONE_MINUS_DST_COLOR, "blend factors are GL's");

namespace {

// Quads of one batch: the engine sends at most 1000 (4000 vertices).
constexpr int kQuadsPerDraw = 1000;
// The ring holds several frames' worth of batches before it is orphaned and restarted.
constexpr int kRingVertices = 1 << 18;

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// The EXT and ARB forms of the extension use the same token values, so one pair of names serves
// both checks in Init.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

// No #version here: CompileShader puts it in front. The attribute locations must match the numbers
// used by PointEngineVertex and the cross-fade set-up in Init.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec2 aUV2;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUV;
out vec2 vUV2;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV;
    vUV2 = aUV2;
}
)";

// Stage 0 as the fixed-function stage. The engine's own three colour modes (texture times vertex
// colour, texture plus vertex colour, vertex colour alone; alphas multiplied) and the cross-fade each
// have a program of their own, so the common quads pay for no branching; every other stage set-up of
// the 3-D device runs through the general one: ops 0 disable, 1 arg1, 2 arg2, 3 modulate, 4 add; args
// 0 diffuse, 1 current (the diffuse colour at stage 0), 2 texture, 3 texture factor. The cross-fade
// mixes the two textures by the vertex alpha. Alpha test: at least 1 of 255.
const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vUV;
in vec2 vUV2;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform int uColorOp;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform vec4 uFactor;
out vec4 fragColor;
vec4 Arg(int a, vec4 tex) {
    if (a == 2) return tex;
    if (a == 3) return uFactor;
    return vColor;
}
vec3 OpColor(int op, vec3 a1, vec3 a2) {
    if (op == 3) return a1 * a2;
    if (op == 1) return a1;
    if (op == 2) return a2;
    if (op == 4) return min(a1 + a2, vec3(1.0));
    return vColor.rgb;
}
float OpAlpha(int op, float a1, float a2) {
    if (op == 3) return a1 * a2;
    if (op == 1) return a1;
    if (op == 2) return a2;
    if (op == 4) return min(a1 + a2, 1.0);
    return vColor.a;
}
void main() {
    vec4 t0 = texture(uTex0, vUV);
    vec4 c;
#if VARIANT == 0
    c = t0 * vColor;
#elif VARIANT == 1
    c = vec4(min(t0.rgb + vColor.rgb, vec3(1.0)), t0.a * vColor.a);
#elif VARIANT == 2
    c = vec4(vColor.rgb, t0.a * vColor.a);
#elif VARIANT == 3
    c = mix(t0, texture(uTex1, vUV2), vColor.a);
#else
    c.rgb = OpColor(uColorOp, Arg(uColorArg1, t0).rgb, Arg(uColorArg2, t0).rgb);
    c.a = OpAlpha(uAlphaOp, Arg(uAlphaArg1, t0).a, Arg(uAlphaArg2, t0).a);
#endif
    if (c.a < 0.999 / 255.0) discard;
    fragColor = c;
}
)";

// The values are printed into the fragment shader as VARIANT, so their order must match its #if
// chain: kCrossFade is 3 there, and kGeneral, 4, falls to the #else. kVariants must stay last, as
// it sizes the program array.
enum Variant { kModulate, kColorAdd, kVertexColor, kCrossFade, kGeneral, kVariants };

// The program a stage set-up needs.
int VariantOf(const GlStage& s, bool crossFade) {
    // A cross-fade wins over whatever the stage says, since its program ignores the stage.
    if (crossFade) return kCrossFade;
    // The three fast programs multiply texture alpha by vertex alpha, so another alpha set-up has
    // to take the general one. Either argument order will do, because a product does not depend on
    // it.
    const bool alphaModulated = s.alphaOp == GlStageOp::Modulate &&
                                ((s.alphaArg1 == GlStageArg::Texture && s.alphaArg2 == GlStageArg::Diffuse) ||
                                 (s.alphaArg1 == GlStageArg::Diffuse && s.alphaArg2 == GlStageArg::Texture));
    const bool texDiffuse = (s.colorArg1 == GlStageArg::Texture && s.colorArg2 == GlStageArg::Diffuse) ||
                            (s.colorArg1 == GlStageArg::Diffuse && s.colorArg2 == GlStageArg::Texture);
    if (!alphaModulated) return kGeneral;
    if (texDiffuse && s.colorOp == GlStageOp::Modulate) return kModulate;
    if (texDiffuse && s.colorOp == GlStageOp::Add) return kColorAdd;
    // Only the selected argument matters here. SelectArg2 with Diffuse second gives the vertex
    // colour whatever colorArg1 holds, while SelectArg1 with Texture first matches neither test
    // and goes to the general program.
    if (s.colorOp == GlStageOp::SelectArg2 && s.colorArg2 == GlStageArg::Diffuse) return kVertexColor;
    if (s.colorOp == GlStageOp::SelectArg1 && s.colorArg1 == GlStageArg::Diffuse) return kVertexColor;
    return kGeneral;
}

// Compiles header and source as one text, header first because #version must precede all other
// code. Returns 0 on failure, with the shader object already deleted; on success the caller owns
// the name.
GLuint CompileShader(GLenum type, const char* header, const char* source) {
    const GLuint shader = glCreateShader(type);
    const char* sources[2] = {header, source};
    // Null lengths tell GL that both strings end in a zero byte.
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The engine's 24-byte vertex on attributes 0 to 2 of the bound array buffer.
void PointEngineVertex(size_t base) {
    // The attribute pointers record the array buffer bound at this moment in the bound vertex
    // array, so both must be bound before the call. base is a byte offset into that buffer.
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 0));
    glEnableVertexAttribArray(1);
    // ARGB in a little-endian word is B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(base + 12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
    // The shared vertex shader still declares aUV2, but this vertex has no second coordinate pair.
    // With the array off, the attribute reads the constant 0, 0.
    glDisableVertexAttribArray(3);
    glVertexAttrib2f(3, 0.0f, 0.0f);
}

// Splits an ARGB word into R, G, B, A floats from 0 to 1. For example 0x80FF4000 gives 1.0, 0.251,
// 0.0 and 0.502.
void ColorFromArgb(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

}  // namespace

// One linked program and the uniform values it last received. GL keeps uniforms per program, so
// this record survives a switch to another program and back. Each valid flag says whether the
// value beside it can be believed.
struct CGlOpenGLRenderer::Program {
    GLuint id = 0;
    GLint uMatrix = -1, uStage[6] = {-1, -1, -1, -1, -1, -1}, uFactor = -1;
    float matrix[16] = {};
    bool matrixValid = false;
    GlStage stage;
    bool stageValid = false;
    uint32_t factor = 0;
    bool factorValid = false;
};

// The state that belongs to the context rather than to one program. A program of -1, a texture0 of
// ~0u or a false valid flag means unknown, which makes ApplyState send the value.
struct CGlOpenGLRenderer::Applied {
    int program = -1;
    uint32_t texture0 = ~0u;
    bool blendEnable = false;
    bool blendValid = false;
    GlBlendFactor src = GlBlendFactor::One, dst = GlBlendFactor::Zero;
    bool depthTest = false, depthWrite = false;
    bool depthValid = false;
};

CGlOpenGLRenderer::CGlOpenGLRenderer() : programs_(new Program[kVariants]), applied_(new Applied) {}

// Frees just the records kept in memory. The GL objects are released by Shutdown, which has to run
// while the context is still current.
CGlOpenGLRenderer::~CGlOpenGLRenderer() {
    delete[] programs_;
    delete applied_;
}

// Forgets what each program was last given, so the next draw sends it again.
void CGlOpenGLRenderer::InvalidateState() {
    *applied_ = Applied{};
    for (int i = 0; i < kVariants; ++i) {
        programs_[i].matrixValid = programs_[i].stageValid = programs_[i].factorValid = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------------

bool CGlOpenGLRenderer::Init() {
    if (ready_) return true;
    // epoxy reports the version as major times 10 plus minor, so 33 is OpenGL 3.3. The context
    // must be current before this call.
    if (epoxy_gl_version() < 33) return false;

    // Builds one program per variant from the same two sources; only the VARIANT number in the
    // fragment header differs.
    for (int variant = 0; variant < kVariants; ++variant) {
        char header[64];
        std::snprintf(header, sizeof header, "#version 330 core\n#define VARIANT %d\n", variant);
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, "#version 330 core\n", kVertexShader);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, header, kFragmentShader);
        // One of the two may have compiled, so whichever exists is deleted before giving up.
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return false;
        }
        Program& p = programs_[variant];
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // An attached shader is only marked for deletion and goes away with its program, so no
        // shader names need keeping.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        // glUniform calls write to the program in use, so it has to be current before the samplers
        // are set below.
        glUseProgram(p.id);
        p.uMatrix = glGetUniformLocation(p.id, "uMatrix");
        // Same order as the values array in ApplyState; the two lists must change together.
        const char* const stageNames[6] = {"uColorOp", "uColorArg1", "uColorArg2", "uAlphaOp", "uAlphaArg1", "uAlphaArg2"};
        for (int i = 0; i < 6; ++i) p.uStage[i] = glGetUniformLocation(p.id, stageNames[i]);
        p.uFactor = glGetUniformLocation(p.id, "uFactor");
        // Sampler uniforms hold texture unit numbers, not texture names. Variants without uTex1
        // get location -1, which GL silently ignores.
        glUniform1i(glGetUniformLocation(p.id, "uTex0"), 0);
        glUniform1i(glGetUniformLocation(p.id, "uTex1"), 1);
    }

    // Two triangles per quad, clockwise from the top left: 0 1 2, 2 3 0.
    std::vector<uint16_t> indices(static_cast<size_t>(kQuadsPerDraw) * 6);
    for (int q = 0; q < kQuadsPerDraw; ++q) {
        // The last quad starts at 999 * 4 = 3996 and ends at vertex 3999, well inside 16 bits.
        // Quad 1 gives 4 5 6, 6 7 4.
        const uint16_t b = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = b;
        i[1] = static_cast<uint16_t>(b + 1);
        i[2] = static_cast<uint16_t>(b + 2);
        i[3] = static_cast<uint16_t>(b + 2);
        i[4] = static_cast<uint16_t>(b + 3);
        i[5] = b;
    }

    glGenVertexArrays(1, &batchVao_);
    glGenVertexArrays(1, &crossFadeVao_);
    glGenVertexArrays(1, &sceneVao_);
    glGenBuffers(1, &ringBuffer_);
    glGenBuffers(1, &quadIndices_);
    glGenBuffers(1, &crossFadeBuffer_);

    ringCapacity_ = kRingVertices;
    ringNext_ = 0;
    // The element buffer binding and the attribute pointers are stored in the bound vertex array,
    // so it has to be bound before them.
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ringBuffer_);
    // Null data only reserves the storage: 262144 vertices of 24 bytes, or 6 MiB. StreamVertices
    // fills it piece by piece.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ringCapacity_) * sizeof(GlVertex), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    // The pointers stay at the start of the ring for good. Draws reach their own part of it
    // through a base vertex or a first vertex.
    PointEngineVertex(0);

    glBindVertexArray(crossFadeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, crossFadeBuffer_);
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(GlVertexCrossFade), nullptr, GL_STREAM_DRAW);
    // The cross-fade quad shares the index buffer and uses just its first six entries.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    {
        const GLsizei stride = sizeof(GlVertexCrossFade);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    }
    // batchVao_ is the vertex array left bound between operations; the scene buffer methods put it
    // back too.
    glBindVertexArray(batchVao_);

    // Texture 0 samples as opaque white, so untextured quads show their vertex colour.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint32_t white = 0xFFFFFFFF;
    // The samplers use a mipmap filter, under which a texture lacking its chain is incomplete.
    // Capping the level at 0 makes this single texel enough.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);

    anisotropicExtension_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    maxAnisotropy_ = 0;
    if (anisotropicExtension_) {
        GLfloat maxAniso = 0;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        maxAnisotropy_ = static_cast<int>(maxAniso);
    }
    // A bound sampler overrides the filter and wrap settings of the texture on its unit. Two
    // samplers, one for each unit, therefore set the filtering of every texture drawn here.
    glGenSamplers(2, samplers_);
    for (int i = 0; i < 2; ++i) {
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glBindSampler(static_cast<GLuint>(i), samplers_[i]);
    }

    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The set-up above bound programs and textures without recording them, so the record is reset
    // before the first draw can rely on it.
    InvalidateState();
    ready_ = glGetError() == GL_NO_ERROR;
    return ready_;
}

void CGlOpenGLRenderer::Shutdown() {
    // Nothing was created, or it is already gone. Testing the first program as well lets a failed
    // Init be cleaned up, since that can stop before any vertex array exists.
    if (!programs_[0].id && !batchVao_) return;
    for (auto& [name, target] : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        if (target.depth) glDeleteRenderbuffers(1, &target.depth);
        // Target textures are listed in textures_ too, so the next loop deletes their names again.
        // GL ignores names that no longer exist.
        glDeleteTextures(1, &target.texture);
    }
    targets_.clear();
    for (auto& [name, info] : textures_) {
        const GLuint n = name;
        glDeleteTextures(1, &n);
    }
    textures_.clear();
    glDeleteSamplers(2, samplers_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &ringBuffer_);
    glDeleteBuffers(1, &quadIndices_);
    glDeleteBuffers(1, &crossFadeBuffer_);
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteVertexArrays(1, &crossFadeVao_);
    glDeleteVertexArrays(1, &sceneVao_);
    for (int i = 0; i < kVariants; ++i) {
        if (programs_[i].id) glDeleteProgram(programs_[i].id);
        // Clears the id along with the cached uniforms, so a second Shutdown returns early and a
        // later Init starts afresh.
        programs_[i] = Program{};
    }
    batchVao_ = crossFadeVao_ = sceneVao_ = 0;
    ringBuffer_ = quadIndices_ = crossFadeBuffer_ = whiteTexture_ = 0;
    samplers_[0] = samplers_[1] = 0;
    ready_ = false;
}

std::string CGlOpenGLRenderer::Describe() const {
    // glGetString returns null on failure, for example without a current context; a question mark
    // then stands in.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

void CGlOpenGLRenderer::SetTextureFilter(int anisotropy) {
    if (!ready_) return;
    for (int i = 0; i < 2; ++i) {
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        // Values below 2 are sent as 1, which turns anisotropic filtering off again after a higher
        // setting.
        if (anisotropicExtension_)
            glSamplerParameterf(samplers_[i], GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                static_cast<GLfloat>(anisotropy >= 2 ? anisotropy : 1));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Textures and targets
// ---------------------------------------------------------------------------------------------------------

uint32_t CGlOpenGLRenderer::CreateTexture(int width, int height, bool mipmaps) {
    // 0 is the failure result throughout and is never a real texture name.
    if (!ready_ || width <= 0 || height <= 0) return 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // The bind above replaced the texture on unit 0. Without this note ApplyState could skip a
    // bind it needs.
    applied_->texture0 = name;
    // Without a chain, level 0 alone makes the texture complete under the mip filter.
    if (!mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Storage may be refused, for instance for lack of memory. Deleting the bound texture leaves
    // unit 0 empty, hence the reset to unknown.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        applied_->texture0 = ~0u;
        return 0;
    }
    // Storage allocated without data has undefined contents. Writing zeros makes a new texture
    // start as transparent black, and the mipmaps are then built from that.
    std::vector<uint32_t> zero(static_cast<size_t>(width) * height, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    textures_[name] = TextureInfo{width, height, mipmaps};
    return name;
}

void CGlOpenGLRenderer::UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* argb,
                                      int pitch) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !argb || width <= 0 || height <= 0) return;
    // The rectangle must lie wholly inside the texture; one that sticks out is dropped rather than
    // clipped.
    if (x < 0 || y < 0 || x + width > it->second.width || y + height > it->second.height) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    applied_->texture0 = texture;
    // pitch counts pixels, not bytes, and 0 means rows packed at width. A 16-wide patch of a
    // 256-wide image passes 256, so that GL skips 240 pixels after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    // Back to packed rows, which the zero fill in CreateTexture depends on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The smaller levels are derived from level 0, so they would show the old image if they were
    // not rebuilt.
    if (it->second.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

bool CGlOpenGLRenderer::ReadTexture(uint32_t texture, uint32_t* argb) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !argb) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    applied_->texture0 = texture;
    // Reads level 0 in full, so argb must have room for width times height words. Rows come back
    // in the order they were uploaded.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    return glGetError() == GL_NO_ERROR;
}

void CGlOpenGLRenderer::DeleteTexture(uint32_t texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    textures_.erase(it);
    // Deleting a bound texture makes GL unbind it, so the record must stop claiming that it is
    // there.
    if (applied_->texture0 == texture) applied_->texture0 = ~0u;
}

uint32_t CGlOpenGLRenderer::CreateTarget(int width, int height, bool depth, uint32_t* texture) {
    // No mipmaps: drawing into a target changes level 0 alone, and a chain would go stale.
    const uint32_t tex = CreateTexture(width, height, false);
    if (!tex) return 0;
    TargetInfo info;
    info.texture = tex;
    info.width = width;
    info.height = height;
    glGenFramebuffers(1, &info.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, info.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depth) {
        glGenRenderbuffers(1, &info.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, info.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, info.depth);
    }
    // Must be asked while the new framebuffer is bound, before the old one is restored below.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Back to what was bound.
    auto bound = targets_.find(boundTarget_);
    // For the screen boundTarget_ is 0, which is not in the map, so framebuffer 0 is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, bound == targets_.end() ? 0 : bound->second.framebuffer);
    if (!complete) {
        glDeleteFramebuffers(1, &info.framebuffer);
        if (info.depth) glDeleteRenderbuffers(1, &info.depth);
        // Goes through DeleteTexture rather than GL directly, so that the entry CreateTexture
        // added to textures_ goes as well.
        DeleteTexture(tex);
        return 0;
    }
    // The target is named by its framebuffer; its texture stays in the texture list for sampling.
    targets_[info.framebuffer] = info;
    if (texture) *texture = tex;
    return info.framebuffer;
}

void CGlOpenGLRenderer::DeleteTarget(uint32_t target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Drawing falls back to the screen. The viewport and the stored size stay as they were until
    // the next BindTarget.
    if (boundTarget_ == target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        boundTarget_ = 0;
    }
    glDeleteFramebuffers(1, &it->second.framebuffer);
    if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
    DeleteTexture(it->second.texture);
    targets_.erase(it);
}

// Makes a target, or the screen for 0, the destination of drawing and sets the viewport. An
// unknown target returns false and leaves the current binding alone.
bool CGlOpenGLRenderer::BindTarget(uint32_t target, int width, int height) {
    if (!ready_) return false;
    GLuint framebuffer = 0;
    if (target) {
        auto it = targets_.find(target);
        if (it == targets_.end()) return false;
        framebuffer = it->second.framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Each scene starts from state set here, whatever other GL code did in between.
    glBindVertexArray(batchVao_);
    glBindSampler(0, samplers_[0]);
    glBindSampler(1, samplers_[1]);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    InvalidateState();
    boundTarget_ = target;
    boundWidth_ = width;
    // SetScissor and ReadPixels need the height to turn screen rows upside down.
    boundHeight_ = height;
    return true;
}

void CGlOpenGLRenderer::SetScissor(int x, int y, int width, int height) {
    if (!ready_) return;
    // An empty rectangle means no clipping at all, not that everything is clipped away.
    if (width <= 0 || height <= 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // The screen's rows run bottom up in GL; a target's are kept top first.
    const int glY = boundTarget_ ? y : boundHeight_ - y - height;
    // On a 600-high screen, y 10 and height 100 give 600 - 10 - 100 = 490, the bottom edge counted
    // from below.
    glScissor(x, glY, width, height);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------

void CGlOpenGLRenderer::Clear(uint32_t argb, bool depth) {
    if (!ready_) return;
    float c[4];
    ColorFromArgb(argb, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth) {
        // glClear obeys the depth mask, so after a draw that had depth writing off the depth
        // buffer would stay uncleared. The record is invalidated because the mask no longer
        // matches it.
        glDepthMask(GL_TRUE);
        applied_->depthValid = false;
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
}

// Brings GL to the given state, sending only what differs from the record. The vertex array is
// left to the caller.
void CGlOpenGLRenderer::ApplyState(const GlDrawState& state, bool crossFade) {
    Applied& a = *applied_;
    const int variant = VariantOf(state.blend.stage, crossFade);
    Program& p = programs_[variant];
    // The program has to be in use before the uniform calls below, as they write to the current
    // one.
    if (a.program != variant) {
        glUseProgram(p.id);
        a.program = variant;
    }
    // Compared byte by byte, so 0.0 and -0.0 count as different; that merely costs one more
    // upload. GL_FALSE sends the 16 floats as they lie in memory, which GL reads column by column.
    if (!p.matrixValid || std::memcmp(p.matrix, state.matrix, sizeof p.matrix) != 0) {
        glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, state.matrix);
        std::memcpy(p.matrix, state.matrix, sizeof p.matrix);
        p.matrixValid = true;
    }
    // The other programs have the stage built in and use neither these six values nor the factor.
    if (variant == kGeneral) {
        const GlStage& s = state.blend.stage;
        if (!p.stageValid || !(p.stage == s)) {
            const int values[6] = {static_cast<int>(s.colorOp),   static_cast<int>(s.colorArg1),
                                   static_cast<int>(s.colorArg2), static_cast<int>(s.alphaOp),
                                   static_cast<int>(s.alphaArg1), static_cast<int>(s.alphaArg2)};
            for (int i = 0; i < 6; ++i) glUniform1i(p.uStage[i], values[i]);
            p.stage = s;
            p.stageValid = true;
        }
        if (!p.factorValid || p.factor != state.factor) {
            float f[4];
            ColorFromArgb(state.factor, f);
            glUniform4fv(p.uFactor, 1, f);
            p.factor = state.factor;
            p.factorValid = true;
        }
    }
    // Both 0 and a name no longer in textures_ fall back to white, so a quad whose texture was
    // deleted still draws in its vertex colour.
    const uint32_t tex = state.texture && textures_.count(state.texture) ? state.texture : whiteTexture_;
    if (a.texture0 != tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        a.texture0 = tex;
    }
    if (!a.blendValid || a.blendEnable != state.blendEnable || a.src != state.blend.src || a.dst != state.blend.dst) {
        if (state.blendEnable) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        // The casts need the enum to hold GL's own values; the static_asserts at the top check
        // three of them at compile time.
        glBlendFunc(static_cast<GLenum>(state.blend.src), static_cast<GLenum>(state.blend.dst));
        a.blendEnable = state.blendEnable;
        a.src = state.blend.src;
        a.dst = state.blend.dst;
        a.blendValid = true;
    }
    if (!a.depthValid || a.depthTest != state.depthTest || a.depthWrite != state.blend.depthWrite) {
        // With the depth test off GL writes no depth either, whatever the mask below says.
        if (state.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthMask(state.blend.depthWrite ? GL_TRUE : GL_FALSE);
        a.depthTest = state.depthTest;
        a.depthWrite = state.blend.depthWrite;
        a.depthValid = true;
    }
}

// Copies vertices into the next unused part of the ring and returns the index of the first one.
// vertexCount must not exceed ringCapacity_; Draw keeps to that by splitting quads and refusing
// larger lists.
int CGlOpenGLRenderer::StreamVertices(const void* data, int vertexCount) {
    glBindBuffer(GL_ARRAY_BUFFER, ringBuffer_);
    // With ringNext_ at 260000, 4000 more would reach 264000, past 262144, so the ring restarts at
    // 0 on fresh storage.
    if (ringNext_ + vertexCount > ringCapacity_) {
        // Orphan the full ring: the driver keeps the old storage until the draws reading it are done.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ringCapacity_) * sizeof(GlVertex), nullptr,
                     GL_STREAM_DRAW);
        ringNext_ = 0;
    }
    const int first = ringNext_;
    const GLintptr offset = static_cast<GLintptr>(first) * static_cast<GLintptr>(sizeof(GlVertex));
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertexCount) * static_cast<GLsizeiptr>(sizeof(GlVertex));
    // Unsynchronized mapping does not wait for the GPU. That holds because a range is written once
    // between two orphanings, so no pending draw reads the bytes written here.
    void* target = glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
        std::memcpy(target, data, static_cast<size_t>(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // Mapping can fail; the plain upload gives the same contents, with the driver doing the
        // synchronizing.
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
    }
    ringNext_ += vertexCount;
    return first;
}

void CGlOpenGLRenderer::Draw(const GlDrawState& state, GlPrimitive primitive, const GlVertex* vertices,
                             int vertexCount) {
    if (!ready_ || !vertices || vertexCount <= 0) return;
    glBindVertexArray(batchVao_);
    ApplyState(state, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(vertices);
    if (primitive == GlPrimitive::Quads) {
        // Leftover vertices that make no full quad are dropped: 4003 vertices draw 1000 quads.
        int quads = vertexCount / 4;
        while (quads > 0) {
            // The index buffer covers 1000 quads, so a longer list is split: 2500 quads become
            // draws of 1000, 1000 and 500.
            const int n = std::min(quads, kQuadsPerDraw);
            const int first = StreamVertices(bytes, n * 4);
            // The indices start at 0 for each batch; first is added to every one, which moves them
            // to where StreamVertices put the vertices.
            glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, first);
            ++drawCalls_;
            bytes += static_cast<size_t>(n) * 4 * sizeof(GlVertex);
            quads -= n;
        }
        return;
    }
    const int per = primitive == GlPrimitive::Lines ? 2 : 3;
    // Rounds down to whole primitives, so 7 vertices draw 3 lines or 2 triangles.
    const int count = vertexCount / per * per;
    // Unlike quads, these are not split, so a list larger than the whole ring is not drawn.
    if (count <= 0 || count > ringCapacity_) return;
    const int first = StreamVertices(bytes, count);
    glDrawArrays(primitive == GlPrimitive::Lines ? GL_LINES : GL_TRIANGLES, first, count);
    ++drawCalls_;
}

// Draws one quad from exactly four vertices that carry two coordinate pairs. The vertex alpha sets
// the mix: 0 shows the first texture, 1 shows texture2.
void CGlOpenGLRenderer::DrawCrossFade(const GlDrawState& state, const GlVertexCrossFade* vertices,
                                      uint32_t texture2) {
    if (!ready_ || !vertices) return;
    glBindVertexArray(crossFadeVao_);
    ApplyState(state, true);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is not in the applied record, so it is bound on each call.
    glBindTexture(GL_TEXTURE_2D, texture2 && textures_.count(texture2) ? texture2 : whiteTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, crossFadeBuffer_);
    // Giving the buffer new storage each time means a draw still reading the previous quad is not
    // disturbed.
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(GlVertexCrossFade), vertices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    // Stage 1 is emptied again.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Reserves a buffer for DrawIndexed, with contents undefined until UpdateBuffer fills it. Returns
// 0 if GL reports an error.
uint32_t CGlOpenGLRenderer::CreateBuffer(GlBufferKind kind, size_t bytes) {
    if (!ready_ || bytes == 0) return 0;
    GLuint name = 0;
    glGenBuffers(1, &name);
    // Element buffers are bound through a vertex array; the scene one is free to change.
    glBindVertexArray(sceneVao_);
    const GLenum target = kind == GlBufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    glBindVertexArray(batchVao_);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &name);
        return 0;
    }
    return name;
}

void CGlOpenGLRenderer::UpdateBuffer(uint32_t buffer, GlBufferKind kind, size_t offset, size_t bytes,
                                     const void* data) {
    if (!ready_ || !buffer || !data || bytes == 0) return;
    // Binding an index buffer changes the bound vertex array. Under batchVao_ it would replace the
    // quad indices that Draw relies on.
    glBindVertexArray(sceneVao_);
    const GLenum target = kind == GlBufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, buffer);
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    glBindVertexArray(batchVao_);
}

void CGlOpenGLRenderer::DeleteBuffer(uint32_t buffer, GlBufferKind kind) {
    if (!ready_ || !buffer) return;
    const GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

void CGlOpenGLRenderer::DrawIndexed(const GlDrawState& state, uint32_t vertexBuffer, uint32_t indexBuffer,
                                    int baseVertex, int startIndex, int indexCount) {
    if (!ready_ || !vertexBuffer || !indexBuffer || indexCount <= 0 || startIndex < 0) return;
    glBindVertexArray(sceneVao_);
    ApplyState(state, false);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The pointers are set on every call because they remember the buffer bound when they were
    // made, and vertexBuffer may differ from the last one.
    PointEngineVertex(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // The start is a byte offset and indices are 16-bit, so startIndex 300 becomes 600. baseVertex
    // is added to each index afterwards.
    glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2), baseVertex);
    ++drawCalls_;
    glBindVertexArray(batchVao_);
}

// Reads a rectangle of the bound target or the screen into packed rows, top first, so argb needs
// width times height words. y counts from the top in both cases.
bool CGlOpenGLRenderer::ReadPixels(int x, int y, int width, int height, uint32_t* argb) {
    if (!ready_ || !argb || width <= 0 || height <= 0) return false;
    const bool screen = boundTarget_ == 0;
    const int glY = screen ? boundHeight_ - y - height : y;
    glReadPixels(x, glY, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    if (glGetError() != GL_NO_ERROR) return false;
    if (screen) {
        // GL gives the bottom row first.
        std::vector<uint32_t> row(static_cast<size_t>(width));
        // Swaps rows from the outside in. With height 5, rows 0 and 4 and then 1 and 3 change
        // places, and the middle row stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            uint32_t* a = argb + static_cast<size_t>(top) * width;
            uint32_t* b = argb + static_cast<size_t>(bottom) * width;
            std::memcpy(row.data(), a, row.size() * 4);
            std::memcpy(a, b, row.size() * 4);
            std::memcpy(b, row.data(), row.size() * 4);
        }
    }
    return true;
}

void CGlOpenGLRenderer::Finish() {
    // Blocks until the GPU has completed everything issued so far, not just until the commands are
    // sent.
    if (ready_) glFinish();
}

}  // namespace plat
