// Mixer: plays of one sound in the same instant are one voice, voices are
// capped per sound and in all, and the soft limiter keeps the sum off full scale.
#include "app/render/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/render/SoundSynth.h"

namespace {

using brindle::render::Mixer;
constexpr int kRate = 48000;

float Peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Mixes `seconds` in 512-sample buffers, as the audio device asks for them.
std::vector<float> MixFor(Mixer& mixer, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t at = 0; at < out.size(); at += 512) {
    mixer.Mix(out.data() + at, static_cast<int>(std::min<size_t>(512, out.size() - at)));
  }
  return out;
}

Mixer WithGameSounds() {
  Mixer mixer(kRate);
  mixer.AddClip("合成", brindle::render::SynthesizeMerge(kRate));
  mixer.AddClip("点击", brindle::render::SynthesizeClick(kRate));
  return mixer;
}

TEST(Mixer, ThreePlaysOfAMergeInOneFrameSoundOneChime) {
  const std::vector<float> chime = brindle::render::SynthesizeMerge(kRate);
  Mixer one = WithGameSounds();
  ASSERT_TRUE(one.Play("合成", 1.0f));
  const std::vector<float> single = MixFor(one, 0.6);

  Mixer three = WithGameSounds();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(three.Play("合成", 1.0f));
  EXPECT_EQ(three.VoiceCount("合成"), 1u);
  const std::vector<float> merged = MixFor(three, 0.6);
  EXPECT_EQ(merged, single) << "the same as one play";
  // A single chime passes the limiter untouched.
  EXPECT_LE(Peak(chime), Mixer::kLimiterKnee);
  EXPECT_TRUE(std::equal(chime.begin(), chime.end(), single.begin()));

  // A join takes the louder volume.
  Mixer soft = WithGameSounds();
  soft.Play("合成", 0.25f);
  soft.Play("合成", 0.5f);
  soft.Play("合成", 0.1f);
  const std::vector<float> joined = MixFor(soft, 0.6);
  EXPECT_NEAR(Peak(joined), 0.5f * Peak(chime), 1e-6);
}

TEST(Mixer, VoicesAreCappedPerSoundAndInAll) {
  Mixer mixer = WithGameSounds();
  std::vector<float> buffer(static_cast<size_t>(Mixer::kJoinSeconds * kRate) + 1);
  // Plays further apart than the join window each start a voice, up to the cap.
  for (int i = 0; i < Mixer::kMaxVoicesPerClip + 3; ++i) {
    mixer.Play("合成", 1.0f);
    mixer.Mix(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_LE(mixer.VoiceCount("合成"), static_cast<size_t>(Mixer::kMaxVoicesPerClip));
  }
  EXPECT_EQ(mixer.VoiceCount("合成"), static_cast<size_t>(Mixer::kMaxVoicesPerClip));

  Mixer many(kRate);
  for (int c = 0; c < Mixer::kMaxVoices + 4; ++c) many.AddClip("tone" + std::to_string(c), std::vector<float>(kRate, 0.01f));
  for (int c = 0; c < Mixer::kMaxVoices + 4; ++c) many.Play("tone" + std::to_string(c), 1.0f);
  EXPECT_EQ(many.VoiceCount(), static_cast<size_t>(Mixer::kMaxVoices));
  EXPECT_EQ(many.VoiceCount("tone0"), 0u) << "the oldest made room";
  EXPECT_EQ(many.VoiceCount("tone" + std::to_string(Mixer::kMaxVoices + 3)), 1u);

  // Not sounds: an unknown clip, silence, NaN.
  EXPECT_FALSE(mixer.Play("no such clip", 1.0f));
  EXPECT_FALSE(mixer.Play("点击", 0.0f));
  EXPECT_FALSE(mixer.Play("点击", std::numeric_limits<float>::quiet_NaN()));
}

TEST(Mixer, SoftLimiterNeverReachesFullScale) {
  // The curve: identity to the knee, rising, odd, below 1 however loud the sum.
  float last = 0.0f;
  for (float x = 0.0f; x <= 40.0f; x += 0.01f) {
    const float y = Mixer::SoftLimit(x);
    if (x <= Mixer::kLimiterKnee) {
      EXPECT_FLOAT_EQ(y, x);
    }
    EXPECT_GE(y, last) << x;
    EXPECT_LT(y, 1.0f) << x;
    EXPECT_FLOAT_EQ(Mixer::SoftLimit(-x), -y);
    last = y;
  }
  EXPECT_EQ(Mixer::SoftLimit(std::numeric_limits<float>::quiet_NaN()), 0.0f);

  // Every sound at once, staggered past the join window, many times over: no sample at full scale.
  Mixer mixer = WithGameSounds();
  std::vector<float> out;
  std::vector<float> buffer(static_cast<size_t>(0.06 * kRate));
  for (int i = 0; i < 40; ++i) {
    mixer.Play("合成", 1.0f);
    mixer.Play("点击", 1.0f);
    mixer.Mix(buffer.data(), static_cast<int>(buffer.size()));
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  const float peak = Peak(out);
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, Mixer::kLimiterKnee) << "the sum was loud enough to need the limiter";
}

}  // namespace
