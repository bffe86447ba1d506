#pragma once

#include <epoxy/gl.h>

#include <string_view>

// One linked OpenGL program made from a vertex and a fragment shader. Owned by the GL renderer, used only
// while its context is current.
namespace engine::render {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// False, with the compiler's log in one line, when a stage does not compile or the program does not link.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource);
    [[nodiscard]] GLuint Program() const { return program; }
    /// -1 for a uniform the program does not use (setting it is then a no-op).
    [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }

private:
    GLuint program = 0;
};

}  // namespace engine::render
