#pragma once

// The tea party's instruments. Each call renders one note, starting at zero and dying
// away on its own, ready to be mixed onto a bus.

#include "synth/dsp.h"

#include <cstdint>
#include <span>

namespace teatime::synth {

// A porcelain cup struck with a spoon: bright, inharmonic and short. `ring` scales how long it sings.
Samples Clink(double hz, uint64_t seed, double ring = 1.0);
// A small hand bell, close to harmonic, with a slow shimmer between two near-unison modes.
Samples Bell(double hz, double t60 = 1.2);
// A soft mallet on a tuned wooden bar.
Samples Marimba(double hz, uint64_t seed, double brightness = 1.0);
// A dry wooden block: the box and crate sounds.
Samples WoodBlock(double hz, uint64_t seed);
// A plucked string (pizzicato); `hold` seconds before the player damps it.
Samples Pluck(double hz, double hold, double brightness = 1.0);
// A warm pad of sustained notes with slow swells at both ends.
Samples Pad(std::span<const double> hz, double length, double attack, double release, double cutoff,
            uint64_t seed);
// Breathy noise through a band whose centre glides from `from_hz` to `to_hz`; loudest at `peak_at` (0..1).
Samples Whoosh(double length, double from_hz, double to_hz, double q, double peak_at, uint64_t seed);
// A soft low thump whose pitch drops, as when something round lands on a cloth.
Samples Thump(double from_hz, double to_hz, double length);
// A rising wet "blop", a drop lifted off a surface.
Samples Blop(double from_hz, double to_hz, double length);
// Sparse tiny crackles thinning out over `length`, the sparkle of a firework or of sugar.
Samples Crackle(double length, double per_second, double tone_hz, uint64_t seed);
// A short grain of band-limited noise, the crunch of a biscuit crumb.
Samples Grain(double length, double centre_hz, double q, uint64_t seed);

} // namespace teatime::synth
