#pragma once
// CountingAudioBackend: the default audio backend. It makes no sound and
// records each play per clip name, so headless runs and tests can check which
// sounds the game asked for. Counts live until Clear() or until it is replaced.
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class CountingAudioBackend final : public AudioBackend {
 public:
  void Play(const std::string& clip, float volume) override;

  /// Plays of `clip` so far.
  int PlayCount(std::string_view clip) const;
  /// Plays of every clip so far.
  int TotalPlays() const { return total_; }
  /// Volume of the latest play (0 before any).
  float LastVolume() const { return lastVolume_; }
  /// Clip of the latest play ("" before any).
  const std::string& LastClip() const { return lastClip_; }
  void Clear();

 private:
  std::map<std::string, int, std::less<>> counts_;
  int total_ = 0;
  float lastVolume_ = 0.0f;
  std::string lastClip_;
};

}  // namespace engine::audio
