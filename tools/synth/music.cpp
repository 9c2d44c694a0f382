#include "synth/music.h"

#include "synth/instruments.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace teatime::synth {

namespace {

// Semitone of a note letter above C, with an optional sharp or flat; -1 when not a note.
int PitchClass(std::string_view& text) {
    static constexpr int letters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') {
        return -1;
    }
    int pc = letters[text[0] - 'A'];
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '#' || text[0] == 'b')) {
        pc += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    return (pc + 12) % 12;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) {
            ++j;
        }
        if (j > i) {
            words.push_back(text.substr(i, j - i));
        }
        i = j;
    }
    return words;
}

} // namespace

std::vector<NoteEvent> ParseLine(std::string_view text) {
    std::vector<NoteEvent> notes;
    double beat = 0;
    for (std::string_view word : Words(text)) {
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::string_view name = word.substr(0, colon);
        const double beats = std::strtod(std::string(word.substr(colon + 1)).c_str(), nullptr);
        if (name != "r") {
            const int pc = PitchClass(name);
            if (pc >= 0 && !name.empty()) {
                const int octave = std::atoi(std::string(name).c_str());
                notes.push_back({beat, beats, 12 * (octave + 1) + pc});
            }
        }
        beat += beats;
    }
    return notes;
}

std::vector<int> ChordPitches(std::string_view symbol) {
    const int root = PitchClass(symbol);
    if (root < 0) {
        return {};
    }
    std::vector<int> intervals = {0, 4, 7};
    if (symbol == "m") {
        intervals = {0, 3, 7};
    } else if (symbol == "7") {
        intervals = {0, 4, 7, 10};
    } else if (symbol == "m7") {
        intervals = {0, 3, 7, 10};
    } else if (!symbol.empty()) {
        return {};
    }
    // A close voicing between G3 and F#4, where pads and off-beat chords sit warmly.
    std::vector<int> pitches;
    for (int interval : intervals) {
        int p = 55 + ((root + interval - 55) % 12 + 12) % 12;
        pitches.push_back(p);
    }
    return pitches;
}

int ChordRoot(std::string_view symbol) {
    const int root = PitchClass(symbol);
    return root < 0 ? -1 : 40 + ((root - 40) % 12 + 12) % 12; // E2..D#3
}

namespace {

struct Arrangement {
    double beat_seconds;
    int beats_per_bar;
    std::vector<std::string_view> bars; // one chord symbol per bar
    int LoopSamples() const {
        return ToSamples(beat_seconds * beats_per_bar * static_cast<double>(bars.size()));
    }
    int At(double beat) const { return ToSamples(beat * beat_seconds); }
};

std::vector<double> Hz(const std::vector<int>& midi, int shift = 0) {
    std::vector<double> out;
    for (int m : midi) {
        out.push_back(MidiToHz(m + shift));
    }
    return out;
}

// A little unevenness in how hard each note is played, the same every build.
float Touch(Noise& noise, float gain) {
    return gain * static_cast<float>(noise.Uniform(0.85, 1.1));
}

void AddMelody(Stereo& bus, const Arrangement& a, std::string_view line, float gain, float pan,
               float bell_gain, uint64_t seed) {
    Noise noise(seed);
    for (const NoteEvent& note : ParseLine(line)) {
        const double hz = MidiToHz(note.midi);
        const float g = Touch(noise, gain);
        MixLooped(bus, Marimba(hz, seed + note.midi, 0.8), a.At(note.beat), g, pan);
        // Long notes get a soft bell an octave up, a glint of china on the table.
        if (note.beats >= 1.5) {
            MixLooped(bus, Bell(hz * 2.0, 0.9), a.At(note.beat), bell_gain, -pan);
        }
    }
}

void AddPads(Stereo& bus, const Arrangement& a, float gain, double cutoff, uint64_t seed) {
    const double bar = a.beat_seconds * a.beats_per_bar;
    for (size_t i = 0; i < a.bars.size(); ++i) {
        const auto chord = Hz(ChordPitches(a.bars[i]));
        MixLooped(bus, Pad(chord, bar, 0.35, 0.7, cutoff, seed + i),
                  a.At(static_cast<double>(i) * a.beats_per_bar), gain, 0.0f);
    }
}

} // namespace

