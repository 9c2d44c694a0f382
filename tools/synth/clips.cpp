#include "synth/clips.h"

#include "synth/instruments.h"
#include "synth/music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace teatime::synth {

double Sound::Seconds() const {
    return static_cast<double>(interleaved.size()) / channels / static_cast<double>(sample_rate);
}

Sound FinishEffect(Samples sound, double length, double peak_db, double room, float wet) {
    const double have = static_cast<double>(sound.size()) / sample_rate;
    AddReverb(sound, room, 0.5, wet, std::max(0.0, length - have));
    sound.resize(static_cast<size_t>(ToSamples(length)), 0.0f);
    RemoveRumble(sound, 30.0);
    FadeIn(sound, 0.001);
    FadeOut(sound, std::min(0.15, 0.25 * length));
    Scale(sound, static_cast<float>(DbToGain(peak_db)) / std::max(Peak(sound), 1e-9f));
    return Sound{1, false, std::move(sound)};
}

Sound FinishLoop(Stereo loop, double peak_db) {
    RemoveRumbleLooped(loop.left, 30.0);
    RemoveRumbleLooped(loop.right, 30.0);
    const float peak = std::max({Peak(loop.left), Peak(loop.right), 1e-9f});
    const float gain = static_cast<float>(DbToGain(peak_db)) / peak;
    Sound out{2, true, {}};
    out.interleaved.reserve(loop.left.size() * 2);
    for (size_t i = 0; i < loop.left.size(); ++i) {
        out.interleaved.push_back(gain * loop.left[i]);
        out.interleaved.push_back(gain * loop.right[i]);
    }
    return out;
}

Sound FinishMonoLoop(Stereo loop, double peak_db) {
    Samples mono(loop.left.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.5f * (loop.left[i] + loop.right[i]);
    }
    RemoveRumbleLooped(mono, 30.0);
    Scale(mono, static_cast<float>(DbToGain(peak_db)) / std::max(Peak(mono), 1e-9f));
    return Sound{1, true, std::move(mono)};
}

namespace {

double Note(int midi) {
    return MidiToHz(midi);
}

// Notes used by name in the effects.
constexpr int C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, B5 = 83;
constexpr int C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, B6 = 95, C7 = 96, E7 = 100, G7 = 103;
constexpr int A4 = 69, C4 = 60, E4 = 64;

class Bus {
  public:
    void Add(double at, const Samples& voice, float gain) { Mix(samples, voice, ToSamples(at), gain); }
    Samples samples;
};

Sound WindowAppear() {
    Bus b;
    b.Add(0.00, Whoosh(0.35, 500, 3200, 1.4, 0.6, 11), 0.55f);
    b.Add(0.12, Clink(Note(C7), 12, 0.6), 0.35f);
    b.Add(0.19, Clink(Note(G7), 13, 0.5), 0.25f);
    return FinishEffect(std::move(b.samples), 0.55, -6.0);
}

Sound WindowDisappear() {
    Bus b;
    b.Add(0.00, Whoosh(0.30, 2800, 450, 1.4, 0.35, 21), 0.55f);
    b.Add(0.04, Clink(Note(G6), 22, 0.5), 0.3f);
    b.Add(0.11, Clink(Note(C6), 23, 0.5), 0.25f);
    return FinishEffect(std::move(b.samples), 0.5, -7.0);
}

Sound ButtonSound() {
    Bus b;
    b.Add(0.0, Clink(Note(E7), 31, 0.18), 0.6f);
    b.Add(0.0, WoodBlock(660, 32), 0.35f);
    return FinishEffect(std::move(b.samples), 0.16, -8.0, 0.2, 0.08f);
}

// A coin dropped on a saucer: a quick rising chime with a little china ring on top.
Sound Coin() {
    Bus b;
    b.Add(0.00, Bell(Note(G6), 0.25), 0.4f);
    b.Add(0.045, Bell(Note(C7), 0.3), 0.45f);
    b.Add(0.09, Bell(Note(E7), 0.6), 0.6f);
    b.Add(0.09, Clink(Note(E7) * 1.5, 41, 0.3), 0.15f);
    return FinishEffect(std::move(b.samples), 0.7, -5.0);
}

Sound LevelStart() {
    Bus b;
    const int run[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.11 * i, Marimba(Note(run[i]), 50 + i), 0.5f);
    }
    b.Add(0.33, Bell(Note(C6), 0.9), 0.3f);
    b.Add(0.33, Bell(Note(G6), 0.8), 0.15f);
    const double chord[] = {Note(C4), Note(E4), Note(G5 - 12)};
    b.Add(0.0, Pad(chord, 0.6, 0.15, 0.4, 1500, 55), 0.5f);
    return FinishEffect(std::move(b.samples), 1.15, -4.0, 0.45, 0.22f);
}

