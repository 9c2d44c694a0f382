/*
 * Searches the level table from its first row down, so the table's order decides the results.
 */
#include "dialogs/dialog_tables.h"

#include <algorithm>
#include <set>

namespace teatime {

std::optional<int32_t> FindLevelDialog(std::span<const LevelDialoges> table, int32_t level) {
    const auto row = std::find_if(table.begin(), table.end(),
                                  [level](const LevelDialoges& r) { return r.level_num == level; });
    return row != table.end() ? std::optional<int32_t>(row->dialog_num) : std::nullopt;
}

std::vector<int32_t> DuplicateDialogLevels(std::span<const LevelDialoges> table) {
    std::set<int32_t> seen;
    std::set<int32_t> reported;
    std::vector<int32_t> duplicates;
    for (const LevelDialoges& r : table) {
        // Two sets keep the list free of repeats: for rows 5, 5, 5 both later rows fail the first
        // insert, but only the second row enters `reported`.
        if (!seen.insert(r.level_num).second && reported.insert(r.level_num).second) {
            duplicates.push_back(r.level_num);
        }
    }
    return duplicates;
}

} // namespace teatime
