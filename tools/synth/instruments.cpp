#include "synth/instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace teatime::synth {

namespace {

Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(ToSamples(seconds)), 0.0f);
}

struct Mode {
    double ratio;
    double amplitude;
    double t60;
};

void AddModes(Samples& out, double hz, std::span<const Mode> modes, double ring, Noise* detune,
              double attack) {
    for (const Mode& m : modes) {
        const double spread = detune ? detune->Uniform(-0.003, 0.003) : 0.0;
        // Modes far above the ear's comfort only make a clink shrill on small speakers.
        if (hz * m.ratio > 14000.0) {
            continue;
        }
        AddDecayingSine(out, 0, hz * m.ratio * (1.0 + spread), m.amplitude, m.t60 * ring, attack);
    }
}

// A short noise burst that gives a strike its contact.
void AddTick(Samples& out, double length, double hz, double q, float gain, uint64_t seed) {
    Noise noise(seed);
    Svf filter;
    filter.Set(hz, q);
    const int n = std::min<int>(ToSamples(length), static_cast<int>(out.size()));
    for (int i = 0; i < n; ++i) {
        const double env = std::exp(-5.0 * i / n) * (1.0 - static_cast<double>(i) / n);
        out[i] += gain * static_cast<float>(env) * filter.Process(noise.Next()).band;
    }
}

// One cycle of a soft, rounded saw: eight harmonics falling faster than a real saw's,
// so the pads stay warm and never alias at the pitches the music uses.
const std::array<float, 4096>& WarmCycle() {
    static const std::array<float, 4096> table = [] {
        std::array<float, 4096> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / t.size();
            double v = 0;
            for (int h = 1; h <= 8; ++h) {
                v += std::sin(h * phase) / std::pow(h, 1.6);
            }
            t[i] = static_cast<float>(v * 0.6);
        }
        return t;
    }();
    return table;
}

float ReadCycle(double phase) {
    const auto& t = WarmCycle();
    const double x = phase * t.size();
    const size_t i = static_cast<size_t>(x) % t.size();
    const double frac = x - std::floor(x);
    return static_cast<float>(t[i] + frac * (t[(i + 1) % t.size()] - t[i]));
}

} // namespace

Samples Clink(double hz, uint64_t seed, double ring) {
    // Mode ratios of a thin porcelain shell: far from harmonic, which is what says "china".
    static constexpr Mode modes[] = {
        {1.00, 1.00, 0.90}, {2.32, 0.55, 0.55}, {4.25, 0.30, 0.30}, {6.63, 0.16, 0.18}, {9.30, 0.08, 0.10},
    };
    Samples out = Silence(std::max(0.15, 1.0 * ring));
    Noise detune(seed);
    AddModes(out, hz, modes, ring, &detune, 0.0008);
    AddTick(out, 0.004, std::min(hz * 3.0, 12000.0), 1.5, 0.25f, seed + 1);
    return out;
}

Samples Bell(double hz, double t60) {
    static constexpr Mode modes[] = {
        {1.000, 1.00, 1.00}, {2.000, 0.40, 0.60}, {3.010, 0.10, 0.35},
        {4.160, 0.18, 0.25}, {5.430, 0.07, 0.15},
    };
    Samples out = Silence(t60 * 1.1);
    AddModes(out, hz, modes, t60, nullptr, 0.002);
    // A second fundamental a fraction of a hertz away: the slow shimmer of a real bell.
    AddDecayingSine(out, 0, hz + 0.9, 0.35, t60 * 0.9, 0.002);
    return out;
}

Samples Marimba(double hz, uint64_t seed, double brightness) {
    // Low bars ring longer than high ones.
    const double t60 = std::clamp(1.1 * std::sqrt(400.0 / hz), 0.25, 1.6);
    const Mode modes[] = {
        {1.00, 1.00, 1.00},
        {3.93, 0.30 * brightness, 0.28},
        {9.17, 0.06 * brightness, 0.10},
    };
    Samples out = Silence(t60 * 1.05);
    AddModes(out, hz, modes, t60, nullptr, 0.0015);
    AddTick(out, 0.003, std::min(hz * 2.0, 6000.0), 0.8, 0.08f, seed);
    return out;
}

Samples WoodBlock(double hz, uint64_t seed) {
    static constexpr Mode modes[] = {{1.00, 1.00, 0.12}, {2.57, 0.45, 0.07}, {4.11, 0.20, 0.04}};
    Samples out = Silence(0.2);
    Noise detune(seed);
    AddModes(out, hz, modes, 1.0, &detune, 0.0005);
    AddTick(out, 0.006, hz * 4.0, 1.2, 0.35f, seed + 7);
    return out;
}

Samples Pluck(double hz, double hold, double brightness) {
    // A string plucked near its end: harmonic n sounds with |sin(n pi p)| / n^2, and the
    // upper harmonics fade first, which is what softens a pizzicato after the pluck.
    constexpr double pluck_point = 0.18;
    const double t60 = std::clamp(1.3 * std::pow(220.0 / hz, 0.4), 0.35, 1.8);
    Samples out = Silence(hold + 0.08);
    for (int n = 1; n * hz < 9000.0 && n <= 16; ++n) {
        const double amp =
            std::abs(std::sin(n * std::numbers::pi * pluck_point)) / (n * n) * std::pow(brightness, n - 1);
        AddDecayingSine(out, 0, hz * n, amp * 2.2, t60 / (1.0 + 0.55 * (n - 1)), 0.001);
    }
    FadeOut(out, 0.08);
    return out;
}

