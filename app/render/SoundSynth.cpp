#include "app/render/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace brindle::render {
namespace {

constexpr double kTau = 6.283185307179586;

// A struck tone: quick attack, exponential decay, a quieter octave on top.
void AddBell(std::vector<float>& out, int rate, double start, double length, double freq, double gain,
             double decay) {
  size_t first = static_cast<size_t>(start * rate);
  size_t count = static_cast<size_t>(length * rate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double attack = std::min(1.0, t / 0.004);
    double env = attack * std::exp(-t * decay);
    // Fade the last 10 ms to exactly zero so the tone never ends on a click.
    double tail = std::min(1.0, (length - t) / 0.010);
    double v = std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * 2.0 * freq * t);
    out[first + i] += static_cast<float>(gain * env * std::max(0.0, tail) * v);
  }
}

}  // namespace

std::vector<float> SynthesizeClick(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 0.07;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double freq = 900.0 + 700.0 * (t / length);  // a small upward chirp reads as "picked"
    phase += kTau * freq / rate;
    double env = std::min(1.0, t / 0.003) * std::exp(-t * 55.0) * std::min(1.0, (length - t) / 0.008);
    out[i] = static_cast<float>(0.5 * env * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)));
  }
  return out;
}

std::vector<float> SynthesizeMerge(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 0.45;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  // C6, E6, G6: a bright major arpeggio.
  const double notes[] = {1046.5, 1318.5, 1568.0};
  for (int k = 0; k < 3; ++k) {
    double start = 0.06 * k;
    AddBell(out, rate, start, length - start, notes[k], 0.28, 9.0);
  }
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
  return out;
}

}  // namespace brindle::render
