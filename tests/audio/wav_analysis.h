#pragma once

// Reading the generated WAV files back and measuring them the way an ear would care about:
// levels, the join of a loop, where the energy sits in the spectrum.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace teatime::test {

struct WavFile {
    int format = 0; // 1 = PCM
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;
    std::vector<int16_t> samples; // interleaved
    std::vector<uint8_t> bytes;   // the whole file

    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return sample_rate ? static_cast<double>(Frames()) / sample_rate : 0.0; }
    std::vector<double> Channel(int c) const {
        std::vector<double> out;
        out.reserve(Frames());
        for (size_t i = static_cast<size_t>(c); i < samples.size(); i += static_cast<size_t>(channels)) {
            out.push_back(samples[i] / 32768.0);
        }
        return out;
    }
};

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Nothing when the file is missing or is not a well-formed RIFF/WAVE file with a "fmt " and a
// "data" chunk inside the sizes it declares.
inline std::optional<WavFile> ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    WavFile wav;
    wav.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const auto& b = wav.bytes;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || Le32(b, 4) + 8 != b.size()) {
        return std::nullopt;
    }
    bool have_fmt = false, have_data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string tag(b.begin() + at, b.begin() + at + 4);
        const size_t size = Le32(b, at + 4);
        if (at + 8 + size > b.size()) {
            return std::nullopt;
        }
        if (tag == "fmt " && size >= 16) {
            wav.format = Le16(b, at + 8);
            wav.channels = Le16(b, at + 10);
            wav.sample_rate = static_cast<int>(Le32(b, at + 12));
            wav.bits = Le16(b, at + 22);
            have_fmt = true;
        } else if (tag == "data" && have_fmt && wav.bits == 16) {
            for (size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<int16_t>(Le16(b, at + 8 + i)));
            }
            have_data = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!have_fmt || !have_data) {
        return std::nullopt;
    }
    return wav;
}

inline double ToDb(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

inline double PeakDbfs(const WavFile& wav) {
    int peak = 0;
    for (int16_t s : wav.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return ToDb(peak / 32768.0);
}

inline double Rms(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += x[i] * x[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline double Mean(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) {
        sum += v;
    }
    return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

// How surprising the join of a loop is: the bend of the waveform (its second difference)
// at the two samples either side of the seam, against the typical bend within `window`
// samples of it. A loop that joins its start scores about 1 or below; a cut scores far above.
inline double SeamSurprise(const std::vector<double>& x, size_t window) {
    std::vector<double> y(x.end() - static_cast<std::ptrdiff_t>(window), x.end());
    y.insert(y.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(window));
    double seam = 0, sum = 0;
    size_t count = 0;
    for (size_t i = 1; i + 1 < y.size(); ++i) {
        const double bend = y[i + 1] - 2 * y[i] + y[i - 1];
        if (i == window - 1 || i == window) {
            seam = std::max(seam, std::abs(bend));
        } else {
            sum += bend * bend;
            ++count;
        }
    }
    return seam / std::max(std::sqrt(sum / static_cast<double>(count)), 1e-12);
}

// Magnitude spectrum of `size` samples (a power of two) from `from`, under a Hann window.
inline std::vector<double> Spectrum(const std::vector<double>& x, size_t from, size_t size) {
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < size; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (size - 1));
        a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
    }
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= size; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < size; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    std::vector<double> mag(size / 2);
    for (size_t i = 0; i < mag.size(); ++i) {
        mag[i] = std::abs(a[i]);
    }
    return mag;
}

inline double BinHz(size_t bin, size_t size, int rate) {
    return static_cast<double>(bin) * rate / size;
}

inline double DominantHz(const std::vector<double>& x, size_t from, size_t size, int rate) {
    const auto mag = Spectrum(x, from, size);
    size_t best = 1;
    for (size_t i = 1; i < mag.size(); ++i) {
        if (mag[i] > mag[best]) {
            best = i;
        }
    }
    return BinHz(best, size, rate);
}

// The spectral centre of gravity (power-weighted) and the share of power above `above_hz`.
struct Brightness {
    double centroid_hz;
    double share_above;
};
inline Brightness Measure(const std::vector<double>& x, int rate, double above_hz) {
    constexpr size_t size = 4096;
    double weighted = 0, total = 0, high = 0;
    for (size_t from = 0; from + size <= x.size() || from == 0; from += size / 2) {
        const auto mag = Spectrum(x, from, size);
        for (size_t i = 1; i < mag.size(); ++i) {
            const double p = mag[i] * mag[i];
            const double hz = BinHz(i, size, rate);
            weighted += p * hz;
            total += p;
            if (hz > above_hz) {
                high += p;
            }
        }
        if (from + size >= x.size()) {
            break;
        }
    }
    return {total > 0 ? weighted / total : 0.0, total > 0 ? high / total : 0.0};
}

} // namespace teatime::test
