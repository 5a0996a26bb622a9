/*
 * Keeps one process-wide State behind GetState, which the functions here read and write. PlayClip
 * checks mute first, then scales the volume and passes the clip to the installed backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/CountingAudioBackend.h"

namespace engine::audio {

namespace {

struct State {
  std::shared_ptr<AudioBackend> backend = std::make_shared<CountingAudioBackend>();
  float masterVolume = 1.0f;
  bool muted = false;
};

State& GetState() {
  static State state;
  return state;
}

// NaN needs its own test: std::clamp's comparisons are all false for it, so it would come back
// unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void SetBackend(std::shared_ptr<AudioBackend> backend) {
  GetState().backend = backend ? std::move(backend) : std::make_shared<CountingAudioBackend>();
}

AudioBackend& GetBackend() { return *GetState().backend; }

CountingAudioBackend* GetCountingBackend() { return dynamic_cast<CountingAudioBackend*>(GetState().backend.get()); }

void SetMasterVolume(float volume) { GetState().masterVolume = Clamp01(volume); }

float MasterVolume() { return GetState().masterVolume; }

void SetMuted(bool muted) { GetState().muted = muted; }

bool IsMuted() { return GetState().muted; }

bool PlayClip(const std::string& clip, float volume) {
  State& s = GetState();
  if (s.muted) return false;
  // Hold a reference: a backend's Play may install another backend.
  std::shared_ptr<AudioBackend> backend = s.backend;
  // A volume of 0.5 under a master volume of 0.5 reaches the backend as 0.25.
  backend->Play(clip, Clamp01(volume) * s.masterVolume);
  return true;
}

// Also releases this module's reference to the previous backend.
void Reset() { GetState() = State{}; }

}  // namespace engine::audio
