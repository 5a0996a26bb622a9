// brindle::render::SoundSynth: the click and merge sounds made at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "app/render/SoundSynth.h"

namespace {

// Checks the synthesized clips as plain sample arrays, with no audio device. Peak gives a clip's
// loudest absolute sample, or 0 for an empty one; the tests use it for level limits, and
// Fingerprint uses it to decide which samples are loud enough to count. Fingerprint then reduces a
// clip to length and brightness, so that clips can be compared pair by pair.
float Peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

}  // namespace

TEST(SoundSynth, ClipsAreShortAudibleAndEndSilent) {
  // Each maker takes a sample rate and returns the samples, so one table can run them all.
  struct Case {
    const char* name;
    std::vector<float> (*make)(int);
    double minSeconds, maxSeconds;
  };
  namespace r = brindle::render;
  const Case cases[] = {{"click", r::SynthesizeClick, 0.03, 0.15},   {"merge", r::SynthesizeMerge, 0.2, 0.8},
                        {"button", r::SynthesizeButton, 0.03, 0.1},  {"coin", r::SynthesizeCoin, 0.08, 0.25},
                        {"serve", r::SynthesizeServe, 0.2, 0.6},     {"win", r::SynthesizeWin, 0.6, 1.5},
                        {"lose", r::SynthesizeLose, 0.5, 1.2},       {"joker", r::SynthesizeJoker, 0.2, 0.5},
                        {"purchase", r::SynthesizePurchase, 0.2, 0.6}};
  for (const Case& c : cases) {
    // The bounds are in seconds, so a clip whose length were fixed in samples would drift out of
    // them at some rate.
    for (int rate : {22050, 44100, 48000}) {
      std::vector<float> s = c.make(rate);
      double seconds = static_cast<double>(s.size()) / rate;
      EXPECT_GE(seconds, c.minSeconds) << c.name;
      EXPECT_LE(seconds, c.maxSeconds) << c.name;
      EXPECT_GT(Peak(s), 0.15f) << c.name << " is audible";
      EXPECT_LE(Peak(s), 1.0f) << c.name << " never clips";
      // A jump from silence to a large first sample is heard as a click, and the same holds for
      // the last sample.
      EXPECT_LT(std::fabs(s.front()), 0.05f) << c.name << " starts without a click";
      EXPECT_LT(std::fabs(s.back()), 0.01f) << c.name << " ends without a click";
    }
  }
}

namespace {

// A rough fingerprint of a clip: its length and how often it crosses zero
// (its brightness) in the loudest part.
struct Print {
  double seconds;
  double crossingsPerSecond;
};

// Sample pairs that both lie under a tenth of the peak are skipped, so a long quiet tail doesn't
// water down the rate. With 24 crossings in 4800 counted samples at 48000 the result is 240 per
// second; a pure tone crosses twice per cycle, so that would be 120 Hz. If nothing is counted the
// rate is 0.
Print Fingerprint(const std::vector<float>& s, int rate) {
  const float loud = 0.1f * Peak(s);
  int crossings = 0;
  size_t counted = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (std::fabs(s[i]) < loud && std::fabs(s[i - 1]) < loud) continue;
    ++counted;
    if ((s[i] >= 0.0f) != (s[i - 1] >= 0.0f)) ++crossings;
  }
  return {static_cast<double>(s.size()) / rate, counted ? crossings * static_cast<double>(rate) / counted : 0.0};
}

}  // namespace

TEST(SoundSynth, EveryFeedbackSoundIsTellableFromTheOthers) {
  namespace r = brindle::render;
  const int rate = 48000;
  const std::pair<const char*, std::vector<float>> clips[] = {
      {"click", r::SynthesizeClick(rate)}, {"merge", r::SynthesizeMerge(rate)},
      {"button", r::SynthesizeButton(rate)}, {"coin", r::SynthesizeCoin(rate)},
      {"serve", r::SynthesizeServe(rate)}, {"win", r::SynthesizeWin(rate)},
      {"lose", r::SynthesizeLose(rate)}, {"joker", r::SynthesizeJoker(rate)},
      {"purchase", r::SynthesizePurchase(rate)}};
  for (size_t a = 0; a < std::size(clips); ++a) {
    // The feedback sounds leave headroom for overlaps; the item pick and merge keep their own levels.
    if (a >= 2) {
      EXPECT_LE(Peak(clips[a].second), r::kEffectPeak + 1e-4f) << clips[a].first << " leaves headroom";
    }
    const Print pa = Fingerprint(clips[a].second, rate);
    // Starting after a compares each pair once, 36 pairs for the 9 clips.
    for (size_t b = a + 1; b < std::size(clips); ++b) {
      const Print pb = Fingerprint(clips[b].second, rate);
      // Differ by a fifth in length or by a fifth in brightness.
      const double length = std::max(pa.seconds, pb.seconds) / std::min(pa.seconds, pb.seconds);
      // The lower bound of 1 avoids dividing by zero for a clip without crossings. Either ratio is
      // enough: 0.5 s against 0.4 s is 1.25 and passes whatever the brightness.
      const double bright = std::max(pa.crossingsPerSecond, pb.crossingsPerSecond) /
                            std::max(1.0, std::min(pa.crossingsPerSecond, pb.crossingsPerSecond));
      EXPECT_TRUE(length > 1.2 || bright > 1.2)
          << clips[a].first << " and " << clips[b].first << " sound alike: " << pa.seconds << " s / "
          << pa.crossingsPerSecond << " Hz against " << pb.seconds << " s / " << pb.crossingsPerSecond << " Hz";
    }
  }
}

TEST(SoundSynth, TheTuneIsQuietAndLoopsWithoutASeam) {
  for (int rate : {22050, 48000}) {
    std::vector<float> m = brindle::render::SynthesizeMusic(rate);
    ASSERT_GT(m.size(), static_cast<size_t>(8 * rate)) << "long enough not to nag";
    EXPECT_GT(Peak(m), 0.1f);
    EXPECT_LE(Peak(m), brindle::render::kMusicPeak + 1e-4f) << "quieter than the effects";
    // The step from the last sample back to the first is no bigger than the
    // tune's ordinary steps, so the loop point makes no click.
    float largestStep = 0.0f;
    // The limit is taken from the tune itself, so it holds for either rate, although steps between
    // samples grow as the rate falls.
    for (size_t i = 1; i < m.size(); ++i) largestStep = std::max(largestStep, std::fabs(m[i] - m[i - 1]));
    EXPECT_LE(std::fabs(m.front() - m.back()), largestStep);
    EXPECT_LT(std::fabs(m.back()), 0.01f);
  }
}

TEST(SoundSynth, LowRatesAreRaised) {
  // A rate of 0 must give as many samples as 8000 does, and a negative rate must still give a
  // clip.
  EXPECT_EQ(brindle::render::SynthesizeClick(0).size(), brindle::render::SynthesizeClick(8000).size());
  EXPECT_FALSE(brindle::render::SynthesizeMerge(-5).empty());
}