Sound Turn() {
    Bus b;
    b.Add(0.00, Whoosh(0.14, 700, 2400, 1.8, 0.5, 61), 0.35f);
    b.Add(0.05, Marimba(Note(A5), 62, 0.6), 0.5f);
    return FinishEffect(std::move(b.samples), 0.28, -6.0, 0.25, 0.1f);
}

Sound MakeLineBooster() {
    Bus b;
    b.Add(0.0, Whoosh(0.35, 800, 6000, 2.0, 0.7, 71), 0.4f);
    const int run[] = {C6, D6, E6, G6, C7};
    for (int i = 0; i < 5; ++i) {
        b.Add(0.05 * i, Bell(Note(run[i]), 0.5), 0.25f);
    }
    return FinishEffect(std::move(b.samples), 0.75, -5.0);
}

Sound MakeTeapot() {
    Bus b;
    // The lid rattles twice on the pot, over a warm lift.
    b.Add(0.00, Blop(220, 520, 0.18), 0.5f);
    b.Add(0.02, Clink(1350, 81, 0.5), 0.4f);
    b.Add(0.11, Clink(1480, 82, 0.45), 0.3f);
    b.Add(0.18, Bell(Note(G5), 0.7), 0.3f);
    b.Add(0.18, Bell(Note(D6), 0.6), 0.15f);
    return FinishEffect(std::move(b.samples), 0.75, -5.0);
}

Sound MakeCookie() {
    Bus b;
    b.Add(0.0, Marimba(Note(C5), 91), 0.4f);
    b.Add(0.0, Crackle(0.45, 60, 5200, 92), 0.25f);
    const int run[] = {E6, G6, B6, E7};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.04 + 0.06 * i, Bell(Note(run[i]), 0.45), 0.22f);
    }
    return FinishEffect(std::move(b.samples), 0.8, -5.0);
}

Sound LineExplosion() {
    Bus b;
    b.Add(0.00, Whoosh(0.45, 350, 5500, 1.6, 0.3, 101), 0.8f);
    b.Add(0.00, Thump(130, 55, 0.3), 0.45f);
    b.Add(0.03, Bell(Note(E6), 0.4), 0.15f);
    b.Add(0.07, Bell(Note(B6), 0.35), 0.1f);
    return FinishEffect(std::move(b.samples), 0.65, -3.0);
}

Sound TeapotExplosion() {
    Bus b;
    b.Add(0.00, Thump(160, 45, 0.6), 1.0f);
    // The puff of steam after the pop.
    b.Add(0.02, Whoosh(0.65, 2600, 900, 1.2, 0.2, 111), 0.3f);
    b.Add(0.01, Clink(1250, 112, 0.4), 0.15f);
    return FinishEffect(std::move(b.samples), 0.9, -2.5, 0.45, 0.2f);
}

Sound CookieExplosionStart() {
    Bus b;
    b.Add(0.0, Whoosh(0.55, 300, 2600, 1.3, 0.85, 121), 0.6f);
    const int run[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.1 + 0.1 * i, Bell(Note(run[i]), 0.5), 0.18f);
    }
    b.Add(0.2, Crackle(0.4, 40, 4800, 122), 0.2f);
    return FinishEffect(std::move(b.samples), 0.6, -4.0);
}

