#pragma once

// The sound codes every screen plays through audio_manager::PlaySound.
// The numbers are fixed: scene data and callers store them.

#include <cstdint>

namespace teatime {

enum class AudioType : int32_t {
    window = 0,
    window_close = 1,
    button = 2,
    coin = 3,
    level_start = 4,
    make_line_b = 5,
    make_teapot = 6,
    make_cookie = 7,
    line_exp = 8,
    teapot_exp = 9,
    // Silent through PlaySound: the cookie explosion has its own start/loop/end sequence.
    coockie_exp = 10,
    one_star = 11,
    two_star = 12,
    three_star = 13,
    lose = 14,
    win = 15,
    lose_life = 16,
    remove_coockie = 17,
    remove_glass = 18,
    remove_bloot = 19,
    remove_cartoon = 20,
    remove_wood = 21,
    empty_turn = 22,
    reward = 23,
    fireworks = 24,
    dialog = 25,
    level_end = 26,
};

} // namespace teatime
