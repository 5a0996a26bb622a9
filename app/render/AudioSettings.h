#pragma once
// AudioSettings: the player's settings, kept between runs in a small JSON
// file in the data directory:
//   {"volume":0.8,"musicVolume":0.5,"muted":false,"sound":true,"music":true,
//    "haptics":true,"colourBlind":false}
// `volume` is the sound effects' volume and `muted` silences everything (the
// M key); `sound` and `music` are the settings panel's switches for the
// effects and the background tune; `haptics` allows vibration where the
// platform has it; `colourBlind` turns on the colour-blind-safe palette.
// The file is the game's settings file: other members (the "language", see
// app/program/Language.h) are kept as they are when it is saved.
//
// Load never fails hard: a missing file gives the defaults; an unreadable or
// malformed file, or a member of the wrong type, keeps the default for what
// is wrong and writes one log line naming the file and the member. Members it
// does not know are ignored. Save replaces the file atomically (a reader sees
// the old or the new file, never half of one).
#include <filesystem>
#include <string>

namespace brindle::render {

struct AudioSettings {
  float volume = 1.0f;       // sound effects, 0..1
  float musicVolume = 0.5f;  // background tune, 0..1
  bool muted = false;
  bool sound = true;
  bool music = true;
  bool haptics = true;
  bool colourBlind = false;

  static constexpr const char* kFileName = "audio.json";

  /// What the effects and the tune play at once mute and the switches are applied.
  float EffectiveSoundVolume() const { return muted || !sound ? 0.0f : volume; }
  float EffectiveMusicVolume() const { return muted || !music ? 0.0f : musicVolume; }

  static AudioSettings Load(const std::filesystem::path& file);
  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
};

}  // namespace brindle::render
