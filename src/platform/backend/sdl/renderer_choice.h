#pragma once

#include <string_view>

namespace teatime::sdl {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the processor, as on a
// machine without a graphics card or under a virtual display: Mesa's llvmpipe, softpipe and swrast.
// There SDL's own software renderer draws the game's frame in a fraction of the processor time
// (bench/window-budgets measures both), so the window takes it instead.
bool IsSoftwareRasteriser(std::string_view gl_renderer);

} // namespace teatime::sdl
