#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/level_json.h"

namespace teatime {
namespace {

// The cells of one row of a Markdown table, trimmed.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// docs/levels.md holds the bot's figures for every level of the collection, made by
// tools/sim/level_table.py: a level added, removed, resized, re-budgeted or marked hard since then
// leaves the table describing levels that are not the ones shipped.
TEST(LevelsDoc, TheTableNamesExactlyTheCollectionsLevels) {
    const std::filesystem::path assets(TEATIME_ASSETS_DIR);
    std::ifstream levels_file(assets / "levels" / "collection.json");
    ASSERT_TRUE(levels_file);
    AllLevels collection;
    std::string error;
    ASSERT_TRUE(LevelsFromJson(nlohmann::ordered_json::parse(levels_file), collection, error)) << error;

    std::ifstream doc(assets.parent_path() / "docs" / "levels.md");
    ASSERT_TRUE(doc);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header;
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("| Level |", 0) == 0) {
            header = Cells(line);
        } else if (!header.empty() && line.rfind("| ", 0) == 0) {
            rows.push_back(Cells(line));
        } else if (!header.empty() && line.rfind("|-", 0) != 0) {
            break;
        }
    }
    ASSERT_GE(header.size(), 5u);
    ASSERT_EQ(header[1], "Board");
    ASSERT_EQ(header[4], "Steps");
    ASSERT_EQ(rows.size(), collection.levels.size()) << "levels in docs/levels.md and in the collection";
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelSave& level = collection.levels[i];
        ASSERT_GE(rows[i].size(), 5u) << "row " << i + 1;
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        const std::string board = std::to_string(level.field.width) + " x " + std::to_string(level.field.height) +
                                  ", " + std::to_string(level.max_types) + " colours" +
                                  (level.hard_level ? ", hard" : "");
        EXPECT_EQ(rows[i][1], board) << "level " << i + 1;
        EXPECT_EQ(rows[i][4], std::to_string(level.steps)) << "level " << i + 1;
    }
}

} // namespace
} // namespace teatime
