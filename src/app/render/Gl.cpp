/*
 * Wraps the OpenGL calls that create programs, buffers and render-target textures, and turns
 * driver errors into log lines. buildProgram() compiles both stages behind a header chosen by the
 * ES flag, links them and returns 0 on failure. The objects returned belong to the caller, and the
 * buffer and texture helpers leave theirs bound. The ES flag is shared by the whole process and is
 * read at each compile, so it has to be set before the first program is built.
 */
#include "app/render/Gl.h"

#include "platform/Log.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace tg {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 1 means an empty log.
    if (length <= 1) return "no message";
    // Zero-filled with a spare byte, so the text is terminated whatever the driver writes.
    std::vector<char> text(std::size_t(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Returns a shader the caller must delete, or 0 with the reason in `error`.
GLuint compile(GLenum stage, const std::string& body, std::string& error) {
    // The #version line has to come first in the source, so a body must not bring its own.
    const std::string source = std::string(Gl::shaderHeader()) + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // The log has to be read before the shader is deleted.
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

} // namespace

namespace {
bool gEs = false;
} // namespace

void Gl::setEs(bool es) { gEs = es; }
bool Gl::es() { return gEs; }

const char* Gl::shaderHeader() {
    // Every shader is written in what GLSL 3.30 and GLSL ES 3.00 share; only this line differs.
    if (gEs)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
               "precision highp sampler2DShadow;\nprecision mediump sampler2DArray;\n";
    return "#version 330 core\n";
}

GLuint Gl::buildProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody,
                        std::string* error) {
    std::string message;
    GLuint program = 0;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, message);
    // Skipped when the vertex stage fails, so the message keeps that first error.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentBody, message) : 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            message = "link: " + infoLog(program, true);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // An attached shader is only marked for deletion here and goes when the program does; after a
    // failure it is freed at once.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (program == 0) {
        message = "Shader program \"" + name + "\" failed, " + message;
        Log::error(message);
        // `error` is optional, and is left untouched when the build succeeds.
        if (error) *error = message;
    }
    return program;
}

// Null data reserves the bytes without filling them. An element array binding is recorded in the
// bound vertex array, so bind the right one before making an index buffer.
GLuint Gl::makeBuffer(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), data, usage);
    return buffer;
}

// Sets `type` to the index type the draw call must be given.
GLuint Gl::makeIndexBuffer(std::span<const std::uint32_t> indices, std::size_t vertexCount, GLenum& type) {
    // With 65536 vertices the highest index is 65535, which still fits 16 bits; one more vertex
    // needs 32.
    if (vertexCount > 65536) {
        type = GL_UNSIGNED_INT;
        return makeBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes(), GL_STATIC_DRAW);
    }
    // Narrowing loses nothing as long as each index is below vertexCount.
    const std::vector<std::uint16_t> small(indices.begin(), indices.end());
    type = GL_UNSIGNED_SHORT;
    return makeBuffer(GL_ELEMENT_ARRAY_BUFFER, small.data(), small.size() * sizeof(std::uint16_t), GL_STATIC_DRAW);
}

GLuint Gl::makeTargetTexture(GLenum internalFormat, int width, int height, GLenum format, GLenum type) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Only level 0 is allocated, and its contents are undefined until something is drawn or
    // uploaded.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Checks the framebuffer bound at the time of the call, then binds the default one, whether or not
// the check passed.
bool Gl::framebufferComplete(const std::string& what, const std::string& outcome) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::error(what + " refused by the driver (status " + std::to_string(status) + ")" + outcome);
    return false;
}

const char* Gl::errorName(GLenum error) {
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
    }
}

// GL errors stay pending until read, so the one reported may come from any call since the last
// check, not just from `where`. The draining loop is bounded because a lost context can go on
// returning errors.
bool Gl::check(const char* where) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    Log::error(std::string("OpenGL error ") + errorName(e) + " at " + where);
    // Drain the rest so the next check reports only what happens after it.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    return false;
}

// Skips any text before the first digit, so "OpenGL ES 3.2" gives 3 and 2. On failure, major and
// minor keep their values.
bool Gl::parseVersion(const char* version, int& major, int& minor) {
    if (!version) return false;
    for (const char* p = version; *p; ++p) {
        if (*p < '0' || *p > '9') continue;
        int a = 0, b = 0;
        if (std::sscanf(p, "%d.%d", &a, &b) == 2) {
            major = a;
            minor = b;
            return true;
        }
        // Only the first number is tried: if it is not followed by a dot and another number, the
        // parse gives up.
        return false;
    }
    return false;
}

} // namespace tg
