/*
 * Compiles the two stages, links them and keeps the program's name. Build works on a local name
 * and swaps it in after a successful link, so a failed build leaves the previous program in use.
 * The destructor calls OpenGL too, so the context must still be current when the object dies.
 */
#include "engine/render/GlShader.h"

#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace engine::render {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // A length of 0 means there is no log; one zero byte is kept even then, so that the text still
    // ends.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    }
    std::string line(text.data());
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

GLuint Compile(GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    // The length is passed along because a string_view need not end in a zero.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("GlShader", std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                   " shader does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlShader::~GlShader() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

bool GlShader::Build(std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    // fs is 0 when either stage failed, so one test covers both and at most vs is left to delete.
    if (fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are just marked here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("GlShader", "program does not link: " + InfoLog(p, true));
        glDeleteProgram(p);
        return false;
    }
    if (program != 0) {
        glDeleteProgram(program);
    }
    program = p;
    return true;
}

}  // namespace engine::render
