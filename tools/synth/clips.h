#pragma once

// The catalogue of the game's sounds: every clip the audio manager plays, by the name of
// its clip field, and how each is made.

#include "synth/dsp.h"

#include <span>
#include <string_view>

namespace teatime::synth {

struct Sound {
    int channels = 1;
    bool loops = false;
    Samples interleaved; // -1..1, channel samples side by side
    double Seconds() const;
};

struct ClipRecipe {
    std::string_view name;
    Sound (*render)();
};

std::span<const ClipRecipe> Catalogue();
const ClipRecipe* FindClip(std::string_view name);

// Finishing shared by every one-shot effect: the room, the length, no rumble, soft edges
// so the first and last samples are silent, and the loudness it should play at.
Sound FinishEffect(Samples sound, double length, double peak_db, double room = 0.35, float wet = 0.18);
// Finishing of a loop: it is filtered as it sounds when repeating, so its end runs into its start.
Sound FinishLoop(Stereo loop, double peak_db);
Sound FinishMonoLoop(Stereo loop, double peak_db);

} // namespace teatime::synth
