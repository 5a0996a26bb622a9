// brindle::render::SoundDevice through SDL's "disk" audio driver, which writes
// what a speaker would get into a file: each sound reaches the output whole, at
// its volume, from the first buffer after Play, and the output is silent
// before, between and after; unknown clips and a zero volume play nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/render/SoundDevice.h"
#include "app/render/SoundSynth.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBuffer = 512;  // the device's buffer, in samples

class SoundDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("brindle-sound-" + std::to_string(::getpid()) + ".raw");
    fs::remove(file_);
    // The driver is chosen when the audio subsystem starts.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(file_);
  }
  size_t SamplesWritten() const {
    std::error_code ec;
    const auto bytes = fs::file_size(file_, ec);
    return ec ? 0 : static_cast<size_t>(bytes) / sizeof(float);
  }
  // Waits (in real time: the driver paces itself like a sound card) until `count` more samples are out.
  void WaitFor(size_t count) const {
    const size_t target = SamplesWritten() + count;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SamplesWritten() < target && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::vector<float> Output() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> out(SamplesWritten());
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
    return out;
  }
  fs::path file_;
};

// Where `clip` scaled by `volume` starts in `out`, at a buffer boundary from `from` on, or npos.
size_t FindClip(const std::vector<float>& out, const std::vector<float>& clip, float volume, size_t from) {
  for (size_t start = (from + kBuffer - 1) / kBuffer * kBuffer; start + clip.size() <= out.size(); start += kBuffer) {
    bool same = true;
    for (size_t i = 0; i < clip.size() && same; ++i) same = out[start + i] == clip[i] * volume;
    if (same) return start;
  }
  return std::string::npos;
}

bool SilentBetween(const std::vector<float>& out, size_t from, size_t to) {
  for (size_t i = from; i < to && i < out.size(); ++i) {
    if (out[i] != 0.0f) return false;
  }
  return true;
}

TEST_F(SoundDeviceTest, ClickAndMergeReachTheOutputWholeAtTheirVolume) {
  brindle::render::SoundDevice device;
  std::string error;
  if (!device.Open(&error)) GTEST_SKIP() << "SDL has no disk audio driver here: " << error;
  const std::vector<float> click = brindle::render::SynthesizeClick(48000);
  const std::vector<float> merge = brindle::render::SynthesizeMerge(48000);

  WaitFor(2 * kBuffer);  // some silence first
  device.Play("点击", 0.5f);
  WaitFor(click.size() + 4 * kBuffer);
  device.Play("合成", 1.0f);
  WaitFor(merge.size() + 4 * kBuffer);
  // Neither of these is a sound.
  device.Play("no such clip", 1.0f);
  device.Play("点击", 0.0f);
  WaitFor(4 * kBuffer);
  EXPECT_EQ(device.PlayCount(), 2);
  device.Close();

  const std::vector<float> out = Output();
  const size_t clickAt = FindClip(out, click, 0.5f, 0);
  ASSERT_NE(clickAt, std::string::npos) << "the click is not in the " << out.size() << " samples written";
  const size_t mergeAt = FindClip(out, merge, 1.0f, clickAt + click.size());
  ASSERT_NE(mergeAt, std::string::npos) << "the merge is not in the output after the click";
  EXPECT_GT(clickAt, 0u);
  EXPECT_TRUE(SilentBetween(out, 0, clickAt)) << "sound before the first Play";
  EXPECT_TRUE(SilentBetween(out, clickAt + click.size(), mergeAt)) << "sound between the two";
  EXPECT_TRUE(SilentBetween(out, mergeAt + merge.size(), out.size())) << "sound after the merge ended";
  EXPECT_GT(out.size(), mergeAt + merge.size()) << "the output went on after the merge";
}

}  // namespace

namespace {

TEST_F(SoundDeviceTest, EveryFeedbackSoundHasAClip) {
  brindle::render::SoundDevice device;
  std::string error;
  if (!device.Open(&error)) GTEST_SKIP() << "SDL has no disk audio driver here: " << error;
  // Play counts only clips the device has: each name the overlay asks for must be one.
  int expected = 0;
  for (const char* name : {"button", "coin", "serve", "win", "lose", "joker", "purchase"}) {
    device.Play(name, 0.1f);
    EXPECT_EQ(device.PlayCount(), ++expected) << name << " is not a sound";
  }
  device.Close();
}

TEST_F(SoundDeviceTest, TheTuneFadesInAtItsVolumeAndOutToSilence) {
  brindle::render::SoundDevice device;
  std::string error;
  if (!device.Open(&error)) GTEST_SKIP() << "SDL has no disk audio driver here: " << error;
  WaitFor(8 * kBuffer);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!device.MusicReady() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(device.MusicReady());
  EXPECT_TRUE(SilentBetween(Output(), 0, SamplesWritten())) << "the tune waits until it is asked for";
  device.SetMusicVolume(0.5f);
  const size_t on = SamplesWritten();
  WaitFor(48000 / 2);
  device.SetMusicVolume(0.0f);
  const size_t off = SamplesWritten();
  WaitFor(48000 / 4);
  device.Close();

  const std::vector<float> out = Output();
  float loudest = 0.0f, largestStep = 0.0f;
  for (size_t i = on; i < off && i < out.size(); ++i) {
    loudest = std::max(loudest, std::fabs(out[i]));
    if (i > 0) largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
  }
  EXPECT_GT(loudest, 0.02f) << "the tune plays";
  EXPECT_LE(loudest, 0.5f * brindle::render::kMusicPeak + 1e-4f) << "at the music volume, under the effects";
  EXPECT_LT(largestStep, 0.05f) << "it fades in without a click";
  // 50 ms of glide after the switch, then nothing.
  EXPECT_TRUE(SilentBetween(out, off + 48000 / 10 + 2 * kBuffer, out.size())) << "switched off, it falls silent";
}

}  // namespace
