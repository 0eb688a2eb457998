#pragma once
// A linked shader program with its uniforms looked up by name (and remembered).

#include "app/render/Gl.h"
#include "platform/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tg {

class Shader {
public:
    /// The binding point of the "Frame" uniform block (FrameUniforms) in every program.
    static constexpr GLuint kFrameBlockBinding = 0;

    Shader() = default;
    ~Shader();
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// Builds the program from bodies without a version line; false (logged) on errors. A
    /// "Frame" uniform block, when the program has one, is bound to kFrameBlockBinding.
    bool build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody);
    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    void use() const { glUseProgram(program_); }

    /// The location of a uniform, -1 when the program has none of that name (setting it is then a no-op).
    GLint location(const char* name) const;
    void set(const char* name, int v) const { glUniform1i(location(name), v); }
    void set(const char* name, float v) const { glUniform1f(location(name), v); }
    void set(const char* name, const Vec2& v) const { glUniform2f(location(name), v.x, v.y); }
    void set(const char* name, const Vec3& v) const { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, const Vec4& v) const { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat3& m) const;
    void set(const char* name, const Mat4& m) const;

private:
    void release();
    GLuint program_ = 0;
    // Looked up by the caller's own characters: a frame sets its uniforms without making strings.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

} // namespace tg
