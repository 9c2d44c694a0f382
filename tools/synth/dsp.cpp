#include "synth/dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace teatime::synth {

int ToSamples(double seconds) {
    return static_cast<int>(std::lround(seconds * sample_rate));
}

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

Noise::Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (state_ == 0) {
        state_ = 1;
    }
}

float Noise::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 40; // 24 bits
    return static_cast<float>(bits) / static_cast<float>(1u << 23) - 1.0f;
}

double Noise::Uniform(double low, double high) {
    return low + (high - low) * (Next() * 0.5 + 0.5);
}

void AddDecayingSine(Samples& out, int start, double hz, double amplitude, double t60, double attack) {
    // Partials above the top of the band would fold back as harsh whistles: leave them out.
    if (hz <= 0 || hz >= 0.45 * sample_rate || amplitude == 0 || start < 0) {
        return;
    }
    const double w = 2.0 * std::numbers::pi * hz / sample_rate;
    const double r = std::pow(10.0, -3.0 / (t60 * sample_rate));
    // Stop at -90 dB below the start; past that it is below the last bit of a 16-bit file.
    const int length = static_cast<int>(std::ceil(t60 * 1.5 * sample_rate));
    const int end = std::min<int>(static_cast<int>(out.size()), start + length);
    const int attack_samples = std::max(1, static_cast<int>(attack * sample_rate));
    // The damped sine y[n] = a r^n sin(wn) by its two-term recurrence, from y[0] = 0 and
    // y[-1] = -a sin(w) / r.
    const double c = 2.0 * r * std::cos(w);
    const double rr = r * r;
    double current = 0;
    double previous = -amplitude * std::sin(w) / r;
    for (int n = start; n < end; ++n) {
        const int i = n - start;
        double ramp = 1.0;
        if (i < attack_samples) {
            ramp = 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack_samples);
        }
        out[n] += static_cast<float>(current * ramp);
        const double next = c * current - rr * previous;
        previous = current;
        current = next;
    }
}

void Svf::Set(double hz, double q) {
    hz = std::clamp(hz, 10.0, 0.45 * sample_rate);
    g_ = std::tan(std::numbers::pi * hz / sample_rate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Svf::Out Svf::Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    const double high = x - k_ * v1 - v2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
}

void OnePole::SetLowPass(double hz) {
    a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * hz / sample_rate);
}

float OnePole::LowPass(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
}

namespace {
constexpr int comb_tunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int allpass_tunings[] = {556, 441, 341, 225};
constexpr int stereo_spread = 23;
} // namespace

Reverb::Reverb(double room, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * room)), damping_(static_cast<float>(0.4 * damping)) {
    for (int side = 0; side < 2; ++side) {
        for (int t : comb_tunings) {
            combs_[side].push_back({std::vector<float>(t + side * stereo_spread, 0.0f)});
        }
        for (int t : allpass_tunings) {
            allpasses_[side].push_back({std::vector<float>(t + side * stereo_spread, 0.0f)});
        }
    }
}

void Reverb::Process(float in, float& left, float& right) {
    const float input = in * 0.015f;
    float out[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        for (auto& comb : combs_[side]) {
            float y = comb.line[comb.pos];
            comb.store = y * (1 - damping_) + comb.store * damping_;
            comb.line[comb.pos] = input + comb.store * feedback_;
            comb.pos = (comb.pos + 1) % comb.line.size();
            out[side] += y;
        }
        for (auto& ap : allpasses_[side]) {
            float buffered = ap.line[ap.pos];
            float y = buffered - out[side];
            ap.line[ap.pos] = out[side] + buffered * 0.5f;
            ap.pos = (ap.pos + 1) % ap.line.size();
            out[side] = y;
        }
    }
    left = out[0];
    right = out[1];
}

void Mix(Samples& bus, const Samples& voice, int at, float gain) {
    if (at < 0) {
        return;
    }
    if (bus.size() < voice.size() + static_cast<size_t>(at)) {
        bus.resize(voice.size() + static_cast<size_t>(at), 0.0f);
    }
    for (size_t i = 0; i < voice.size(); ++i) {
        bus[static_cast<size_t>(at) + i] += gain * voice[i];
    }
}

void MixLooped(Samples& bus, const Samples& voice, int at, float gain) {
    const size_t n = bus.size();
    if (n == 0) {
        return;
    }
    size_t pos =
        static_cast<size_t>(((at % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n));
    for (float v : voice) {
        bus[pos] += gain * v;
        pos = (pos + 1 == n) ? 0 : pos + 1;
    }
}

void MixLooped(Stereo& bus, const Samples& voice, int at, float gain, float pan) {
    // Equal-power panning: a voice keeps its loudness wherever it stands.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    MixLooped(bus.left, voice, at, gain * static_cast<float>(std::cos(angle)));
    MixLooped(bus.right, voice, at, gain * static_cast<float>(std::sin(angle)));
}

void AddReverb(Samples& sound, double room, double damping, float wet, double tail) {
    sound.resize(sound.size() + static_cast<size_t>(ToSamples(tail)), 0.0f);
    Reverb reverb(room, damping);
    for (float& s : sound) {
        float l, r;
        reverb.Process(s, l, r);
        s += wet * 0.5f * (l + r);
    }
}

void AddReverbLooped(Stereo& loop, double room, double damping, float wet) {
    Reverb reverb(room, damping);
    const size_t n = loop.left.size();
    float l, r;
    for (size_t i = 0; i < n; ++i) {
        reverb.Process(0.5f * (loop.left[i] + loop.right[i]), l, r);
    }
    for (size_t i = 0; i < n; ++i) {
        reverb.Process(0.5f * (loop.left[i] + loop.right[i]), l, r);
        loop.left[i] += wet * l;
        loop.right[i] += wet * r;
    }
}

void RemoveRumble(Samples& sound, double hz) {
    OnePole filter;
    filter.SetLowPass(hz);
    for (float& s : sound) {
        s = filter.HighPass(s);
    }
}

void RemoveRumbleLooped(Samples& loop, double hz) {
    OnePole filter;
    filter.SetLowPass(hz);
    for (float s : loop) {
        filter.LowPass(s);
    }
    for (float& s : loop) {
        s = filter.HighPass(s);
    }
}

void FadeIn(Samples& sound, double seconds) {
    const int n = std::min<int>(ToSamples(seconds), static_cast<int>(sound.size()));
    for (int i = 0; i < n; ++i) {
        sound[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / n));
    }
}

void FadeOut(Samples& sound, double seconds) {
    const int size = static_cast<int>(sound.size());
    const int n = std::min<int>(ToSamples(seconds), size);
    for (int i = 0; i < n; ++i) {
        // The very last sample lands on zero, so the player never hears the cut.
        const double x = static_cast<double>(i + 1) / n;
        sound[size - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
    }
}

float Peak(const Samples& sound) {
    float peak = 0;
    for (float s : sound) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

void Scale(Samples& sound, float gain) {
    for (float& s : sound) {
        s *= gain;
    }
}

} // namespace teatime::synth
