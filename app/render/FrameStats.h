#pragma once
// FrameStats: frame times of a timed run and their summary for
// `brindle --bench-frames N`. Pure bookkeeping; percentiles use the nearest
// rank: of 100 frame times sorted ascending, the p99 is the 99th. The report
// also names the slowest frames (index from 0, time, game step), so a spike
// can be traced to what happened in that frame.
#include <string>
#include <vector>

namespace brindle::render {

class FrameStats {
 public:
  /// One frame: its whole time, the part spent in the game's own step, and its draw calls.
  void Add(double milliseconds, int drawCalls, double stepMilliseconds = 0.0);
  size_t Count() const { return times_.size(); }
  /// Nearest-rank percentile in 0..100 of the frame times; 0 without frames.
  double Percentile(double p) const;
  double Median() const { return Percentile(50.0); }
  double MeanDrawCalls() const;
  /// Median of the game-step part of the frames.
  double StepMedian() const;
  int MaxDrawCalls() const { return maxDrawCalls_; }
  /// Indices of the `n` slowest frames, slowest first (ties: the earlier frame first).
  std::vector<size_t> Slowest(size_t n) const;
  /// The report lines printed at the end of a benchmark run.
  std::string Report(double firstFrameMs, double peakRssMb) const;

 private:
  std::vector<double> times_;
  std::vector<double> steps_;
  long long drawCallSum_ = 0;
  int maxDrawCalls_ = 0;
};

/// Peak resident memory of this process in MB (Linux /proc), 0 if unknown.
double PeakResidentMegabytes();
/// Resident memory of this process now in MB (Linux /proc), 0 if unknown.
double ResidentMegabytes();

}  // namespace brindle::render