// The swirl that lasts as long as the colour bomb clears the board. Every part repeats a
// whole number of times per loop: the noise band sways twice, the hum is tuned to close
// its cycles at the seam, and the twinkles wrap round to the start.
Sound CookieExplosionLoop() {
    constexpr double length = 1.6;
    const int n = ToSamples(length);
    Stereo loop{Samples(n, 0.0f), Samples(n, 0.0f)};

    Samples wash(n, 0.0f);
    Noise noise(131);
    Samples raw(n);
    for (float& s : raw) {
        s = noise.Next();
    }
    Svf filter;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) / n;
            filter.Set(1400.0 * std::pow(2.0, 0.9 * std::sin(2 * std::numbers::pi * 2 * x)), 1.1);
            const float v = filter.Process(raw[i]).band;
            if (pass == 1) {
                wash[i] = v * static_cast<float>(0.7 + 0.3 * std::sin(2 * std::numbers::pi * 4 * x));
            }
        }
    }
    MixLooped(loop, wash, 0, 0.5f, 0.0f);

    const double hum_hz = std::round(70.0 * length) / length;
    Samples hum(n);
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        hum[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hum_hz * length * x) *
                                    (0.8 + 0.2 * std::sin(2 * std::numbers::pi * 2 * x)));
    }
    MixLooped(loop, hum, 0, 0.18f, 0.0f);

    const int twinkles[] = {C7, G6, E7, A6, D6 + 12, G6, C7, E6 + 12};
    for (int k = 0; k < 8; ++k) {
        MixLooped(loop, Bell(Note(twinkles[k]), 0.45), n * k / 8 + ToSamples(0.03 * (k % 3)), 0.12f,
                  (k % 2) ? 0.4f : -0.4f);
    }
    MixLooped(loop, Crackle(length, 30, 5000, 132), 0, 0.15f, 0.0f);
    AddReverbLooped(loop, 0.5, 0.5, 0.25f);
    return FinishMonoLoop(std::move(loop), -5.0);
}

Sound CookieExplosionEnd() {
    Bus b;
    b.Add(0.00, Thump(170, 40, 0.7), 0.9f);
    b.Add(0.00, Whoosh(0.6, 3000, 400, 1.2, 0.15, 141), 0.5f);
    const int run[] = {C7, G6, E6, C6};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.05 + 0.08 * i, Bell(Note(run[i]), 0.6), 0.2f);
    }
    b.Add(0.0, Crackle(0.6, 50, 5200, 142), 0.25f);
    return FinishEffect(std::move(b.samples), 1.0, -3.0, 0.45, 0.2f);
}

// One recipe for the three stars, transposed: the more stars, the higher it rings.
Sound Star(int midi) {
    Bus b;
    b.Add(0.0, Bell(Note(midi), 0.8), 0.6f);
    b.Add(0.0, Bell(Note(midi + 12), 0.5), 0.15f);
    b.Add(0.0, Clink(Note(midi + 24), 151, 0.3), 0.12f);
    return FinishEffect(std::move(b.samples), 0.9, -4.0, 0.4, 0.2f);
}
Sound OneStar() {
    return Star(G5);
}
Sound TwoStar() {
    return Star(C6);
}
Sound ThreeStar() {
    return Star(E6);
}

// Losing is wistful, not punishing: a soft falling line on wood over a quiet chord.
Sound Lose() {
    Bus b;
    const int line[] = {E5, D5, C5, A4};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.3 * i, Marimba(Note(line[i]), 161 + i, 0.5), 0.45f);
    }
    const double chord[] = {Note(53), Note(57), Note(60), Note(64)};
    b.Add(0.05, Pad(chord, 1.1, 0.35, 0.6, 900, 165), 0.6f);
    return FinishEffect(std::move(b.samples), 1.9, -6.0, 0.5, 0.25f);
}

