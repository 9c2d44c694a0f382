#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace teatime::sdl {

// A copy of interleaved 16-bit PCM played `pitch` times as fast: pitch 1.2 gives a clip one
// sixth shorter that sounds higher. SDL_mixer has no pitch control, so each pitch a sound is
// asked for gets a prepared copy. Linear interpolation between neighbouring frames; the last
// frame of the source is the last frame of the copy, so a clip never ends on a click from
// reading past its end. `channels` of 0, a pitch that is not positive or finite, or an empty
// clip give an empty copy.
std::vector<std::int16_t> ResamplePcm16(std::span<const std::int16_t> samples, int channels, double pitch);

} // namespace teatime::sdl
