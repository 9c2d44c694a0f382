#include "platform/backend/sdl/pcm_pitch.h"

#include <cmath>

namespace teatime::sdl {

std::vector<std::int16_t> ResamplePcm16(std::span<const std::int16_t> samples, int channels, double pitch) {
    std::vector<std::int16_t> out;
    if (channels <= 0 || !(pitch > 0.0) || !std::isfinite(pitch)) {
        return out;
    }
    const std::size_t ch = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / ch;
    if (frames == 0) {
        return out;
    }
    // Out frame i reads source position i * pitch; keep every position inside the clip.
    const std::size_t out_frames =
        frames == 1 ? 1 : static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
    out.resize(out_frames * ch);
    for (std::size_t i = 0; i < out_frames; ++i) {
        const double pos = static_cast<double>(i) * pitch;
        std::size_t a = static_cast<std::size_t>(pos);
        if (a >= frames - 1) {
            a = frames - 1;
        }
        const std::size_t b = a + 1 < frames ? a + 1 : a;
        const double t = pos - static_cast<double>(a);
        for (std::size_t c = 0; c < ch; ++c) {
            const double va = samples[a * ch + c];
            const double vb = samples[b * ch + c];
            out[i * ch + c] = static_cast<std::int16_t>(std::lround(va + (vb - va) * t));
        }
    }
    return out;
}

} // namespace teatime::sdl
