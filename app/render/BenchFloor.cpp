/*
 * Measures what the cheapest possible frames cost, to set the game's own figures against.
 * MeasureFloor times bare clears and a single textured quad in the game's window, while
 * SpawnQuadProgram starts this same binary as a child that draws only the quad, since start-up
 * time and peak memory belong to a whole process. The child's side is RunQuadProgram, which prints
 * one line that the parent reads through a pipe and parses. FloorReport then lays all the figures
 * out as a table.
 */
#include "app/render/BenchFloor.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <GLES3/gl3.h>

#include "app/render/GlProgram.h"
#include "app/render/Window.h"

extern char** environ;

namespace brindle::render {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, as the game's own start is.
const Clock::time_point kProgramStart = Clock::now();

double MillisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Vertices 0, 1, 2 give (0,0), (1,0), (1,1) and vertices 3, 4, 5 give (0,0), (1,1), (0,1), which
// together cover the unit square. Doubling and subtracting one stretches that to clip space, -1 to
// 1.
constexpr const char* kQuadVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  // Two triangles over the whole viewport, from the vertex number alone.
  int i = gl_VertexID;
  vec2 p = vec2(float(i == 1 || i == 2 || i == 4), float(i == 2 || i == 4 || i == 5));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uImage;
out vec4 outColor;
void main() { outColor = texture(uImage, vUv); }
)";

// The full-screen textured quad: a program, an empty vertex array and a 512 × 512 picture.
class Quad {
 public:
  // Needs a current GL context. When the shader fails, both ids are still zero and the destructor
  // has nothing to delete.
  bool Init(std::string* error) {
    if (!program_.Build(kQuadVertex, kQuadFragment, "floor quad shader")) {
      *error = program_.Error();
      return false;
    }
    constexpr int kSize = 512;
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        unsigned char* p = &pixels[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
        // Squares of 32 pixels alternate: at x 40, y 10 the sum is 1 + 0, which is odd, so blue is
        // 90. Red and green are half the coordinate, so 511 gives 255 and still fits a byte.
        const bool check = ((x / 32) + (y / 32)) % 2 == 0;
        p[0] = static_cast<unsigned char>(x / 2);
        p[1] = static_cast<unsigned char>(y / 2);
        p[2] = check ? 200 : 90;
        p[3] = 255;
      }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    return true;
  }
  // The context must still be current here, which is why RunQuadProgram declares its Quad after
  // its Window: locals are destroyed in reverse order.
  ~Quad() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  }
  void Draw(int width, int height) const {
    glViewport(0, 0, width, height);
    // Depth test and blending may be left on by whatever drew before in the shared context, so
    // both are switched off for each draw.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(program_.Uniform("uImage"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
  }

 private:
  GlProgram program_;
  GLuint texture_ = 0;
  GLuint vao_ = 0;
};

// Runs the given draw in a loop of poll, draw and swap, timing each pass by the wall clock and the
// whole loop by CPU time. The draw call and triangle counts are taken from the caller, not
// measured.
template <class DrawFn>
FrameSample TimeFrames(Window& window, int frames, int drawCalls, long long triangles, DrawFn draw) {
  FrameSample sample;
  sample.drawCalls = drawCalls;
  sample.triangles = triangles;
  const double cpuStart = ProcessCpuMilliseconds();
  for (int i = 0; i < frames; ++i) {
    const Clock::time_point start = Clock::now();
    window.PollEvents();  // as a game frame does; nothing here answers them
    draw(window.DrawableWidth(), window.DrawableHeight());
    window.Swap();
    sample.stats.Add(MillisecondsSince(start), sample.drawCalls);
  }
  // Waits for the queued GL work before the CPU clock is read, so what the driver still does for
  // these frames counts towards the average. The single frame times are already stored and do not
  // include this wait.
  glFinish();
  sample.cpuMsPerFrame = frames > 0 ? (ProcessCpuMilliseconds() - cpuStart) / frames : 0.0;
  return sample;
}

}  // namespace

// This clock adds up the time of all threads in the process, so a difference can exceed the wall
// time passed. 2 s and 500000000 ns give 2500 ms.
double ProcessCpuMilliseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

FloorFigures MeasureFloor(Window& window, int frames) {
  FloorFigures out;
  Quad quad;
  // An early return leaves the reason in out.error and never reaches the line that sets ok.
  if (!quad.Init(&out.error)) return out;
  // Each kind once untimed first, so a first-use compile is not counted.
  quad.Draw(window.DrawableWidth(), window.DrawableHeight());
  window.Swap();
  out.clear = TimeFrames(window, frames, 0, 0, [](int w, int h) {
    glViewport(0, 0, w, h);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  });
  out.quad = TimeFrames(window, frames, 1, 2, [&quad](int w, int h) { quad.Draw(w, h); });
  out.ok = true;
  return out;
}

int RunQuadProgram(int frames, int width, int height) {
  WindowSettings ws;
  ws.width = width;
  ws.height = height;
  ws.vsync = false;
  ws.allowOffscreen = true;
  ws.resizable = false;
  Window window;
  std::string error;
  if (!window.Open(ws, &error)) {
    std::fprintf(stderr, "brindle: %s\n", error.c_str());
    return 1;
  }
  Quad quad;
  if (!quad.Init(&error)) {
    std::fprintf(stderr, "brindle: %s\n", error.c_str());
    return 1;
  }
  // Negative means no frame has been shown yet. The first swap replaces it with the time since
  // program start, so opening the window and building the shader are included; with zero frames -1
  // is printed.
  double firstFrameMs = -1.0;
  for (int i = 0; i < frames; ++i) {
    window.PollEvents();
    quad.Draw(window.DrawableWidth(), window.DrawableHeight());
    window.Swap();
    if (firstFrameMs < 0.0) firstFrameMs = MillisecondsSince(kProgramStart);
  }
  glFinish();
  // SpawnQuadProgram searches for this text and scans it with the same wording, so the two formats
  // must change together.
  std::printf("quad program: first frame %.3f ms, peak RSS %.3f MB\n", firstFrameMs, PeakResidentMegabytes());
  std::fflush(stdout);
  return 0;
}

