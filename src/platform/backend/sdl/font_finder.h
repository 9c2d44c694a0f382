#pragma once

#include <string>

namespace teatime::sdl {

// The font file fontconfig picks for a pattern such as "DejaVu Sans" or "DejaVu Sans:bold".
// Empty when fontconfig knows no font at all (a system without fonts installed).
std::string FindFontFile(const std::string& pattern);

} // namespace teatime::sdl
