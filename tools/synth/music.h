#pragma once

// The two background tunes: a tea-party waltz for the map and a livelier piece for the
// levels. Both are whole numbers of bars and join their end to their start.

#include "synth/clips.h"

#include <string_view>
#include <vector>

namespace teatime::synth {

struct NoteEvent {
    double beat;  // from the start of the line
    double beats; // how long it is held
    int midi;
};

// A melody line written as "C5:1 E5:0.5 r:0.5 G5:2": note or rest, then its length in beats.
std::vector<NoteEvent> ParseLine(std::string_view text);
// A chord symbol ("F", "Gm", "C7", "Bbm") as pitches in a close middle voicing; the root
// comes first. An unknown symbol gives nothing.
std::vector<int> ChordPitches(std::string_view symbol);
int ChordRoot(std::string_view symbol); // in the bass octave, -1 when unknown

Sound MapMusic();
Sound LevelMusic();

} // namespace teatime::synth
