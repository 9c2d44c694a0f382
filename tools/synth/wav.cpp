#include "synth/wav.h"

#include <algorithm>
#include <cmath>

namespace teatime::synth {

std::vector<int16_t> Quantise(const Sound& sound) {
    std::vector<int16_t> out;
    out.reserve(sound.interleaved.size());
    for (float s : sound.interleaved) {
        const double v = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
        out.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return out;
}

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}
} // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels) {
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + data_bytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, sample_rate);
    Put32(out, static_cast<uint32_t>(sample_rate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, data_bytes);
    for (int16_t s : samples) {
        Put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

} // namespace teatime::synth
