#pragma once
// SoundSynth: the game's two sounds, made from a few sine partials at start
// instead of shipped as files. Pure functions of the sample rate, so a test
// can check their length, loudness and that they fade out cleanly.
//
// Click ("点击"): a short bright blip that rises in pitch, about 70 ms.
// Merge ("合成"): a soft three-note chime going up, about 0.45 s.
// Samples are mono floats in [-1, 1]; a rate below 8000 Hz is raised to 8000.
#include <vector>

namespace brindle::render {

std::vector<float> SynthesizeClick(int sampleRate);
std::vector<float> SynthesizeMerge(int sampleRate);

}  // namespace brindle::render
