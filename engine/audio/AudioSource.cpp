/*
 * Counts every request first, then passes only enabled, active, named sources to PlayClip.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"

namespace engine {

bool AudioSource::Play() {
  ++requests_;
  if (!IsActiveAndEnabled() || clip.empty()) return false;
  return audio::PlayClip(clip, volume);
}

}  // namespace engine
