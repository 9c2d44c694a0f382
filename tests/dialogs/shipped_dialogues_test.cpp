#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/level_json.h"

namespace teatime {
namespace {

using nlohmann::ordered_json;

ordered_json ReadAsset(const std::filesystem::path& relative) {
    std::ifstream in(std::filesystem::path(TEATIME_ASSETS_DIR) / relative);
    EXPECT_TRUE(in) << relative;
    return in ? ordered_json::parse(in) : ordered_json();
}

// The first component of type `type` anywhere in a scene's object tree.
const ordered_json* FindComponent(const ordered_json& node, const std::string& type) {
    if (node.is_object()) {
        if (node.contains("type") && node["type"] == type) {
            return &node;
        }
    }
    if (node.is_object() || node.is_array()) {
        for (const auto& child : node) {
            if (const ordered_json* found = FindComponent(child, type)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The shipped tables that say who speaks when, against the dialogues and the levels they name: a row
// that names a dialogue no language has, or a level the collection does not hold, is never shown; a
// dialogue without its speaker entry is spoken by Rosehip whoever it was written for.
class ShippedDialogues : public ::testing::Test {
  protected:
    void SetUp() override {
        dialogues = ReadAsset("localisation/en.json")["dialoges"].size();
        std::string error;
        ASSERT_TRUE(LevelsFromJson(ReadAsset("levels/collection.json"), collection, error)) << error;
        ASSERT_NE(FindComponent(game, "gui_manager"), nullptr);
        ASSERT_NE(FindComponent(map, "map_main"), nullptr);
        ASSERT_NE(FindComponent(lobby, "character_dialoges"), nullptr);
    }

    size_t dialogues = 0;
    AllLevels collection;
    ordered_json game = ReadAsset("scenes/game.json");
    ordered_json map = ReadAsset("scenes/map.json");
    ordered_json lobby = ReadAsset("scenes/lobby.json");
};

TEST_F(ShippedDialogues, EveryLevelRowNamesALevelOfTheCollectionAndAWrittenDialogue) {
    const ordered_json& rows = (*FindComponent(game, "gui_manager"))["level_dialoges"];
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const int level = row["level_num"];
        const int dialog = row["dialog_num"];
        EXPECT_GE(level, 0) << row;
        EXPECT_LT(level, static_cast<int>(collection.levels.size())) << row;
        EXPECT_GE(dialog, 0) << row;
        EXPECT_LT(dialog, static_cast<int>(dialogues)) << row;
    }
}

TEST_F(ShippedDialogues, EveryMapRowNamesAWrittenDialogue) {
    const ordered_json& rows = (*FindComponent(map, "map_main"))["dialoges"];
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const int dialog = row["dialog_index"];
        EXPECT_GE(dialog, 0) << row;
        EXPECT_LT(dialog, static_cast<int>(dialogues)) << row;
        EXPECT_TRUE(row.contains("after_level") || row.contains("after_session")) << row;
    }
}

// The map's last row closes the story: it is due once the last level is won (the open level is then
// the one past the end), and no row waits for a level the collection does not hold.
TEST_F(ShippedDialogues, TheMapsLastDialogueFollowsTheLastLevel) {
    const ordered_json& rows = (*FindComponent(map, "map_main"))["dialoges"];
    int last = -1;
    for (const auto& row : rows) {
        if (row.contains("after_level")) {
            const int after = row["after_level"];
            EXPECT_GE(after, 1) << row;
            EXPECT_LE(after, static_cast<int>(collection.levels.size())) << row;
            last = std::max(last, after);
        }
    }
    EXPECT_EQ(last, static_cast<int>(collection.levels.size()));
}

// A dialogue no table names is written and translated for nothing.
TEST_F(ShippedDialogues, EveryDialogueIsShownSomewhere) {
    std::vector<bool> shown(dialogues, false);
    const auto mark = [&](const ordered_json& rows, const char* key) {
        for (const auto& row : rows) {
            const int dialog = row[key];
            if (dialog >= 0 && static_cast<size_t>(dialog) < dialogues) {
                shown[static_cast<size_t>(dialog)] = true;
            }
        }
    };
    mark((*FindComponent(game, "gui_manager"))["level_dialoges"], "dialog_num");
    mark((*FindComponent(map, "map_main"))["dialoges"], "dialog_index");
    for (size_t d = 0; d < dialogues; ++d) {
        EXPECT_TRUE(shown[d]) << "dialogue " << d;
    }
}

TEST_F(ShippedDialogues, EveryDialogueHasItsSpeaker) {
    const ordered_json& characters = (*FindComponent(lobby, "character_dialoges"))["characters"];
    EXPECT_EQ(characters.size(), dialogues);
}

} // namespace
} // namespace teatime
