#pragma once
// Audio: the process-wide sound settings and the installed backend.
//
// There is always a backend: SetBackend(nullptr) and Reset() install a fresh
// CountingAudioBackend. The master volume (clamped to 0..1) multiplies every
// play; while muted nothing reaches the backend at all. These settings are
// process state, not scene state: a scene load keeps them. The window front end
// restores them from its settings file at start-up; tests call Reset() first.
// Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class CountingAudioBackend;

void SetBackend(std::shared_ptr<AudioBackend> backend);
AudioBackend& GetBackend();
/// The installed backend if it is the counting one, else nullptr.
CountingAudioBackend* GetCountingBackend();

/// Master volume, clamped to 0..1 (NaN reads as 0). Default 1.
void SetMasterVolume(float volume);
float MasterVolume();

/// Mute on or off. Default off.
void SetMuted(bool muted);
bool IsMuted();

/// Plays `clip` at `volume` × master volume, unless muted. Volume is clamped to 0..1.
/// Returns true when the play reached the backend.
bool PlayClip(const std::string& clip, float volume);

/// Back to the defaults: a fresh counting backend, volume 1, not muted.
void Reset();

}  // namespace engine::audio
