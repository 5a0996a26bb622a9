// brindle::render::FrameStats: percentiles and the bench report.
#include <gtest/gtest.h>

#include "app/render/FrameStats.h"

using brindle::render::FrameStats;

TEST(FrameStats, NearestRankPercentiles) {
  FrameStats s;
  // Samples go in from slowest to fastest, so the percentiles come out right only if they don't
  // depend on insertion order. The fifty even times carry 20 draw calls and the fifty odd ones 10,
  // hence a mean of 15 and a maximum of 20.
  for (int i = 100; i >= 1; --i) s.Add(static_cast<double>(i), i % 2 ? 10 : 20);
  struct Case {
    double p, expected;
  };
  // Nearest rank gives back a recorded sample: the 50th percentile of 1 to 100 is 50, where
  // interpolation would give 50.5. Values outside 0 to 100 clamp, so -5 gives the smallest time
  // and 250 the largest.
  for (Case c : {Case{50, 50}, Case{99, 99}, Case{100, 100}, Case{0, 1}, Case{1, 1}, Case{-5, 1}, Case{250, 100}}) {
    EXPECT_DOUBLE_EQ(s.Percentile(c.p), c.expected) << c.p;
  }
  EXPECT_DOUBLE_EQ(s.MeanDrawCalls(), 15.0);
  EXPECT_EQ(s.MaxDrawCalls(), 20);
}

TEST(FrameStats, EmptyAndSingle) {
  FrameStats s;
  EXPECT_DOUBLE_EQ(s.Median(), 0.0);
  s.Add(4.5, 3);
  EXPECT_DOUBLE_EQ(s.Median(), 4.5);
  EXPECT_DOUBLE_EQ(s.Percentile(99), 4.5);
  std::string report = s.Report(120.0, 42.0);
  EXPECT_NE(report.find("median: 4.50 ms"), std::string::npos) << report;
  // The Add above passed no step time, and such a frame counts as 0.
  EXPECT_DOUBLE_EQ(s.StepMedian(), 0.0);
  EXPECT_NE(report.find("time to first frame: 120.0 ms"), std::string::npos) << report;
  EXPECT_NE(report.find("draw calls per frame: 3.0"), std::string::npos) << report;
}

TEST(FrameStats, PeakMemoryIsKnownOnLinux) { EXPECT_GT(brindle::render::PeakResidentMegabytes(), 1.0); }

TEST(FrameStats, TheReportNamesTheSlowestFrames) {
  FrameStats s;
  const double times[] = {5.0, 30.0, 6.0, 12.0, 30.0, 4.0, 7.0, 9.0};
  for (double t : times) s.Add(t, 1, t / 10.0);
  EXPECT_EQ(s.Slowest(3), (std::vector<size_t>{1, 4, 3})) << "slowest first, the earlier of equal ones first";
  EXPECT_EQ(s.Slowest(100).size(), 8u);
  EXPECT_TRUE(FrameStats().Slowest(5).empty());
  const std::string report = s.Report(100.0, 50.0);
  // Frame numbers count from zero in the order of Add, and the list stops at five of the eight
  // frames.
  EXPECT_NE(report.find("slowest frames: #1 30.00 ms (step 3.00), #4 30.00 ms (step 3.00), #3 12.00 ms (step 1.20), "
                        "#7 9.00 ms (step 0.90), #6 7.00 ms (step 0.70)\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(FrameStats().Report(0.0, 0.0).find("slowest"), std::string::npos);
}
