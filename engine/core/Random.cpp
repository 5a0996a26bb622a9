/*
 * Generates pseudo-random numbers from one 64-bit state that NextU32 advances, with the integer
 * and float draws built on that step, so the order of calls decides what each caller gets.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
// Equals the seed Shared() starts with, so CurrentSeed() is right even before Seed() is called.
uint64_t g_seed = 1;
}

void Random::Generator::Seed(uint64_t seed) {
  // PCG32 initialisation (O'Neill): stream from the seed, then two steps.
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x9E3779B97F4A7C15ULL;
  NextU32();
}

uint32_t Random::Generator::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // With rot 0 the mask makes the left shift 0 too; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

int Random::Generator::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Subtracting in 64 bits avoids int overflow. For span 6 the threshold is 2^32 % 6 = 4, so draws
  // 0 to 3 are retried.
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  uint32_t threshold = (~span + 1u) % span;
  for (;;) {
    uint32_t r = NextU32();
    if (r >= threshold) return min + static_cast<int>(r % span);
  }
}

float Random::Generator::Value() { return static_cast<float>(NextU32() / 4294967295.0); }

float Random::Generator::Range(float min, float max) { return min + (max - min) * Value(); }

Random::Generator& Random::Shared() {
  static Generator g(1);
  return g;
}

void Random::Seed(uint64_t seed) {
  g_seed = seed;
  Shared().Seed(seed);
}

uint64_t Random::CurrentSeed() { return g_seed; }

}  // namespace engine
