#include "audio/audio_type_name.h"

#include <array>

namespace teatime {

std::string_view AudioTypeName(AudioType sound) {
    static constexpr std::array<std::string_view, 27> kNames = {
        "window",       "window_close", "button",         "coin",        "level_start", "make_line_b",
        "make_teapot",  "make_cookie",  "line_exp",       "teapot_exp",  "coockie_exp", "one_star",
        "two_star",     "three_star",   "lose",           "win",         "lose_life",   "remove_coockie",
        "remove_glass", "remove_bloot", "remove_cartoon", "remove_wood", "empty_turn",  "reward",
        "fireworks",    "dialog",       "level_end"};
    const auto index = static_cast<size_t>(sound);
    return index < kNames.size() ? kNames[index] : std::string_view("unknown");
}

} // namespace teatime