Sound Win() {
    Bus b;
    const int run[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        b.Add(0.12 * i, Marimba(Note(run[i]), 171 + i), 0.5f);
    }
    b.Add(0.40, Marimba(Note(C6), 174), 0.55f);
    b.Add(0.40, Bell(Note(C6), 1.2), 0.25f);
    b.Add(0.46, Bell(Note(E6), 1.1), 0.2f);
    b.Add(0.52, Bell(Note(G6), 1.0), 0.2f);
    b.Add(0.40, Pluck(Note(48), 0.9), 0.5f);
    b.Add(0.60, Clink(Note(C7), 175, 0.5), 0.12f);
    b.Add(0.75, Clink(Note(E7), 176, 0.5), 0.1f);
    const double chord[] = {Note(60), Note(64), Note(67), Note(72)};
    b.Add(0.35, Pad(chord, 1.0, 0.1, 0.6, 1800, 177), 0.45f);
    return FinishEffect(std::move(b.samples), 2.1, -3.0, 0.5, 0.25f);
}

Sound LoseLife() {
    Bus b;
    b.Add(0.00, Bell(Note(A5), 0.7), 0.45f);
    b.Add(0.28, Bell(Note(E5), 0.9), 0.45f);
    const double chord[] = {Note(57), Note(60), Note(64)};
    b.Add(0.0, Pad(chord, 0.5, 0.2, 0.5, 800, 181), 0.5f);
    return FinishEffect(std::move(b.samples), 1.1, -7.0, 0.5, 0.25f);
}

Sound RemoveCookie() {
    Bus b;
    const double at[] = {0.0, 0.028, 0.06, 0.1};
    const double hz[] = {1900, 2500, 1500, 2200};
    for (int i = 0; i < 4; ++i) {
        b.Add(at[i], Grain(0.05, hz[i], 1.2, 191 + i), 0.8f - 0.15f * i);
    }
    b.Add(0.0, WoodBlock(300, 195), 0.2f);
    return FinishEffect(std::move(b.samples), 0.3, -6.0, 0.25, 0.08f);
}

Sound RemoveGlass() {
    Bus b;
    // Thin ice giving way: three quick high pings and a brittle crack.
    b.Add(0.00, Clink(2700, 201, 0.3), 0.5f);
    b.Add(0.03, Clink(3300, 202, 0.25), 0.35f);
    b.Add(0.065, Clink(3900, 203, 0.2), 0.25f);
    b.Add(0.0, Grain(0.03, 4500, 1.0, 204), 0.3f);
    return FinishEffect(std::move(b.samples), 0.45, -7.0, 0.3, 0.15f);
}

Sound RemoveBlot() {
    Bus b;
    b.Add(0.00, Blop(240, 900, 0.12), 0.9f);
    b.Add(0.07, Blop(380, 1150, 0.1), 0.45f);
    return FinishEffect(std::move(b.samples), 0.3, -6.0, 0.25, 0.1f);
}

Sound RemoveCarton() {
    Bus b;
    b.Add(0.0, Thump(190, 95, 0.15), 0.7f);
    b.Add(0.0, Grain(0.09, 700, 0.7, 211), 0.7f);
    Samples body(static_cast<size_t>(ToSamples(0.2)), 0.0f);
    AddDecayingSine(body, 0, 230, 1.0, 0.09, 0.001);
    b.Add(0.0, body, 0.3f);
    return FinishEffect(std::move(b.samples), 0.3, -6.0, 0.25, 0.1f);
}

Sound RemoveWood() {
    Bus b;
    b.Add(0.00, WoodBlock(520, 221), 0.6f);
    b.Add(0.06, WoodBlock(430, 222), 0.45f);
    b.Add(0.06, Grain(0.04, 2600, 1.4, 223), 0.3f);
    return FinishEffect(std::move(b.samples), 0.32, -6.0, 0.25, 0.1f);
}

