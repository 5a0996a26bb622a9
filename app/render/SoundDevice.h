#pragma once
// SoundDevice: plays the game's sounds through SDL2's audio device. It is an
// engine::audio::AudioBackend: install it with audio::SetBackend and every
// AudioSource::Play reaches it (volume and mute are applied by engine audio
// before Play is called).
//
// Open() synthesises the clips ("点击" click, "合成" merge; "click" and
// "merge" are the same sounds; "button", "coin", "serve", "win", "lose",
// "joker", "purchase" for the game's feedback) and the background tune, and
// opens the default output. The tune loops under the sounds at its own
// volume (SetMusicVolume, 0 by default: silent until asked), apart from the
// engine's master volume and mute, which are the sound effects'. Without an audio
// device it stays closed and Play does nothing, so the game runs silent. Play
// is called on the main thread; mixing runs on SDL's audio thread, and the
// two share only the Mixer and the tune, under SDL's device lock. The Mixer
// keeps the limits: plays of one clip in the same instant are one voice,
// voices per clip and in all are capped, and a soft limiter keeps the sum of
// the sounds and the tune from clipping. Unknown clips are ignored.
#include <string>
#include <thread>
#include <vector>

#include "app/render/Mixer.h"
#include "engine/audio/AudioBackend.h"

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
  /// The background tune's volume, 0..1 (0: silent); changes glide over ~50 ms.
  void SetMusicVolume(float volume);
  float MusicVolume() const { return musicTarget_; }
  /// True once the tune has been made (it is made on a thread after Open).
  bool MusicReady() const;
  /// Plays since Open (tests and the debug overlay).
  int PlayCount() const { return plays_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);
  void Mix(float* out, int frames);
  void MixMusic(float* out, int frames);

  unsigned int device_ = 0;
  int rate_ = 48000;
  Mixer mixer_;
  int plays_ = 0;
  std::vector<float> music_;  // under the device lock; filled by musicMaker_
  std::thread musicMaker_;
  size_t musicPosition_ = 0;
  float musicGain_ = 0.0f;    // audio thread
  float musicTarget_ = 0.0f;  // under the device lock
};

}  // namespace brindle::render
