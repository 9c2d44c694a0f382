#pragma once

// The tables that say when a character speaks: the level screen's (which level opens with which
// dialogue) and the map's (a dialogue when a level is reached, or in a given run of the game).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace teatime {

// One row of the level screen's table.
struct LevelDialoges {
    int32_t level_num = 0;  // the level's place in the collection
    int32_t dialog_num = 0; // the dialogue's index in the language tables
};

// The dialogue level `level` opens with: the first row for it, when there is one.
std::optional<int32_t> FindLevelDialog(std::span<const LevelDialoges> table, int32_t level);
// Levels that have more than one row, each once, in the order of their second row. Only the first row
// of such a level is ever shown.
std::vector<int32_t> DuplicateDialogLevels(std::span<const LevelDialoges> table);

// One row of the map's table.
struct MapDialoges {
    int32_t after_level = -1;   // shown when this level is the open level without stars; -1: never
    int32_t after_session = -1; // shown in the run with this number (the first run is 1); -1: never
    int32_t dialog_index = 0;
};

// The row of the map's table chosen to show, and its dialogue.
struct MapDialogChoice {
    size_t row = 0;
    int32_t dialog = 0;
};
// The row to show now for the open level `open_level` (without stars) in run `session`, among the rows
// not shown before (`shown(row)`); each row shows once. A row of the level comes before a row of the run:
// the level's row closes what the player just finished, and the run's row is still due after it. Among
// rows of one kind the first in the table wins.
template <class Shown>
std::optional<MapDialogChoice> ChooseMapDialog(std::span<const MapDialoges> rows, int32_t open_level,
                                               int32_t session, Shown&& shown) {
    const auto first_due = [&](auto&& due) -> std::optional<MapDialogChoice> {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (due(rows[i]) && !shown(i)) {
                return MapDialogChoice{i, rows[i].dialog_index};
            }
        }
        return std::nullopt;
    };
    if (auto level_row = first_due([&](const MapDialoges& r) { return r.after_level >= 0 && r.after_level == open_level; })) {
        return level_row;
    }
    return first_due([&](const MapDialoges& r) { return r.after_session >= 0 && r.after_session == session; });
}

} // namespace teatime
