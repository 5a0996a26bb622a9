// brindle::render::SoundSynth: the click and merge sounds made at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/render/SoundSynth.h"

namespace {

float Peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

}  // namespace

TEST(SoundSynth, ClipsAreShortAudibleAndEndSilent) {
  struct Case {
    const char* name;
    std::vector<float> (*make)(int);
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {{"click", brindle::render::SynthesizeClick, 0.03, 0.15},
                        {"merge", brindle::render::SynthesizeMerge, 0.2, 0.8}};
  for (const Case& c : cases) {
    for (int rate : {22050, 44100, 48000}) {
      std::vector<float> s = c.make(rate);
      double seconds = static_cast<double>(s.size()) / rate;
      EXPECT_GE(seconds, c.minSeconds) << c.name;
      EXPECT_LE(seconds, c.maxSeconds) << c.name;
      EXPECT_GT(Peak(s), 0.15f) << c.name << " is audible";
      EXPECT_LE(Peak(s), 1.0f) << c.name << " never clips";
      EXPECT_LT(std::fabs(s.front()), 0.05f) << c.name << " starts without a click";
      EXPECT_LT(std::fabs(s.back()), 0.01f) << c.name << " ends without a click";
    }
  }
}

TEST(SoundSynth, LowRatesAreRaised) {
  EXPECT_EQ(brindle::render::SynthesizeClick(0).size(), brindle::render::SynthesizeClick(8000).size());
  EXPECT_FALSE(brindle::render::SynthesizeMerge(-5).empty());
}
