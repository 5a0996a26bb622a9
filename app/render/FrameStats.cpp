/*
 * Keeps two parallel vectors, so one index names the same frame in both, and works out the
 * summaries on request. Sorting is done on a copy or on a list of indices, because a frame's
 * position in the vectors is its number in the report. Report gathers the summaries into text; the
 * memory readers at the end stand apart from the class and parse Linux's process status.
 */
#include "app/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace brindle::render {

void FrameStats::Add(double milliseconds, int drawCalls, double stepMilliseconds) {
  times_.push_back(milliseconds);
  steps_.push_back(stepMilliseconds);
  drawCallSum_ += drawCalls;
  maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
}

double FrameStats::Percentile(double p) const {
  if (times_.empty()) return 0.0;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  double clamped = std::clamp(p, 0.0, 100.0);
  // Five frames at p = 50 give ceil(2.5) = 3, so the third smallest. At p = 0 the rank is 0; the
  // clamp below raises it to 1, or the unsigned subtraction would wrap.
  auto rank = static_cast<size_t>(std::ceil(clamped / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double FrameStats::StepMedian() const {
  if (steps_.empty()) return 0.0;
  std::vector<double> sorted = steps_;
  // Places just the middle element, without a full sort. For an even count this is the upper
  // middle: of four steps the third smallest, whereas Percentile(50) picks the second.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  return sorted[sorted.size() / 2];
}

double FrameStats::MeanDrawCalls() const {
  return times_.empty() ? 0.0 : static_cast<double>(drawCallSum_) / static_cast<double>(times_.size());
}

std::vector<size_t> FrameStats::Slowest(size_t n) const {
  std::vector<size_t> order(times_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t count = std::min(n, order.size());
  // Orders only the first `count` indices; the tie on index makes the result repeatable.
  std::partial_sort(order.begin(), order.begin() + static_cast<long>(count), order.end(),
                    [this](size_t a, size_t b) { return times_[a] > times_[b] || (times_[a] == times_[b] && a < b); });
  order.resize(count);
  return order;
}

std::string FrameStats::Report(double firstFrameMs, double peakRssMb) const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "frames: %zu\nframe time median: %.2f ms (game step %.2f ms)\nframe time p99: %.2f ms\n"
                "draw calls per frame: %.1f (max %d)\ntime to first frame: %.1f ms\npeak RSS: %.1f MB\n",
                times_.size(), Median(), StepMedian(), Percentile(99.0), MeanDrawCalls(), maxDrawCalls_, firstFrameMs, peakRssMb);
  std::string report = buf;
  const std::vector<size_t> slowest = Slowest(5);
  if (!slowest.empty()) {
    report += "slowest frames:";
    for (size_t i : slowest) {
      std::snprintf(buf, sizeof buf, "%s #%zu %.2f ms (step %.2f)", i == slowest.front() ? "" : ",", i, times_[i],
                    steps_[i]);
      report += buf;
    }
    report += "\n";
  }
  return report;
}

namespace {

double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::char_traits<char>::length(field);
  while (std::getline(status, line)) {
    // Matches at the line's start only; the number after the field is in kB, so 204800 gives 200.
    if (line.rfind(field, 0) == 0) {
      double kb = 0.0;
      if (std::sscanf(line.c_str() + length, "%lf", &kb) == 1) return kb / 1024.0;
    }
  }
  return 0.0;
}

}  // namespace

double PeakResidentMegabytes() { return StatusMegabytes("VmHWM:"); }

double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }

}  // namespace brindle::render
