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
  mixer_ = Mixer(rate_);
  mixer_.AddClip("点击", SynthesizeClick(rate_));
  mixer_.AddClip("合成", SynthesizeMerge(rate_));
  mixer_.AddClip("click", SynthesizeClick(rate_));
  mixer_.AddClip("merge", SynthesizeMerge(rate_));
  device_ = id;
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void SoundDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.Stop();
}

void SoundDevice::Play(const std::string& clip, float volume) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  const bool played = mixer_.Play(clip, volume);
  SDL_UnlockAudioDevice(device_);
  if (played) ++plays_;
}

void SoundDevice::Callback(void* self, unsigned char* stream, int bytes) {
  static_cast<SoundDevice*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SoundDevice::Mix(float* out, int frames) { mixer_.Mix(out, frames); }

}  // namespace brindle::render
