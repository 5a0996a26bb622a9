#pragma once
// BenchFloor: what a frame costs at the least, for `brindle --bench-frames N`.
//
// MeasureFloor times, in the game's own window and context, N frames that
// only clear and swap and N frames that draw one full-screen textured quad,
// each frame with the event poll and the swap the game's frames have. Those
// are the floor the game's figures are divided by. A process's start and peak
// memory cannot be measured twice in one process, so those two come from the
// quad program: this same binary started with `--bench-floor N`, which opens
// the same window, draws the quad N times and prints its own figures
// (RunQuadProgram); SpawnQuadProgram runs it and reads them back.
// Failures are values: a floor that could not be measured reads `ok == false`
// and the report says so instead of a ratio.
#include <string>

#include "app/render/FrameStats.h"

namespace brindle::render {

class Window;

/// Timed frames of one kind: their times, and the CPU the process spent on them (all threads).
struct FrameSample {
  FrameStats stats;
  double cpuMsPerFrame = 0.0;
  int drawCalls = 0;
  long long triangles = 0;
  long long uiTriangles = 0;  // of `triangles`, those of the interface
};

struct FloorFigures {
  bool ok = false;
  std::string error;
  FrameSample clear;  // clear and swap
  FrameSample quad;   // one full-screen textured quad
};

/// The quad program's own start and peak memory.
struct QuadProgramFigures {
  bool ok = false;
  std::string error;
  double firstFrameMs = 0.0;
  double peakRssMb = 0.0;
};

/// CPU time of the whole process so far, every thread counted, in ms.
double ProcessCpuMilliseconds();

/// Times `frames` clear-and-swap frames, then `frames` quad frames, in `window`'s context.
FloorFigures MeasureFloor(Window& window, int frames);

/// `brindle --bench-floor N [--window WxH]`: the quad program, at the game's window size when one
/// was given (0: fit the display as the game does); prints one line of figures, returns the exit code.
int RunQuadProgram(int frames, int width = 0, int height = 0);

/// Starts this binary as the quad program, at the same window size, and reads its figures.
QuadProgramFigures SpawnQuadProgram(int frames, int width = 0, int height = 0);

/// The report of a bench run: the game's figures beside the floor's, and their ratios.
std::string FloorReport(const FrameSample& game, double gameFirstFrameMs, double gamePeakRssMb,
                        const FloorFigures& floor, const QuadProgramFigures& quadProgram);

}  // namespace brindle::render
