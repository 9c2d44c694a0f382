#pragma once

#include "synth/clips.h"

#include <cstdint>
#include <vector>

namespace teatime::synth {

// The sound as 16-bit samples, rounded to nearest (no dither, so a build is repeatable).
std::vector<int16_t> Quantise(const Sound& sound);
// A canonical RIFF/WAVE file: one "fmt " chunk (PCM, 16 bits, 44.1 kHz) and one "data" chunk.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels);

} // namespace teatime::synth
