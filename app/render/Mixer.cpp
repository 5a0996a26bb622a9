#include "app/render/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brindle::render {

Mixer::Mixer(int sampleRate) : rate_(std::max(sampleRate, 1)) { voices_.reserve(kMaxVoices); }

void Mixer::AddClip(const std::string& name, std::vector<float> samples) {
  // Voices point into the map: drop those of a clip being replaced.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return *v.clip == name; }),
                voices_.end());
  clips_[name] = std::move(samples);
}

size_t Mixer::VoiceCount(const std::string& clip) const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return *v.clip == clip; }));
}

bool Mixer::Play(const std::string& clip, float volume) {
  auto it = clips_.find(clip);
  if (it == clips_.end() || it->second.empty() || !(volume > 0.0f)) return false;
  volume = std::min(volume, 1.0f);
  const size_t joinSamples = static_cast<size_t>(kJoinSeconds * static_cast<float>(rate_));
  // The newest voice of this clip, if it has only just begun, takes the play.
  for (auto v = voices_.rbegin(); v != voices_.rend(); ++v) {
    if (*v->clip != clip) continue;
    if (v->position < joinSamples) {
      v->volume = std::max(v->volume, volume);
      return true;
    }
    break;
  }
  if (VoiceCount(clip) >= static_cast<size_t>(kMaxVoicesPerClip)) {
    voices_.erase(std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return *v.clip == clip; }));
  } else if (voices_.size() >= static_cast<size_t>(kMaxVoices)) {
    voices_.erase(voices_.begin());
  }
  voices_.push_back({&it->first, &it->second, 0, volume});
  return true;
}

float Mixer::SoftLimit(float x) {
  if (std::isnan(x)) return 0.0f;
  const float a = std::fabs(x);
  if (a <= kLimiterKnee) return x;
  const float room = 1.0f - kLimiterKnee;
  // tanh has slope 1 at 0, so the curve leaves the knee without a kink; the
  // cap keeps float rounding from landing on full scale.
  const float bent = std::min(kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room), 0.9999f);
  return x < 0.0f ? -bent : bent;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
  MixOver(out, frames);
}

void Mixer::MixOver(float* out, int frames) {
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const size_t n = std::min(static_cast<size_t>(frames), s.size() - v.position);
    for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * v.volume;
    v.position += n;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.samples->size(); }),
                voices_.end());
  for (int i = 0; i < frames; ++i) out[i] = SoftLimit(out[i]);
}

}  // namespace brindle::render
