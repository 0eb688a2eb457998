/*
 * Owns one linked GL program together with the uniform locations already looked up in it. build()
 * replaces both, and moving hands both over, so a location is not used with another program.
 */
#include "app/render/Shader.h"

#include <glm/gtc/type_ptr.hpp>

namespace tg {

Shader::~Shader() { release(); }

Shader::Shader(Shader&& other) noexcept : program_(other.program_), locations_(std::move(other.locations_)) {
    // A zero id keeps the moved-from object's destructor from deleting the program now owned here.
    other.program_ = 0;
}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        release();
        program_ = other.program_;
        locations_ = std::move(other.locations_);
        other.program_ = 0;
    }
    return *this;
}

void Shader::release() {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

bool Shader::build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody) {
    // The old program goes first, so a failed build leaves the shader invalid even if it worked
    // before.
    release();
    program_ = Gl::buildProgram(name, vertexBody, fragmentBody);
    if (program_ == 0) return false;
    // Programs that light the world read the frame's shared values from one block.
    const GLuint block = glGetUniformBlockIndex(program_, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program_, block, kFrameBlockBinding);
    return true;
}

GLint Shader::location(const char* name) const {
    auto it = locations_.find(std::string_view(name));
    // A -1 is remembered too, so a name the program lacks costs one driver query, not one per
    // frame.
    if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

void Shader::set(const char* name, const glm::mat3& m) const {
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

void Shader::set(const char* name, const Mat4& m) const { glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m)); }

} // namespace tg