// A swap that makes no line: a soft "uh-uh" on two low bars.
Sound EmptyTurn() {
    Bus b;
    b.Add(0.00, Marimba(Note(E4), 231, 0.4), 0.5f);
    b.Add(0.12, Marimba(Note(C4), 232, 0.4), 0.5f);
    return FinishEffect(std::move(b.samples), 0.42, -8.0, 0.25, 0.1f);
}

Sound Reward() {
    Bus b;
    const int run[] = {C6, D6, E6, G6, A6, C7};
    for (int i = 0; i < 6; ++i) {
        b.Add(0.065 * i, Bell(Note(run[i]), 0.7), 0.22f);
    }
    b.Add(0.1, Crackle(0.8, 35, 5500, 241), 0.15f);
    const double chord[] = {Note(60), Note(64), Note(67)};
    b.Add(0.0, Pad(chord, 0.6, 0.15, 0.5, 2000, 242), 0.4f);
    return FinishEffect(std::move(b.samples), 1.2, -4.0, 0.45, 0.22f);
}

Sound Fireworks() {
    Bus b;
    const double at[] = {0.0, 0.38, 0.7};
    for (int i = 0; i < 3; ++i) {
        b.Add(at[i], Thump(340 - 40 * i, 90, 0.12), 0.6f);
        b.Add(at[i], Grain(0.04, 1800, 0.8, 251 + i), 0.5f);
        b.Add(at[i] + 0.03, Crackle(0.6, 70, 4200 + 500 * i, 255 + i), 0.35f);
    }
    return FinishEffect(std::move(b.samples), 1.6, -4.0, 0.5, 0.22f);
}

// A character speaks: two little plucked syllables.
Sound Dialog() {
    Bus b;
    b.Add(0.00, Pluck(Note(E5), 0.09, 0.8), 0.55f);
    b.Add(0.08, Pluck(Note(A5), 0.12, 0.8), 0.5f);
    return FinishEffect(std::move(b.samples), 0.32, -8.0, 0.25, 0.12f);
}

Sound LevelEnd() {
    Bus b;
    const int run[] = {G6, E6, C6, G5};
    for (int i = 0; i < 4; ++i) {
        b.Add(0.12 * i, Bell(Note(run[i]), 0.9), 0.25f);
    }
    const double chord[] = {Note(55), Note(60), Note(64)};
    b.Add(0.0, Pad(chord, 0.7, 0.25, 0.5, 1200, 261), 0.45f);
    return FinishEffect(std::move(b.samples), 1.35, -5.0, 0.5, 0.25f);
}

constexpr ClipRecipe catalogue[] = {
    {"window_apear_effect", WindowAppear},
    {"window_disapear_effect", WindowDisappear},
    {"button_sound", ButtonSound},
    {"coin", Coin},
    {"level_start", LevelStart},
    {"turn", Turn},
    {"make_line_booster", MakeLineBooster},
    {"make_teapot", MakeTeapot},
    {"make_cookie", MakeCookie},
    {"line_exp", LineExplosion},
    {"teapot_exp", TeapotExplosion},
    {"coockie_exp_start", CookieExplosionStart},
    {"coockie_exp_loop", CookieExplosionLoop},
    {"coockie_exp_end", CookieExplosionEnd},
    {"one_star", OneStar},
    {"two_star", TwoStar},
    {"three_star", ThreeStar},
    {"lose", Lose},
    {"win", Win},
    {"lose_life", LoseLife},
    {"remove_coockie", RemoveCookie},
    {"remove_glass", RemoveGlass},
    {"remove_bloot", RemoveBlot},
    {"remove_cartoon", RemoveCarton},
    {"remove_wood", RemoveWood},
    {"empty_turn", EmptyTurn},
    {"reward", Reward},
    {"fireworks", Fireworks},
    {"dialog", Dialog},
    {"level_end", LevelEnd},
    {"map_music", MapMusic},
    {"level_music", LevelMusic},
};

} // namespace

std::span<const ClipRecipe> Catalogue() {
    return catalogue;
}

const ClipRecipe* FindClip(std::string_view name) {
    for (const ClipRecipe& clip : catalogue) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

} // namespace teatime::synth
