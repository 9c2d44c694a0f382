#pragma once

// How long a sound file plays, read from its RIFF/WAVE header: the headless backend's clips last that
// long, and the cookie explosion waits for its opening clip to finish before the loop takes over.

#include <cstddef>
#include <optional>
#include <span>

namespace teatime {

// Seconds of sound in a PCM WAVE file; nothing when the bytes are not one (a missing or
// damaged file, a chunk that claims more bytes than there are, a format with no frame size).
std::optional<double> WavSeconds(std::span<const std::byte> bytes);

} // namespace teatime