QuadProgramFigures SpawnQuadProgram(int frames, int width, int height) {
  QuadProgramFigures out;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    out.error = "no pipe for the quad program";
    return out;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout becomes the pipe's write end, and the child drops the read end, which only
  // the parent uses.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string count = std::to_string(frames);
  // This very binary, by the kernel's name for it, with fixed arguments.
  char program[] = "/proc/self/exe";
  char name[] = "brindle";
  char flag[] = "--bench-floor";
  // The argument array takes pointers to mutable characters, so the strings are copied into
  // buffers that get their own terminating zero.
  std::vector<char> countArg(count.begin(), count.end());
  countArg.push_back('\0');
  // The game's window size when it was given one, so both programs draw the same framebuffer.
  char windowFlag[] = "--window";
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<char> sizeArg(size.begin(), size.end());
  sizeArg.push_back('\0');
  char* argv[] = {name, flag, countArg.data(), windowFlag, sizeArg.data(), nullptr};
  // A null entry ends the argument list, so without a positive size the child receives just the
  // flag and the frame count.
  if (width <= 0 || height <= 0) argv[3] = nullptr;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own write end before reading: while any writer is open, read would
  // wait for more instead of reporting the end.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    out.error = "the quad program did not start";
    return out;
  }
  std::string text;
  char buffer[256];
  // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t at = text.find("quad program:");
  // Figures count only after a normal exit with code 0, and only when both numbers were scanned.
  // Searching for the marker first skips anything printed ahead of it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos ||
      std::sscanf(text.c_str() + at, "quad program: first frame %lf ms, peak RSS %lf MB", &out.firstFrameMs,
                  &out.peakRssMb) != 2) {
    out.error = "the quad program gave no figures";
    return out;
  }
  out.ok = true;
  return out;
}

std::string FloorReport(const FrameSample& game, double gameFirstFrameMs, double gamePeakRssMb,
                        const FloorFigures& floor, const QuadProgramFigures& quadProgram) {
  std::string report;
  char line[256];
  // Adds one table line: the game's value, the clear and quad values, the two ratios and the unit.
  // A dash of the same width stands in for a missing value, which keeps the columns aligned.
  auto row = [&](const char* what, double g, bool haveClear, double c, bool haveQuad, double q, const char* unit) {
    std::snprintf(line, sizeof line, "  %-30s %10.2f", what, g);
    report += line;
    if (haveClear) {
      std::snprintf(line, sizeof line, " %10.2f", c);
      report += line;
    } else {
      report += "          -";
    }
    if (haveQuad) {
      std::snprintf(line, sizeof line, " %10.2f", q);
      report += line;
    } else {
      report += "          -";
    }
    // The test for a positive divisor keeps a zero floor from being divided by. A game frame of 6
    // ms against a quad frame of 2 ms prints 3.00x.
    if (haveQuad && q > 0.0) {
      std::snprintf(line, sizeof line, "  %7.2fx", g / q);
      report += line;
    } else {
      report += "        -";
    }
    if (haveClear && c > 0.0) {
      std::snprintf(line, sizeof line, "  %7.2fx", g / c);
      report += line;
    } else {
      report += "        -";
    }
    report += "  ";
    report += unit;
    report += "\n";
  };
  report += "floor in the same context (clear: clear and swap; quad: one full-screen textured quad)\n";
  report += "                                       game      clear       quad   game/quad  game/clear\n";
  const bool f = floor.ok;
  row("frame time median", game.stats.Median(), f, floor.clear.stats.Median(), f, floor.quad.stats.Median(), "ms");
  row("frame time p99", game.stats.Percentile(99.0), f, floor.clear.stats.Percentile(99.0), f,
      floor.quad.stats.Percentile(99.0), "ms");
  row("CPU per frame, all threads", game.cpuMsPerFrame, f, floor.clear.cpuMsPerFrame, f, floor.quad.cpuMsPerFrame,
      "ms");
  // A clear makes no draw calls, so its column shows 0.00 and its ratio a dash.
  row("draw calls per frame", game.stats.MeanDrawCalls(), f, 0.0, f, floor.quad.drawCalls, "");
  row("triangles per frame", static_cast<double>(game.triangles), f, 0.0, f,
      static_cast<double>(floor.quad.triangles), "");
  std::snprintf(line, sizeof line, "  of the game's triangles, the interface's: %lld\n", game.uiTriangles);
  report += line;
  const bool p = quadProgram.ok;
  // The clear column is a dash in these two rows because the clear loop runs inside the game's
  // process and has no start-up or peak memory of its own.
  row("time to first frame", gameFirstFrameMs, false, 0.0, p, quadProgram.firstFrameMs, "ms (quad: the quad program)");
  row("peak resident memory", gamePeakRssMb, false, 0.0, p, quadProgram.peakRssMb, "MB (quad: the quad program)");
  if (p) {
    std::snprintf(line, sizeof line, "  peak resident memory over the quad program: %+.1f MB\n",
                  gamePeakRssMb - quadProgram.peakRssMb);
    report += line;
  }
  // The game's column is filled in even when a measurement failed; the reasons follow below the
  // table.
  if (!f) report += "  the floor could not be measured: " + floor.error + "\n";
  if (!p) report += "  the quad program could not be measured: " + quadProgram.error + "\n";
  return report;
}

}  // namespace brindle::render
