// The tunes are written as text; a slip in reading a note would play a wrong one, so the
// reading is pinned here note by note.

#include "synth/music.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using teatime::synth::ChordPitches;
using teatime::synth::ChordRoot;
using teatime::synth::NoteEvent;
using teatime::synth::ParseLine;

TEST(Score, ReadsNotesRestsAndLengthsInBeats) {
    const auto notes = ParseLine("C4:1  A4:0.5 r:1.5 Bb5:2 F#3:0.25 Eb5:1");
    const std::vector<NoteEvent> expected = {
        {0.0, 1.0, 60}, {1.0, 0.5, 69}, {3.0, 2.0, 82}, {5.0, 0.25, 54}, {5.25, 1.0, 75},
    };
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(notes[i].beat, expected[i].beat) << "note " << i;
        EXPECT_DOUBLE_EQ(notes[i].beats, expected[i].beats) << "note " << i;
        EXPECT_EQ(notes[i].midi, expected[i].midi) << "note " << i;
    }
}

TEST(Score, SkipsWordsThatAreNoNotes) {
    // A word without a length is not counted at all; an unknown letter keeps its time as a rest.
    const auto notes = ParseLine("C4 H4:1 D4:1");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].midi, 62);
    EXPECT_DOUBLE_EQ(notes[0].beat, 1.0);
}

TEST(Score, ChordsAreCloseVoicingsOverTheirRoot) {
    struct ChordCase {
        const char* symbol;
        std::vector<int> pitches;
        int root;
    };
    const ChordCase cases[] = {
        {"C", {60, 64, 55}, 48},
        {"Am", {57, 60, 64}, 45},
        {"G7", {55, 59, 62, 65}, 43},
        {"Bbm", {58, 61, 65}, 46},
        {"F#", {66, 58, 61}, 42},
        {"Em7", {64, 55, 59, 62}, 40},
        {"Csus", {}, 48},
        {"X", {}, -1},
    };
    for (const ChordCase& c : cases) {
        EXPECT_EQ(ChordPitches(c.symbol), c.pitches) << c.symbol;
        EXPECT_EQ(ChordRoot(c.symbol), c.root) << c.symbol;
    }
}

} // namespace
