#pragma once

// The playing time of a RIFF/WAVE file, for the headless backend's idea of how long a sound lasts.

#include <cstddef>
#include <optional>
#include <span>

namespace teatime {

// Seconds of sound in a PCM WAVE file (the "data" chunk's size over the "fmt " chunk's byte rate);
// nothing when the bytes are no such file or are cut short.
std::optional<double> WavSeconds(std::span<const std::byte> bytes);

} // namespace teatime
