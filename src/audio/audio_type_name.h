#pragma once

// The names of the sound codes, as logs and the simulator's trace write them.

#include "audio/audio_type.h"

#include <string_view>

namespace teatime {

// "unknown" for a number outside the enumeration.
std::string_view AudioTypeName(AudioType sound);

} // namespace teatime
