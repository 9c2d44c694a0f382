// Every component a shipped scene names is known to an engine that registered the game's components,
// so each scene loads alike in the game, the simulator and the test worlds.

#include "game/register.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace teatime {
namespace {

// Every "type" of a component anywhere in the scene: its objects, their children and its templates.
void CollectTypes(const nlohmann::json& node, std::set<std::string>& types) {
    if (node.is_object()) {
        if (auto components = node.find("components"); components != node.end() && components->is_array()) {
            for (const nlohmann::json& c : *components) {
                if (auto type = c.find("type"); type != c.end() && type->is_string()) {
                    types.insert(type->get<std::string>());
                }
            }
        }
        for (const auto& [key, value] : node.items()) {
            CollectTypes(value, types);
        }
    } else if (node.is_array()) {
        for (const nlohmann::json& item : node) {
            CollectTypes(item, types);
        }
    }
}

TEST(GameComponents, EveryTypeOfEveryShippedSceneIsRegistered) {
    testing::HeadlessWorld world;
    RegisterGameComponents(world.engine);
    const std::filesystem::path folder = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes";
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++scenes;
        std::ifstream file(entry.path());
        std::set<std::string> types;
        CollectTypes(nlohmann::json::parse(file), types);
        for (const std::string& type : types) {
            EXPECT_TRUE(world.engine.IsComponentRegistered(type)) << entry.path().filename() << ": " << type;
        }
    }
    EXPECT_GE(scenes, 3) << "the scenes were not found in " << folder;
}

} // namespace
} // namespace teatime
