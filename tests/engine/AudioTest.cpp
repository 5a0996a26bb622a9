// Audio: backends, master volume, mute and AudioSource.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/CountingAudioBackend.h"
#include "EngineFixture.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Plays requested through an AudioSource or PlayClip are checked by what reaches the installed
// backend. The default backend counts plays per clip; this one also keeps the volume of each play,
// for the test that needs it. Backend, master volume and mute are shared by all sources, so the
// fixture resets them around each test. MakeSource puts each source on its own object in the
// active scene.
struct RecordingBackend : audio::AudioBackend {
  std::vector<std::pair<std::string, float>> plays;
  void Play(const std::string& clip, float volume) override { plays.emplace_back(clip, volume); }
};

class AudioTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    // Settings left by an earlier test must be gone before the engine is set up; TearDown resets
    // again once the engine is down, so nothing leaks into later tests.
    audio::Reset();
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    audio::Reset();
  }
  AudioSource& MakeSource(const std::string& name, const std::string& clip) {
    AudioSource& s = engine->ActiveScene().CreateObject(name).AddComponent<AudioSource>();
    s.clip = clip;
    return s;
  }
};

TEST_F(AudioTest, DefaultBackendCountsPlaysPerClip) {
  audio::CountingAudioBackend* counter = audio::GetCountingBackend();
  ASSERT_NE(counter, nullptr);
  AudioSource& click = MakeSource("点击", "click");
  AudioSource& merge = MakeSource("合成", "merge");
  EXPECT_TRUE(click.Play());
  EXPECT_TRUE(click.Play());
  EXPECT_TRUE(merge.Play());
  EXPECT_EQ(counter->PlayCount("click"), 2);
  EXPECT_EQ(counter->PlayCount("merge"), 1);
  // Asking for a clip that was never played gives 0 and is no error.
  EXPECT_EQ(counter->PlayCount("missing"), 0);
  EXPECT_EQ(counter->TotalPlays(), 3);
  EXPECT_EQ(counter->LastClip(), "merge");
}

TEST_F(AudioTest, MuteKeepsEveryPlayFromTheBackend) {
  audio::CountingAudioBackend* counter = audio::GetCountingBackend();
  AudioSource& click = MakeSource("点击", "click");
  audio::SetMuted(true);
  EXPECT_TRUE(audio::IsMuted());
  EXPECT_FALSE(click.Play());
  EXPECT_FALSE(audio::PlayClip("click", 1.0f));
  EXPECT_EQ(counter->PlayCount("click"), 0);
  // A muted Play returns false but still counts as a request on the source. After unmuting, the
  // source shows 2 requests and the backend 1 play. PlayClip goes past the source, so it adds no
  // request.
  EXPECT_EQ(click.PlayRequests(), 1);
  audio::SetMuted(false);
  EXPECT_TRUE(click.Play());
  EXPECT_EQ(counter->PlayCount("click"), 1);
  EXPECT_EQ(click.PlayRequests(), 2);
}

TEST_F(AudioTest, VolumeIsSourceTimesMasterClamped) {
  auto backend = std::make_shared<RecordingBackend>();
  // The test keeps its own shared pointer to read the plays after handing the backend over.
  audio::SetBackend(backend);
  // The lookup gives null while a backend of another type is installed.
  EXPECT_EQ(audio::GetCountingBackend(), nullptr);
  AudioSource& s = MakeSource("点击", "click");
  struct Case { float source; float master; float expected; };
  // Source and master are each clamped to 0..1 before they are multiplied. For 2.0 and 0.8 that
  // gives 1.0 x 0.8 = 0.8; clamping only the product 1.6 would give 1.0.
  const Case cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.25f}, {2.0f, 0.8f, 0.8f},
                        {-1.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, {0.5f, -2.0f, 0.0f}};
  for (const Case& c : cases) {
    s.volume = c.source;
    audio::SetMasterVolume(c.master);
    // A volume of 0 is still a play: it returns true and reaches the backend, unlike a muted one.
    ASSERT_TRUE(s.Play());
    EXPECT_FLOAT_EQ(backend->plays.back().second, c.expected) << c.source << " x " << c.master;
    EXPECT_EQ(backend->plays.back().first, "click");
  }
  EXPECT_EQ(backend->plays.size(), std::size(cases));
}

TEST_F(AudioTest, InactiveDisabledOrEmptySourcesDoNotPlay) {
  audio::CountingAudioBackend* counter = audio::GetCountingBackend();
  AudioSource& hidden = MakeSource("hidden", "a");
  // Each source fails for one reason alone: an inactive object, a disabled component or an empty
  // clip name.
  hidden.Owner().SetActive(false);
  AudioSource& off = MakeSource("off", "b");
  off.SetEnabled(false);
  AudioSource& empty = MakeSource("empty", "");
  EXPECT_FALSE(hidden.Play());
  EXPECT_FALSE(off.Play());
  EXPECT_FALSE(empty.Play());
  EXPECT_EQ(counter->TotalPlays(), 0);
}

TEST_F(AudioTest, NullBackendAndResetRestoreACountingOne) {
  audio::SetBackend(std::make_shared<RecordingBackend>());
  // Setting null does not leave audio without a backend; a counting one takes over.
  audio::SetBackend(nullptr);
  ASSERT_NE(audio::GetCountingBackend(), nullptr);
  audio::SetMasterVolume(0.3f);
  audio::SetMuted(true);
  audio::Reset();
  EXPECT_EQ(audio::MasterVolume(), 1.0f);
  EXPECT_FALSE(audio::IsMuted());
  ASSERT_NE(audio::GetCountingBackend(), nullptr);
  EXPECT_EQ(audio::GetCountingBackend()->TotalPlays(), 0);
}

TEST_F(AudioTest, CopiedSourceKeepsClipButStartsUncounted) {
  AudioSource& s = MakeSource("点击", "click");
  s.volume = 0.4f;
  s.Play();
  AudioSource copy(s);
  EXPECT_EQ(copy.clip, "click");
  EXPECT_EQ(copy.volume, 0.4f);
  // The original has one request by now, and the copy must not inherit it.
  EXPECT_EQ(copy.PlayRequests(), 0);
}

}  // namespace
