#include "platform/backend/sdl/renderer_choice.h"

#include <array>

namespace teatime::sdl {

bool IsSoftwareRasteriser(std::string_view gl_renderer) {
    // Whole words of Mesa's processor rasterisers; a graphics card's string may name LLVM (its shader
    // compiler) but never these.
    static constexpr std::array<std::string_view, 4> kNames = {"llvmpipe", "softpipe", "swrast",
                                                               "Software Rasterizer"};
    for (std::string_view name : kNames) {
        if (gl_renderer.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace teatime::sdl
