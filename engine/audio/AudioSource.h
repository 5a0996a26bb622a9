#pragma once
// AudioSource: a sound a scene object can play, by clip name. The game looks
// up a source by its object's name and calls Play(); the sound goes to the
// installed backend (Audio.h) at `volume` × master volume, unless muted.
//
// A source that is disabled or on an inactive object does not play (Play()
// returns false). An empty clip name plays nothing. Every call of Play() is
// counted in PlayRequests(), muted or not, so tests can see what was asked.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioSource() = default;
  /// A copy keeps clip and volume; its request count starts at 0.
  AudioSource(const AudioSource& other) : Component(other), clip(other.clip), volume(other.volume) {}

  /// Name of the sound; the backend maps it to a sample.
  std::string clip;
  /// 0..1; values outside are clamped when playing.
  float volume = 1.0f;

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("clip", clip);
    v("volume", volume, 0.0f, 1.0f);
  }

  /// Starts one playback. True when it reached the backend.
  bool Play();
  /// Calls of Play() on this source since its creation.
  int PlayRequests() const { return requests_; }

 private:
  int requests_ = 0;
};

}  // namespace engine