Samples Pad(std::span<const double> hz, double length, double attack, double release, double cutoff,
            uint64_t seed) {
    Samples out = Silence(length + release);
    Noise noise(seed);
    const int attack_n = std::max(1, ToSamples(attack));
    const int hold_n = ToSamples(length);
    const int release_n = std::max(1, ToSamples(release));
    static constexpr double detune_cents[] = {-7.0, 0.0, 6.0};
    for (double f : hz) {
        for (double cents : detune_cents) {
            const double step = f * std::pow(2.0, cents / 1200.0) / sample_rate;
            double phase = noise.Uniform(0.0, 1.0);
            for (size_t i = 0; i < out.size(); ++i) {
                out[i] += ReadCycle(phase);
                phase += step;
                phase -= std::floor(phase);
            }
        }
    }
    Svf filter;
    filter.Set(cutoff, 0.6);
    const float norm = 0.33f / static_cast<float>(std::max<size_t>(1, hz.size()));
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        double env = 1.0;
        if (i < attack_n) {
            env = 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack_n);
        } else if (i >= hold_n) {
            env = 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (i - hold_n + 1.0) / release_n));
        }
        out[i] = norm * static_cast<float>(env) * filter.Process(out[i]).low;
    }
    return out;
}

Samples Whoosh(double length, double from_hz, double to_hz, double q, double peak_at, uint64_t seed) {
    Samples out = Silence(length);
    Noise noise(seed);
    Svf filter;
    Svf top; // a band-pass alone lets a hiss through far above its band
    top.Set(std::min(9000.0, 2.0 * std::max(from_hz, to_hz)), 0.7);
    const int n = static_cast<int>(out.size());
    const double peak_at_clamped = std::clamp(peak_at, 0.05, 0.95);
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        filter.Set(from_hz * std::pow(to_hz / from_hz, x), q);
        // A swell up to the peak and a longer ebb after it.
        const double env =
            x < peak_at_clamped
                ? std::sin(0.5 * std::numbers::pi * x / peak_at_clamped)
                : std::cos(0.5 * std::numbers::pi * (x - peak_at_clamped) / (1.0 - peak_at_clamped));
        out[i] = static_cast<float>(env * env) * top.Process(filter.Process(noise.Next()).band).low;
    }
    return out;
}

Samples Thump(double from_hz, double to_hz, double length) {
    Samples out = Silence(length);
    double phase = 0;
    const int n = static_cast<int>(out.size());
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const double hz = to_hz + (from_hz - to_hz) * std::exp(-t / 0.04);
        const double env = (1.0 - std::exp(-t / 0.003)) * std::pow(10.0, -3.0 * t / length);
        out[i] = static_cast<float>(env * std::sin(phase));
        phase += 2.0 * std::numbers::pi * hz / sample_rate;
    }
    return out;
}

Samples Blop(double from_hz, double to_hz, double length) {
    Samples out = Silence(length);
    double phase = 0;
    const int n = static_cast<int>(out.size());
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double hz = from_hz * std::pow(to_hz / from_hz, std::sqrt(x));
        const double env = std::pow(std::sin(std::numbers::pi * x), 1.5) * (1.0 - 0.5 * x);
        out[i] = static_cast<float>(env * std::sin(phase));
        phase += 2.0 * std::numbers::pi * hz / sample_rate;
    }
    return out;
}

Samples Crackle(double length, double per_second, double tone_hz, uint64_t seed) {
    Samples out = Silence(length + 0.02);
    Noise noise(seed);
    const double count = length * per_second;
    for (int k = 0; k < static_cast<int>(count); ++k) {
        // Crackles crowd the start and thin out towards the end.
        const double x = std::pow(noise.Uniform(0.0, 1.0), 1.8);
        const int at = ToSamples(x * length);
        const double gain = (1.0 - 0.8 * x) * noise.Uniform(0.3, 1.0);
        Samples spark = Silence(0.015);
        AddDecayingSine(spark, 0, tone_hz * noise.Uniform(0.7, 1.4), gain, 0.012, 0.0003);
        Mix(out, spark, at, 1.0f);
    }
    return out;
}

Samples Grain(double length, double centre_hz, double q, uint64_t seed) {
    Samples out = Silence(length);
    Noise noise(seed);
    Svf filter;
    filter.Set(centre_hz, q);
    Svf top;
    top.Set(std::min(10000.0, 2.5 * centre_hz), 0.7);
    const int n = static_cast<int>(out.size());
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double env = std::min(1.0, x * 20.0) * std::pow(1.0 - x, 2.0);
        out[i] = static_cast<float>(env) * top.Process(filter.Process(noise.Next()).band).low;
    }
    return out;
}

} // namespace teatime::synth