// The map: a tea-party waltz in F, oom-pah-pah on pizzicato strings under a marimba tune.
Sound MapMusic() {
    const Arrangement a{0.5, 3, {"F",  "F",   "Gm", "C",  "Am", "Dm", "Gm", "C", "F", "F7",
                                 "Bb", "Bbm", "F",  "Dm", "Gm", "C",  "Bb", "C", "F", "C7"}};
    const int n = a.LoopSamples();
    Stereo bus{Samples(n, 0.0f), Samples(n, 0.0f)};

    constexpr std::string_view tune = "C5:1 F5:1 A5:1  G5:2 F5:1  D5:1 G5:1 Bb5:1  E5:2 C5:1 "
                                      "C5:1 E5:1 A5:1  A5:1.5 G5:0.5 F5:1  D5:1 G5:1 Bb5:1  A5:1 G5:1 E5:1 "
                                      "F5:2 C5:1  Eb5:2 C5:1  D5:1 F5:1 Bb5:1  Db5:2 F5:1 "
                                      "C5:1 A4:1 C5:1  F5:2 D5:1  G5:1 F5:1 D5:1  E5:3 "
                                      "D5:1 F5:1 Bb5:1  G5:1.5 E5:0.5 C5:1  F5:3  r:1 E5:1 G5:1";
    AddMelody(bus, a, tune, 0.5f, -0.15f, 0.1f, 301);

    Noise noise(302);
    for (size_t i = 0; i < a.bars.size(); ++i) {
        const double bar_beat = static_cast<double>(i) * a.beats_per_bar;
        const int root = ChordRoot(a.bars[i]);
        MixLooped(bus, Pluck(MidiToHz(root), 0.45), a.At(bar_beat), Touch(noise, 0.55f), 0.05f);
        for (int beat = 1; beat < 3; ++beat) {
            for (double hz : Hz(ChordPitches(a.bars[i]))) {
                MixLooped(bus, Pluck(hz, 0.22, 0.6), a.At(bar_beat + beat), Touch(noise, 0.13f), 0.3f);
            }
        }
        // Every fourth bar a cup is set down somewhere in the room.
        if (i % 4 == 0) {
            const double hz = MidiToHz(ChordPitches(a.bars[i]).front() + 24);
            MixLooped(bus, Clink(hz, 310 + i, 0.6), a.At(bar_beat + 0.02), 0.05f, (i % 8) ? 0.6f : -0.6f);
        }
    }
    AddPads(bus, a, 0.35f, 1300, 320);
    AddReverbLooped(bus, 0.6, 0.45, 0.3f);
    return FinishLoop(std::move(bus), -4.0);
}

// The level: a brighter tune in C over an eighth-note pizzicato figure and a soft wood tick.
Sound LevelMusic() {
    const Arrangement a{
        0.5, 4, {"C", "Am", "F", "G", "C", "Em", "F", "G", "Am", "F", "C", "G", "F", "G", "C", "G7"}};
    const int n = a.LoopSamples();
    Stereo bus{Samples(n, 0.0f), Samples(n, 0.0f)};

    constexpr std::string_view tune =
        "E5:1 G5:1 C6:1.5 B5:0.5  A5:2 E5:1 C5:1  F5:1 A5:1 C6:1 A5:1  G5:3 r:1 "
        "E5:0.5 F5:0.5 G5:1 E5:1 C5:1  B4:1 E5:1 G5:2  A5:1 G5:1 F5:1 A5:1  G5:2 D5:2 "
        "C5:1 E5:1 A5:1.5 G5:0.5  F5:1 A5:1 C6:2  G5:1 E5:1 C5:1 E5:1  D5:3 r:1 "
        "A5:1 C6:1 A5:1 F5:1  B5:1 D6:1 B5:1 G5:1  C6:2 G5:1 E5:1  D5:1 F5:1 G5:1 B4:1";
    AddMelody(bus, a, tune, 0.45f, -0.1f, 0.08f, 401);

    Noise noise(402);
    // Steps above the bass root for the eighth-note figure: root, fifth, octave, fifth, tenth...
    constexpr int figure[] = {12, 19, 24, 19, 28, 19, 24, 19};
    for (size_t i = 0; i < a.bars.size(); ++i) {
        const double bar_beat = static_cast<double>(i) * a.beats_per_bar;
        const int root = ChordRoot(a.bars[i]);
        const bool minor = a.bars[i].size() > 1 && a.bars[i][1] == 'm';
        for (int k = 0; k < 8; ++k) {
            const int step = figure[k] == 28 && minor ? 27 : figure[k];
            const float accent = (k % 2 == 0) ? 0.2f : 0.14f;
            MixLooped(bus, Pluck(MidiToHz(root + step), 0.17, 0.7), a.At(bar_beat + 0.5 * k),
                      Touch(noise, accent), 0.25f);
        }
        for (int beat : {0, 2}) {
            MixLooped(bus, Pluck(MidiToHz(root), 0.4), a.At(bar_beat + beat), Touch(noise, 0.5f), 0.0f);
        }
        for (int beat : {1, 3}) {
            MixLooped(bus, WoodBlock(1450, 410 + i * 4 + beat), a.At(bar_beat + beat), Touch(noise, 0.05f),
                      0.45f);
        }
        MixLooped(bus, Bell(MidiToHz(ChordPitches(a.bars[i])[1] + 24), 1.0), a.At(bar_beat + 2), 0.05f, 0.4f);
    }
    AddPads(bus, a, 0.25f, 1200, 420);
    AddReverbLooped(bus, 0.55, 0.45, 0.26f);
    return FinishLoop(std::move(bus), -4.0);
}

} // namespace teatime::synth
