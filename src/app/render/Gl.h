#pragma once
// The OpenGL entry points we draw with, and small helpers around them. We keep to the part
// of OpenGL 3.3 core that OpenGL ES 3.0 also has, so a phone port needs no other renderer.
// The core entry points come straight from libGL, which exports all of them on Linux.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tg {

class Gl {
public:
    /// Whether the current context is OpenGL ES (set by the window once it has its context):
    /// the shaders then open with the ES version line and precisions.
    static void setEs(bool es);
    static bool es();
    /// The first line every shader needs: the GLSL version and, for ES, default precisions.
    static const char* shaderHeader();
    /// Compiles and links a program from two shader bodies (without the version line).
    /// 0 on failure, with one log line naming `name`, the stage and the compiler's message;
    /// the same text goes to `error` when given.
    static GLuint buildProgram(const std::string& name, const std::string& vertexBody,
                               const std::string& fragmentBody, std::string* error = nullptr);
    /// A buffer object holding `bytes` of `data` (which may be null to only reserve space).
    static GLuint makeBuffer(GLenum target, const void* data, std::size_t bytes, GLenum usage);
    /// A static index buffer of `indices` into `vertexCount` vertices, left bound: 16 bits an
    /// index where they fit (the driver keeps its own copy of every buffer), else 32. `type`
    /// is set to the one used.
    static GLuint makeIndexBuffer(std::span<const std::uint32_t> indices, std::size_t vertexCount, GLenum& type);
    /// A 2D texture of `width` x `height` texels (its contents undefined), filtered linearly and
    /// clamped at its edges, for a framebuffer to draw into; left bound.
    static GLuint makeTargetTexture(GLenum internalFormat, int width, int height, GLenum format, GLenum type);
    /// Whether the bound framebuffer can be drawn into; when not, one log line saying `what`
    /// was refused and `outcome`. The window's framebuffer is bound again either way.
    static bool framebufferComplete(const std::string& what, const std::string& outcome);
    /// False, with a log line naming `where` and the error, when GL has an error pending.
    static bool check(const char* where);
    /// The symbolic name of a GL error code ("GL_INVALID_ENUM").
    static const char* errorName(GLenum error);
    /// Reads "major.minor" from a GL_VERSION string, desktop ("3.3 (Core Profile) Mesa")
    /// or ES ("OpenGL ES 3.0 ..."). False when the string holds no version.
    static bool parseVersion(const char* version, int& major, int& minor);
};

} // namespace tg
