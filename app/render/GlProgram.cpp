/*
 * Compiles two shaders, links them and swaps the result in only after the link succeeds, so a
 * failed rebuild leaves the earlier program in use. Compile hands its log back through the error
 * string, which Build prefixes with the program's name.
 */
#include "app/render/GlProgram.h"

#include <vector>

namespace brindle::render {
namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so the log reads as an empty C string when the driver has none.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, const std::string& name) {
  error_.clear();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error_);
  // Skipped after a vertex failure, which keeps that shader's message in error_.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error_) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    error_ = name + ": " + error_;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error_ = name + ": link: " + log;
    glDeleteProgram(program);
    return false;
  }
  if (program_ != 0) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace brindle::render
