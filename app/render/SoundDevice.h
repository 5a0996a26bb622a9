#pragma once
// SoundDevice: plays the game's sounds through SDL2's audio device. It is an
// engine::audio::AudioBackend: install it with audio::SetBackend and every
// AudioSource::Play reaches it (volume and mute are applied by engine audio
// before Play is called).
//
// Open() synthesises the clips ("点击" click, "合成" merge; "click" and
// "merge" are the same sounds) and opens the default output. Without an audio
// device it stays closed and Play does nothing, so the game runs silent. Play
// is called on the main thread; mixing runs on SDL's audio thread, and the
// two share only the Mixer, under SDL's device lock. The Mixer keeps the
// limits: plays of one clip in the same instant are one voice, voices per
// clip and in all are capped, and a soft limiter keeps the sum from
// clipping. Unknown clips are ignored.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

#include "app/render/Mixer.h"

namespace brindle::render {

class SoundDevice final : public engine::audio::AudioBackend {
 public:
  static constexpr int kMaxVoices = Mixer::kMaxVoices;

  SoundDevice() = default;
  ~SoundDevice() override;
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  /// Opens the output; false (and `error`) when there is none.
  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return device_ != 0; }

  void Play(const std::string& clip, float volume) override;
  /// Plays since Open (tests and the debug overlay).
  int PlayCount() const { return plays_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);
  void Mix(float* out, int frames);

  unsigned int device_ = 0;
  int rate_ = 48000;
  Mixer mixer_;
  int plays_ = 0;
};

}  // namespace brindle::render
