#pragma once
// GlProgram: one linked OpenGL ES 3.0 shader program. Owns the GL object and
// deletes it when destroyed; a program that failed to build is a state you
// can ask about (IsValid, Error) rather than a crash. Needs a current context
// for building, using and destroying.
#include <string>

#include <GLES3/gl3.h>

namespace brindle::render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false (and Error()) when the driver refuses either.
  bool Build(const char* vertexSource, const char* fragmentSource, const std::string& name);
  bool IsValid() const { return program_ != 0; }
  const std::string& Error() const { return error_; }

  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
  std::string error_;
};

}  // namespace brindle::render
