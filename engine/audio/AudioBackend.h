#pragma once
// AudioBackend: where sounds go. The window front end installs one that mixes
// through the audio device; headless runs and tests keep the default
// CountingAudioBackend, which plays nothing and counts. Install with
// audio::SetBackend (Audio.h). Play is called on the main thread with the
// volume already multiplied by the master volume (0..1); an unknown clip is the
// backend's to ignore, it must never throw.
#include <string>

namespace engine::audio {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts one playback of `clip` at `volume` (0..1) and returns at once.
  virtual void Play(const std::string& clip, float volume) = 0;
};

}  // namespace engine::audio
