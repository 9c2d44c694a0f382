#pragma once

#include <cstdint>

namespace teatime {

// The game's one seeded random source: a PCG32 generator (O'Neill's PCG-XSH-RR, 64-bit state).
// Draws are derived from its 32-bit outputs with our own arithmetic, so a seed gives the same
// sequence on every compiler, standard library and platform; with the seed and the input
// recorded, a level replays exactly.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0);
    // A generator on one of PCG's independent streams: runs that play side by side (the
    // simulator's jobs) take one stream each and never share a sequence.
    Random(std::uint64_t seed, std::uint64_t stream);

    // Restarts the sequence of `seed` on the same stream.
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // The next raw 32-bit output.
    std::uint32_t NextU32();

    // A uniform integer with `lo` included and `hi` excluded; when `hi` <= `lo` the result is `lo`
    // (Range(5, 5) is 5) and no draw is consumed.
    int Range(int lo, int hi);

    // A uniform float in [0, 1).
    float Value();

    // A uniform float in [lo, hi); `lo` when `hi` <= `lo`.
    float Range(float lo, float hi);

    // A seed taken from the clock, for runs that were given none.
    static std::uint64_t SeedFromClock();

  private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

} // namespace teatime
