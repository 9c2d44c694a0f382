#include "platform/random/random.h"

#include <chrono>
#include <cmath>

namespace teatime {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
// The stream of the PCG reference generator's default increment.
constexpr std::uint64_t kDefaultStream = 721347520444481703ull;

} // namespace

Random::Random(std::uint64_t seed) : Random(seed, kDefaultStream) {}

Random::Random(std::uint64_t seed, std::uint64_t stream) : increment_((stream << 1u) | 1u) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    // The reference seeding: step once from zero, add the seed, step again.
    seed_ = seed;
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    // The span fits in 32 bits even for the widest int range. Outputs below `threshold` are
    // drawn again, so every value in the span is equally likely.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r = NextU32();
    while (r < threshold) {
        r = NextU32();
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) + r % span);
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly, so the result is never 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float lo, float hi) {
    if (!(hi > lo)) {
        return lo;
    }
    float v = lo + (hi - lo) * Value();
    // Rounding may reach `hi` itself; the upper bound stays excluded.
    return v < hi ? v : std::nextafter(hi, lo);
}

std::uint64_t Random::SeedFromClock() {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
               std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now);
}

} // namespace teatime
