#include "app/render/SoundDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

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
  mixer_.AddClip("button", SynthesizeButton(rate_));
  mixer_.AddClip("coin", SynthesizeCoin(rate_));
  mixer_.AddClip("serve", SynthesizeServe(rate_));
  mixer_.AddClip("win", SynthesizeWin(rate_));
  mixer_.AddClip("lose", SynthesizeLose(rate_));
  mixer_.AddClip("joker", SynthesizeJoker(rate_));
  mixer_.AddClip("purchase", SynthesizePurchase(rate_));
  device_ = id;
  SDL_PauseAudioDevice(id, 0);
  // The tune takes tens of milliseconds to make: on a thread of its own, so the
  // first frame does not wait for it; it starts once it is there. Where there
  // are no threads (a browser build without them) it is made here instead.
  auto makeTune = [this, rate = rate_] {
    std::vector<float> tune = SynthesizeMusic(rate);
    SDL_LockAudioDevice(device_);
    music_ = std::move(tune);
    musicPosition_ = 0;
    SDL_UnlockAudioDevice(device_);
  };
  try {
    musicMaker_ = std::thread(makeTune);
  } catch (const std::system_error&) {
    makeTune();
  }
  return true;
}

void SoundDevice::Close() {
  if (musicMaker_.joinable()) musicMaker_.join();
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.Stop();
  music_.clear();
  musicPosition_ = 0;
  musicGain_ = 0.0f;
}

bool SoundDevice::MusicReady() const {
  if (device_ == 0) return false;
  SDL_LockAudioDevice(device_);
  const bool ready = !music_.empty();
  SDL_UnlockAudioDevice(device_);
  return ready;
}

void SoundDevice::SetMusicVolume(float volume) {
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (device_ == 0) {
    musicTarget_ = v;
    return;
  }
  SDL_LockAudioDevice(device_);
  musicTarget_ = v;
  SDL_UnlockAudioDevice(device_);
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

void SoundDevice::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
  MixMusic(out, frames);
  // The sounds go over the tune, and the limiter keeps the sum of both from clipping.
  mixer_.MixOver(out, frames);
}

void SoundDevice::MixMusic(float* out, int frames) {
  if (music_.empty()) return;
  // The gain glides to its target over about 50 ms: a toggle never clicks, and
  // the tune keeps its place while silent, so it comes back where it was.
  const float step = 1.0f / (0.05f * static_cast<float>(rate_));
  for (int i = 0; i < frames; ++i) {
    if (musicGain_ < musicTarget_) musicGain_ = std::min(musicTarget_, musicGain_ + step);
    else if (musicGain_ > musicTarget_) musicGain_ = std::max(musicTarget_, musicGain_ - step);
    out[i] += music_[musicPosition_] * musicGain_;
    if (++musicPosition_ >= music_.size()) musicPosition_ = 0;
  }
}

}  // namespace brindle::render
