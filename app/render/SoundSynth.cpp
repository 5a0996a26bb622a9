#include "app/render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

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


// A plucked or blown note: `attack` seconds up, exponential decay, the
// partials' weights in `harmonics` (1st, 2nd, 3rd...), and the last 15 ms
// faded to zero so no note ends on a click.
void AddNote(std::vector<float>& out, int rate, double start, double length, double freq, double gain,
             double decay, std::initializer_list<double> harmonics, double attack = 0.005) {
  size_t first = static_cast<size_t>(start * rate);
  size_t count = static_cast<size_t>(length * rate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double env = std::min(1.0, t / attack) * std::exp(-t * decay) * std::clamp((length - t) / 0.015, 0.0, 1.0);
    double v = 0.0;
    int k = 1;
    for (double h : harmonics) v += h * std::sin(kTau * freq * k++ * t);
    out[first + i] += static_cast<float>(gain * env * v);
  }
}

// A small deterministic noise source (the same rattle every run).
struct Noise {
  uint32_t state = 0x9E3779B9u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

// Scales `out` so that its loudest sample is `peak`.
std::vector<float> Normalised(std::vector<float> out, float peak) {
  float hi = 0.0f;
  for (float v : out) hi = std::max(hi, std::fabs(v));
  if (hi > 0.0f) {
    for (float& v : out) v *= peak / hi;
  }
  return out;
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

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

std::vector<float> SynthesizeButton(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  std::vector<float> out(static_cast<size_t>(0.06 * rate), 0.0f);
  // Low and hollow (odd partials), so it never sounds like the item pick.
  AddNote(out, rate, 0.0, 0.06, 420.0, 1.0, 60.0, {1.0, 0.0, 0.35, 0.0, 0.12}, 0.002);
  return Normalised(out, 0.4f);
}

std::vector<float> SynthesizeCoin(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  std::vector<float> out(static_cast<size_t>(0.16 * rate), 0.0f);
  AddNote(out, rate, 0.0, 0.05, 1975.5, 0.8, 20.0, {1.0, 0.2});  // B6
  AddNote(out, rate, 0.045, 0.115, 2637.0, 1.0, 22.0, {1.0, 0.15});  // E7
  return Normalised(out, 0.35f);
}

std::vector<float> SynthesizeServe(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  std::vector<float> out(static_cast<size_t>(0.4 * rate), 0.0f);
  AddNote(out, rate, 0.0, 0.4, 783.99, 1.0, 7.0, {1.0, 0.4, 0.15});   // G5
  AddNote(out, rate, 0.13, 0.27, 1046.5, 1.0, 8.0, {1.0, 0.4, 0.15});  // C6
  return Normalised(out, kEffectPeak);
}

std::vector<float> SynthesizeWin(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 1.1;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) {
    double start = 0.11 * k;
    bool top = k == 3;
    AddNote(out, rate, start, length - start, Midi(notes[k]), top ? 1.0 : 0.7, top ? 2.6 : 6.0,
            {1.0, 0.5, 0.25, 0.1}, 0.008);
  }
  AddNote(out, rate, 0.33, length - 0.33, Midi(60), 0.35, 2.5, {1.0, 0.3});  // a low C under the top
  return Normalised(out, kEffectPeak);
}

std::vector<float> SynthesizeLose(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 0.9;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  const int notes[] = {67, 63, 60};  // G4 Eb4 C4: a falling minor triad
  for (int k = 0; k < 3; ++k) {
    double start = 0.2 * k;
    AddNote(out, rate, start, length - start, Midi(notes[k]), 1.0, k == 2 ? 3.0 : 6.0, {1.0, 0.0, 0.11, 0.0, 0.04},
            0.02);
  }
  return Normalised(out, 0.45f);
}

std::vector<float> SynthesizeJoker(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 0.35;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  Noise noise;
  double phase = 0.0, low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double u = t / length;
    double freq = 300.0 + 1500.0 * u * u;  // the sweep speeds up as it rises
    phase += kTau * freq / rate;
    low += (noise.Next() - low) * 0.08;  // softened noise: air rather than hiss
    double env = std::sin(kTau * 0.5 * u) * std::clamp((length - t) / 0.015, 0.0, 1.0);
    out[i] = static_cast<float>(env * (0.6 * std::sin(phase) + 1.6 * low));
  }
  AddNote(out, rate, 0.22, 0.13, 2349.3, 0.35, 25.0, {1.0});  // D7 sparkle at the top
  return Normalised(out, 0.45f);
}

std::vector<float> SynthesizePurchase(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  const double length = 0.45;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  Noise noise;
  const size_t rattle = static_cast<size_t>(0.06 * rate);
  for (size_t i = 0; i < rattle && i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    out[i] += static_cast<float>(0.5 * noise.Next() * std::exp(-t * 50.0) * std::min(1.0, t / 0.002));
  }
  AddNote(out, rate, 0.05, length - 0.05, 1318.5, 0.8, 9.0, {1.0, 0.6, 0.3});  // E6
  AddNote(out, rate, 0.12, length - 0.12, 1760.0, 1.0, 8.0, {1.0, 0.6, 0.3});  // A6
  return Normalised(out, kEffectPeak);
}

std::vector<float> SynthesizeMusic(int sampleRate) {
  const int rate = std::max(sampleRate, 8000);
  // 8 bars of 4 beats at 100 beats a minute: 19.2 s, C - Am - F - G twice.
  const double beat = 0.6;
  const double length = 32 * beat;
  std::vector<float> out(static_cast<size_t>(length * rate), 0.0f);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int bass[4] = {48, 45, 41, 43};
  // A plucked tune over the chords, one note per beat (0: rest).
  const int tune[32] = {76, 0, 79, 76, 72, 0, 74, 76, 72, 0, 76, 72, 69, 0, 71, 72,
                        69, 0, 72, 77, 76, 0, 74, 72, 74, 0, 71, 74, 79, 0, 77, 74};
  for (int bar = 0; bar < 8; ++bar) {
    const int c = bar % 4;
    const double barStart = bar * 4 * beat;
    // Every note ends inside its own bar, so the loop's end is silent and meets its start.
    for (int n : chords[c]) AddNote(out, rate, barStart, 4 * beat - 0.02, Midi(n), 0.18, 0.6, {1.0, 0.2}, 0.25);
    AddNote(out, rate, barStart, 2 * beat, Midi(bass[c]), 0.45, 1.5, {1.0, 0.3}, 0.01);
    AddNote(out, rate, barStart + 2 * beat, 2 * beat - 0.02, Midi(bass[c]), 0.35, 1.5, {1.0, 0.3}, 0.01);
    for (int b = 0; b < 4; ++b) {
      const int n = tune[bar * 4 + b];
      if (n) AddNote(out, rate, barStart + b * beat, beat * 0.95, Midi(n), 0.3, 4.0, {1.0, 0.25, 0.08}, 0.004);
    }
  }
  return Normalised(out, kMusicPeak);
}

}  // namespace brindle::render
