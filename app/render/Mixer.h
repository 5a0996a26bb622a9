#pragma once
// Mixer: adds the playing voices of the game's sounds into one mono buffer,
// with no SDL in it, so tests can mix and measure. SoundDevice owns one and
// calls Mix from SDL's audio thread under the device lock.
//
// Limits, so that many plays at once stay one sound and never clip:
// - a play of a clip whose newest voice started less than kJoinSeconds ago
//   joins that voice (its volume becomes the louder of the two) instead of
//   adding one: the three items of a merge, which each ask for the chime in
//   the same frame, sound one chime;
// - at most kMaxVoicesPerClip voices of one clip and kMaxVoices in all; a
//   further play replaces the oldest voice of that clip, else the oldest;
// - the sum goes through a soft limiter: unchanged up to kLimiterKnee, then
//   bent smoothly towards, and never reaching, full scale.
// Unknown clips and plays at volume 0 (or NaN) are ignored.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace brindle::render {

class Mixer {
 public:
  static constexpr int kMaxVoices = 16;
  static constexpr int kMaxVoicesPerClip = 3;
  static constexpr float kJoinSeconds = 0.05f;
  static constexpr float kLimiterKnee = 0.6f;

  explicit Mixer(int sampleRate = 48000);

  /// Adds or replaces the samples (mono, -1..1) of `name`. Not while mixing.
  void AddClip(const std::string& name, std::vector<float> samples);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  /// Starts (or joins, see above) a voice of `clip` at `volume`, clamped to 0..1. False when ignored.
  bool Play(const std::string& clip, float volume);
  /// Writes the next `frames` samples into `out` (overwriting it) and advances every voice.
  void Mix(float* out, int frames);
  /// As Mix, but adds the voices to what `out` holds (a bed such as the music), then limits the sum.
  void MixOver(float* out, int frames);
  /// Drops every voice.
  void Stop() { voices_.clear(); }

  size_t VoiceCount() const { return voices_.size(); }
  size_t VoiceCount(const std::string& clip) const;

  /// The limiter's curve: odd, monotonic, identity up to the knee, |result| < 1.
  static float SoftLimit(float x);

 private:
  struct Voice {
    const std::string* clip = nullptr;
    const std::vector<float>* samples = nullptr;
    size_t position = 0;
    float volume = 1.0f;
  };

  int rate_;
  std::map<std::string, std::vector<float>> clips_;
  std::vector<Voice> voices_;  // oldest first
};

}  // namespace brindle::render
