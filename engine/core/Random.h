#pragma once
// Random: the engine's one shared random generator (a PCG32), seeded by --seed.
// Deterministic across runs and platforms for the same seed; every random
// choice of the game goes through it or through a Generator seeded from it.
#include <cstdint>

namespace engine {

class Random {
 public:
  /// A separate generator (for code that keeps its own stream).
  class Generator {
   public:
    explicit Generator(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int maxExclusive);
    /// Uniform float in [min, max].
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value();
   private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
  };

  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
  static float Range(float min, float max) { return Shared().Range(min, max); }
  static float Value() { return Shared().Value(); }
  static uint32_t NextU32() { return Shared().NextU32(); }
  static Generator& Shared();
};

}  // namespace engine
