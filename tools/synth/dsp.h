#pragma once

// The building blocks every clip is made of: deterministic noise, decaying partials,
// filters, a small room reverb and mixing onto a bus. Everything is plain arithmetic on
// floats with fixed seeds, so a build always produces the same sounds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teatime::synth {

inline constexpr int sample_rate = 44100;

using Samples = std::vector<float>;

struct Stereo {
    Samples left;
    Samples right;
};

int ToSamples(double seconds);
double MidiToHz(double note);
double DbToGain(double db);

// xorshift noise: the same seed gives the same stream on every build and machine.
class Noise {
  public:
    explicit Noise(uint64_t seed);
    float Next(); // uniform in [-1, 1)
    double Uniform(double low, double high);

  private:
    uint64_t state_;
};

// Adds a sine that starts at `start` and dies away by 60 dB in `t60` seconds: a struck bar,
// a bell mode or a string harmonic. `attack` softens the onset so a mallet never clicks.
void AddDecayingSine(Samples& out, int start, double hz, double amplitude, double t60, double attack = 0.002);

// Topology-preserving state-variable filter; the cutoff may change every sample.
class Svf {
  public:
    struct Out {
        float low;
        float band;
        float high;
    };
    void Set(double hz, double q);
    Out Process(float x);

  private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePole {
  public:
    void SetLowPass(double hz);
    float LowPass(float x);
    float HighPass(float x) { return x - LowPass(x); }

  private:
    double a_ = 0, z_ = 0;
};

// A small room in the style of the classic comb-and-allpass reverbs: eight damped combs
// and four allpasses per side, the right side slightly detuned for width.
class Reverb {
  public:
    Reverb(double room, double damping);
    void Process(float in, float& left, float& right);

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    float feedback_;
    float damping_;
};

// Mixing. `Mix` grows the bus when the voice runs past its end; `MixLooped` wraps the
// voice round to the start instead, which is what makes a loop join itself without a seam.
void Mix(Samples& bus, const Samples& voice, int at, float gain);
void MixLooped(Samples& bus, const Samples& voice, int at, float gain);
void MixLooped(Stereo& bus, const Samples& voice, int at, float gain, float pan);

// Adds the room to a one-shot sound; the result is longer by `tail` seconds.
void AddReverb(Samples& sound, double room, double damping, float wet, double tail);
// Adds the room to a loop as it sounds when repeating: the reverb runs over the loop
// once to fill the room, and the second pass is kept.
void AddReverbLooped(Stereo& loop, double room, double damping, float wet);

void RemoveRumble(Samples& sound, double hz);
void RemoveRumbleLooped(Samples& loop, double hz);

void FadeIn(Samples& sound, double seconds);
void FadeOut(Samples& sound, double seconds);

float Peak(const Samples& sound);
void Scale(Samples& sound, float gain);

} // namespace teatime::synth
