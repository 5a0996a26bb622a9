// `brindle --bench-frames N` on SDL's offscreen driver: the game's figures come
// with the floor measured in the same context and the quad program's start and
// memory, each as a ratio; `--bench-floor N` is that quad program on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

// The window's header: this file is built only where the window front end is.
#include "app/render/BenchFloor.h"
#include "support/BinaryRun.h"

namespace {

class BenchFloorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = std::filesystem::temp_directory_path() / ("brindle-bench-floor-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The row of the report that starts with `label`, or "".
  static std::string Row(const std::string& report, const std::string& label) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("  " + label) == 0) return line;
    }
    return "";
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(BenchFloorTest, TheReportGivesEveryFigureBesideTheFloorAndAsARatio) {
  const testsupport::RunResult r =
      testsupport::RunBrindle({"--bench-frames", "20", "--bot", "--seed", "3", "--data-dir", (dir_ / "data").string()},
                              dir_ / "run");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("game/quad"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("could not be measured"), std::string::npos) << r.out;
  // Each figure: the game's value, the floor's, and a ratio (an "x" after a number).
  for (const char* label : {"frame time median", "frame time p99", "CPU per frame, all threads", "draw calls per frame",
                            "triangles per frame", "time to first frame", "peak resident memory"}) {
    const std::string row = Row(r.out, label);
    ASSERT_FALSE(row.empty()) << label << "\n" << r.out;
    EXPECT_NE(row.find("x "), std::string::npos) << "no ratio: " << row;
  }
  EXPECT_NE(r.out.find("peak resident memory over the quad program:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("start: game booted"), std::string::npos) << r.out;
  // The glyph cache was written for the next start.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "GlyphCache.bin"));
}

TEST_F(BenchFloorTest, TheQuadProgramBootsNoGameAndPrintsItsStartAndMemory) {
  const testsupport::RunResult r = testsupport::RunBrindle({"--bench-floor", "3"}, dir_ / "quad");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  double firstFrame = 0.0, peak = 0.0;
  const size_t at = r.out.find("quad program:");
  ASSERT_NE(at, std::string::npos) << r.out;
  ASSERT_EQ(std::sscanf(r.out.c_str() + at, "quad program: first frame %lf ms, peak RSS %lf MB", &firstFrame, &peak), 2)
      << r.out;
  EXPECT_GT(firstFrame, 0.0);
  EXPECT_GT(peak, 1.0);
  EXPECT_EQ(r.out.find("bench"), std::string::npos) << "no game frames: " << r.out;
}
