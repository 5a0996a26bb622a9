/*
 * Records plays by clip; a new clip's count starts at 0 through operator[], while PlayCount uses
 * find and adds no entry.
 */
#include "engine/audio/CountingAudioBackend.h"

namespace engine::audio {

void CountingAudioBackend::Play(const std::string& clip, float volume) {
  ++counts_[clip];
  ++total_;
  lastVolume_ = volume;
  lastClip_ = clip;
}

int CountingAudioBackend::PlayCount(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it != counts_.end() ? it->second : 0;
}

void CountingAudioBackend::Clear() {
  counts_.clear();
  total_ = 0;
  lastVolume_ = 0.0f;
  lastClip_.clear();
}

}  // namespace engine::audio
