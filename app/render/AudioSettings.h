#pragma once
// AudioSettings: the player's volume and mute, kept between runs in a small
// JSON file in the data directory ({"volume":0.8,"muted":false}). The file is
// the game's settings file: other members (the "language", see
// app/Language.h) are kept as they are when it is saved.
//
// Load never fails hard: a missing file gives the defaults; an unreadable or
// malformed file, or a member of the wrong type, keeps the default for what
// is wrong and writes one log line naming the file. Save replaces the file
// atomically (a reader sees the old or the new file, never half of one).
#include <filesystem>
#include <string>

namespace brindle::render {

struct AudioSettings {
  float volume = 1.0f;  // 0..1
  bool muted = false;

  static constexpr const char* kFileName = "audio.json";

  static AudioSettings Load(const std::filesystem::path& file);
  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
};

}  // namespace brindle::render
