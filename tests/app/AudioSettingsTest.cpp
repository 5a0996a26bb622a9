// brindle::render::AudioSettings: the volume and mute file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/render/AudioSettings.h"
#include "engine/core/Log.h"

using brindle::render::AudioSettings;

namespace {

// Gives each test an empty directory and an empty log. The settings file itself is not created, so
// a test that writes nothing sees it as missing.
class AudioSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // The log outlives a single test, and lines left by an earlier one would fail the checks that
    // it is empty.
    engine::Log::ClearMemory();
    dir_ = std::filesystem::temp_directory_path() /
           ("brindle-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same name can come up again in another run, and a run that stopped before TearDown would
    // have left its files behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / AudioSettings::kFileName;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it. Opening truncates, so each call replaces the previous content.
  void Write(const std::string& text) { std::ofstream(file_) << text; }
  std::filesystem::path dir_, file_;
};

}  // namespace

TEST_F(AudioSettingsTest, MissingFileGivesDefaultsQuietly) {
  AudioSettings s = AudioSettings::Load(file_);
  EXPECT_FLOAT_EQ(s.volume, 1.0f);
  EXPECT_FALSE(s.muted);
  // A missing file is no fault to report, unlike the unreadable contents tested further down.
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(AudioSettingsTest, RoundTrips) {
  AudioSettings s;
  // Both values differ from the defaults, 1.0 and false, so a Load that ignored the file would
  // fail.
  s.volume = 0.25f;
  s.muted = true;
  std::string error;
  ASSERT_TRUE(s.Save(file_, &error)) << error;
  AudioSettings back = AudioSettings::Load(file_);
  EXPECT_FLOAT_EQ(back.volume, 0.25f);
  EXPECT_TRUE(back.muted);
}

TEST_F(AudioSettingsTest, EverySettingRoundTripsAndAnOldFileKeepsTheNewDefaults) {
  AudioSettings s;
  s.volume = 0.3f;
  s.musicVolume = 0.7f;
  // Left unmuted with the volume above zero, so the silent effective volumes checked below can
  // come only from the sound and music switches.
  s.muted = false;
  s.sound = false;
  s.music = false;
  s.haptics = false;
  s.colourBlind = true;
  std::string error;
  ASSERT_TRUE(s.Save(file_, &error)) << error;
  AudioSettings back = AudioSettings::Load(file_);
  EXPECT_FLOAT_EQ(back.volume, 0.3f);
  EXPECT_FLOAT_EQ(back.musicVolume, 0.7f);
  EXPECT_FALSE(back.sound);
  EXPECT_FALSE(back.music);
  EXPECT_FALSE(back.haptics);
  EXPECT_TRUE(back.colourBlind);
  EXPECT_FLOAT_EQ(back.EffectiveSoundVolume(), 0.0f) << "sound switched off";
  EXPECT_FLOAT_EQ(back.EffectiveMusicVolume(), 0.0f) << "music switched off";

  // A file from before the music and panel settings: what it has is kept, the rest is default.
  Write(R"({"volume":0.4,"muted":true})");
  AudioSettings old = AudioSettings::Load(file_);
  EXPECT_FLOAT_EQ(old.volume, 0.4f);
  EXPECT_TRUE(old.muted);
  // Compared with a default-constructed object, not a literal, so the test still holds if the
  // default changes.
  EXPECT_FLOAT_EQ(old.musicVolume, AudioSettings{}.musicVolume);
  EXPECT_TRUE(old.sound && old.music && old.haptics && !old.colourBlind);
  EXPECT_FLOAT_EQ(old.EffectiveSoundVolume(), 0.0f) << "mute silences the effects";
  EXPECT_FLOAT_EQ(old.EffectiveMusicVolume(), 0.0f) << "and the tune";
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(AudioSettingsTest, BadContentKeepsDefaultsAndSaysWhy) {
  struct Case {
    const char* text;
    float volume;
    bool muted;
    // Text the log has to contain; null means the log has to stay empty.
    const char* complaint;
  };
  // A bad member costs only itself: with "loud" as the volume, that stays 1.0 while the muted flag
  // beside it is still read. Numbers out of range go quietly to the nearer end, 7 to 1 and -2 to
  // 0. The row with three bad members checks the complaint for the first only.
  const Case cases[] = {
      {"garbage{", 1.0f, false, "not a JSON object"},
      {"[1,2]", 1.0f, false, "not a JSON object"},
      {R"({"volume":"loud","muted":true})", 1.0f, true, "volume"},
      {R"({"volume":0.5,"muted":1})", 0.5f, false, "muted"},
      {R"({"volume":7})", 1.0f, false, nullptr},  // clamped, not an error
      {R"({"volume":-2})", 0.0f, false, nullptr},
      {R"({"volume":0.5,"musicVolume":null,"haptics":"no","colourBlind":0})", 0.5f, false, "musicVolume"},
      {R"({"future":{"x":1}})", 1.0f, false, nullptr},  // a member this version does not know
  };
  for (const Case& c : cases) {
    // Without this, a complaint from an earlier row could satisfy Contains or break the check for
    // an empty log.
    engine::Log::ClearMemory();
    Write(c.text);
    AudioSettings s = AudioSettings::Load(file_);
    EXPECT_FLOAT_EQ(s.volume, c.volume) << c.text;
    EXPECT_EQ(s.muted, c.muted) << c.text;
    if (c.complaint) {
      EXPECT_TRUE(engine::Log::Contains(c.complaint)) << c.text;
      EXPECT_TRUE(engine::Log::Contains(file_.string())) << "the message names the file";
      // No row with a complaint holds a valid value for these three members, so defaults are
      // expected in each.
      AudioSettings defaults;
      EXPECT_EQ(s.haptics, defaults.haptics) << c.text << ": a bad member keeps its default";
      EXPECT_EQ(s.colourBlind, defaults.colourBlind) << c.text;
      EXPECT_FLOAT_EQ(s.musicVolume, defaults.musicVolume) << c.text;
    } else {
      EXPECT_TRUE(engine::Log::Lines().empty()) << c.text;
    }
  }
}

TEST_F(AudioSettingsTest, SaveIntoMissingDirectoryFails) {
  AudioSettings s;
  std::string error;
  // SetUp made only dir_, so the parents of this path do not exist. Save has to report that
  // through its result and the error text, not create them.
  EXPECT_FALSE(s.Save(dir_ / "no" / "such" / "dir" / "audio.json", &error));
  EXPECT_FALSE(error.empty());
}
