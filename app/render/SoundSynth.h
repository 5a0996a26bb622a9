#pragma once
// SoundSynth: the game's sounds, made from a few sine partials at start
// instead of shipped as files. Pure functions of the sample rate, so a test
// can check their length, loudness and that they fade out cleanly.
//
// Click ("点击"): a short bright blip that rises in pitch, about 70 ms.
// Merge ("合成"): a soft three-note chime going up, about 0.45 s.
// Button: a low, soft wooden tap, about 60 ms.
// Coin: two quick high notes (a coin landing in the counter), about 0.16 s.
// Serve: a two-note door-bell "ding-dong" going up, about 0.4 s.
// Win: a four-note major fanfare with a held top note, about 1.1 s.
// Lose: three falling minor notes, soft and low, about 0.9 s.
// Joker: a rising whoosh with a sparkle on top, about 0.35 s.
// Purchase: a short rattle and a bright two-bell "ka-ching", about 0.45 s.
// Music: a quiet 8-bar loop (pad chords, plucked melody, soft bass) whose
// last sample leads into its first, so it loops without a seam.
// Each effect peaks at most at kEffectPeak, so a few overlapping ones stay
// clear of the mixer's ceiling; the tune peaks lower still.
// Samples are mono floats in [-1, 1]; a rate below 8000 Hz is raised to 8000.
#include <vector>

namespace brindle::render {

inline constexpr float kEffectPeak = 0.5f;
inline constexpr float kMusicPeak = 0.35f;

std::vector<float> SynthesizeClick(int sampleRate);
std::vector<float> SynthesizeMerge(int sampleRate);
std::vector<float> SynthesizeButton(int sampleRate);
std::vector<float> SynthesizeCoin(int sampleRate);
std::vector<float> SynthesizeServe(int sampleRate);
std::vector<float> SynthesizeWin(int sampleRate);
std::vector<float> SynthesizeLose(int sampleRate);
std::vector<float> SynthesizeJoker(int sampleRate);
std::vector<float> SynthesizePurchase(int sampleRate);
std::vector<float> SynthesizeMusic(int sampleRate);

}  // namespace brindle::render
