#include "app/render/SoundDevice.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>

#include "app/render/SoundSynth.h"

namespace brindle::render {

SoundDevice::~SoundDevice() { Close(); }

bool SoundDevice::Open(std::string* error) {
  if (device_ != 0) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 10 ms: a tap is heard at once
  want.callback = &SoundDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  clips_["点击"] = SynthesizeClick(rate_);
  clips_["合成"] = SynthesizeMerge(rate_);
  clips_["click"] = clips_["点击"];
  clips_["merge"] = clips_["合成"];
  voices_.reserve(kMaxVoices);
  device_ = id;
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void SoundDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_.clear();
}

void SoundDevice::Play(const std::string& clip, float volume) {
  if (device_ == 0) return;
  auto it = clips_.find(clip);
  if (it == clips_.end() || !(volume > 0.0f)) return;
  SDL_LockAudioDevice(device_);
  if (voices_.size() >= static_cast<size_t>(kMaxVoices)) voices_.erase(voices_.begin());
  voices_.push_back({&it->second, 0, std::min(volume, 1.0f)});
  SDL_UnlockAudioDevice(device_);
  ++plays_;
}

void SoundDevice::Callback(void* self, unsigned char* stream, int bytes) {
  static_cast<SoundDevice*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SoundDevice::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    size_t n = std::min(static_cast<size_t>(frames), s.size() - v.position);
    for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * v.volume;
    v.position += n;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.samples->size(); }),
                voices_.end());
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace brindle::render
