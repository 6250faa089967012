// GlDirectQuads.cpp: the benchmark's baseline, straight OpenGL 3.3 core.
#include "platform/GlDirectQuads.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace plat {

namespace {

// The attribute locations must match the indices that Init passes to glVertexAttribPointer.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

const char* const kFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// Returns 0, which is never a valid shader name, when compilation fails.
GLuint Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The last argument 0 keeps a driver already chosen in the environment. It has to run before SDL's
// video starts, which is when the variable is read.
void CGlDirectQuads::PreferOffscreenVideo() { SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0); }

CGlDirectQuads::~CGlDirectQuads() { Shutdown(); }

// Needs a current OpenGL context, as do the other methods that call GL.
bool CGlDirectQuads::Init(int maxQuads) {
    // epoxy reports the version as major * 10 + minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33 || maxQuads <= 0) return false;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Only marks the shader for deletion; it lives on while attached and goes with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    uMatrix_ = glGetUniformLocation(program_, "uMatrix");

    maxQuads_ = maxQuads;
    std::vector<uint32_t> indices(static_cast<size_t>(maxQuads) * 6);
    for (int q = 0; q < maxQuads; ++q) {
        const uint32_t b = static_cast<uint32_t>(q) * 4;
        uint32_t* i = &indices[static_cast<size_t>(q) * 6];
        // Two triangles sharing the diagonal from corner 0 to corner 2, so corners must come in
        // order around the quad. Quad 1 gets 4, 5, 6, 6, 7, 4.
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b + 2, i[4] = b + 3, i[5] = b;
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxQuads) * 4 * sizeof(GlVertex), nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &ibo_);
    // The vertex array object records this binding, so it must be made while vao_ is bound;
    // DrawFrame then binds only vao_ to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    // GL_BGRA as the size makes a 0xAARRGGBB colour, stored as B, G, R, A on a little-endian
    // machine, reach the shader as RGBA. GL accepts it only with normalization on. The offsets 0,
    // 12 and 16 follow from three position floats and four colour bytes, and must match GlVertex.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

void CGlDirectQuads::Shutdown() {
    // program_ doubles as the sign that there is something to free, so a second call, such as the
    // destructor's, does nothing.
    if (!program_) return;
    for (uint32_t t : textures_) {
        const GLuint name = t;
        glDeleteTextures(1, &name);
    }
    textures_.clear();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    program_ = vao_ = vbo_ = ibo_ = 0;
}

// The returned name stays owned by this object and is deleted in Shutdown.
uint32_t CGlDirectQuads::CreateTexture(int width, int height, const uint32_t* argb) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the reversed packed type, each pixel is read as a 0xAARRGGBB integer whatever the
    // machine's byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    textures_.push_back(name);
    return name;
}

void CGlDirectQuads::SetAnisotropy(int anisotropy) {
    if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        return;
    // Reaches only the textures that exist now; ones created later keep GL's default of 1. Values
    // below 2 turn the filtering off again.
    for (uint32_t t : textures_) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameterf(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY */,
                        static_cast<GLfloat>(anisotropy >= 2 ? anisotropy : 1));
    }
}

void CGlDirectQuads::DrawFrame(int drawableW, int drawableH, int logicalW, int logicalH, const GlVertex* vertices,
                               const uint32_t* textures, int quadCount) {
    // More quads than Init made room for are refused whole, since the vertex and index buffers
    // have a fixed size.
    if (!program_ || quadCount <= 0 || quadCount > maxQuads_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A sampler object bound to unit 0 would override the filter and wrap settings stored in the
    // textures.
    glBindSampler(0, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    // Column by column, this maps logical pixels with y down to clip space. At 800 by 600, (0, 0)
    // goes to (-1, 1) and (800, 600) to (1, -1), while z from 0 to 1 becomes -1 to 1.
    const float m[16] = {2.0f / logicalW, 0, 0, 0, 0, -2.0f / logicalH, 0, 0, 0, 0, 2, 0, -1, 1, -1, 1};
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, m);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(quadCount) * 4 * static_cast<GLsizeiptr>(sizeof(GlVertex));
    // Asking for fresh storage first lets the driver keep the old block for draws still in flight
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxQuads_) * 4 * sizeof(GlVertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    glActiveTexture(GL_TEXTURE0);
    int first = 0;
    while (first < quadCount) {
        // Merges only neighbouring quads with the same texture, so the drawing order, which
        // blending depends on, is kept. Textures 5, 5, 7 give two draws: 12 indices from byte 0,
        // then 6 from byte 48.
        int last = first + 1;
        while (last < quadCount && textures[last] == textures[first]) ++last;
        glBindTexture(GL_TEXTURE_2D, textures[first]);
        glDrawElements(GL_TRIANGLES, (last - first) * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 6 * 4));
        ++drawCalls_;
        first = last;
    }
    glBindVertexArray(0);
}

// Blocks until the GPU has completed all earlier commands, so a time taken afterwards includes the
// drawing itself.
void CGlDirectQuads::Finish() { glFinish(); }

}  // namespace plat
