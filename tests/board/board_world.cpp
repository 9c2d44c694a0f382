#include "board/board_world.h"

#include "audio/audio_manager.h"
#include "game/register.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

namespace teatime::test {

namespace {

// The board's scene: cell and element templates as the game's own scene has them, without pictures
// that matter here.
constexpr const char* kBoardScene = R"({
  "clips": {
    "land": {"length": 0.16, "curves": [{"property": "scale", "keys": [[0, [1.2, 0.8]], [0.16, [1, 1]]]}]}
  },
  "templates": {
    "cell": {"name": "cell", "components": [
        {"type": "grid_element"},
        {"type": "sprite_renderer", "sprite": "cells/cell", "size": [5, 5], "sorting_order": -2},
        {"type": "box_collider_2d", "size": [5, 5]}],
      "children": [{"name": "ico", "active": false,
        "components": [{"type": "sprite_renderer", "size": [5, 5], "sorting_order": -1}]}]},
    "element": {"name": "element", "components": [{"type": "element_visual"},
        {"type": "animator", "states": [{"name": "idle"}, {"name": "hint", "next": ""}]}],
      "children": [{"name": "sprite", "components": [{"type": "sprite_renderer", "size": [4.4, 4.4]},
                                                    {"type": "animation", "clips": ["land"]}]},
                   {"name": "ico"}]},
    "effect": {"name": "effect", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "beam": {"name": "beam", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "wide_beam": {"name": "wide_beam", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "blast": {"name": "blast", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "charge": {"name": "charge", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "flash": {"name": "flash", "components": [{"type": "destroy_anim", "lifetime": 0.3}]},
    "bolt": {"name": "bolt", "components": [{"type": "line_renderer"}, {"type": "lighting"}],
      "children": [{"name": "end"}]}
  },
  "objects": [
    {"name": "camera", "tag": "MainCamera", "components": [{"type": "camera", "orthographic_size": 45}]},
    {"name": "selection", "tag": "select", "components": [{"type": "sprite_renderer", "sprite": "ui/selection"}]},
    {"name": "gui", "components": [{"type": "recording_reports"}]},
    {"name": "audio", "components": [{"type": "audio_manager"}]},
    {"name": "board", "children": [{"name": "grid"}], "components": [{"type": "game_logic",
      "grid_elem": "cell", "grid_root": "board/grid", "element_template": "element",
      "element_textures": ["elements/pink", "elements/violet", "elements/red", "elements/orange",
                           "elements/cyan", "elements/blue"],
      "custom_icos": ["custom/carton_box", "custom/cake_box", "custom/cherry", "custom/apple"],
      "linear_bonuses_textures": ["elements/pink", "elements/violet", "elements/red", "elements/orange",
                                  "elements/cyan", "elements/blue"],
      "bomb_bonuses_textures": ["bonuses/bomb_pink", "bonuses/bomb_violet", "bonuses/bomb_red",
                                "bonuses/bomb_orange", "bonuses/bomb_cyan", "bonuses/bomb_blue"],
      "jely_bomb_texture": "bonuses/colour_bomb",
      "linear_vertical_lines": "bonuses/stripes_column", "linear_horizontal_lines": "bonuses/stripes_row",
      "cells_icos": ["cells/ice", "cells/cookie", "cells/wood_box", "cells/wood_ice", "cells/blot"],
      "destroy_effect": "effect", "ice_effect": "effect", "wood_effect": "effect", "cookie_effect": "effect",
      "cartoon_box_effect": "effect", "cake_box_effect": "effect", "blot_effect": "effect",
      "line_effect": "beam", "big_line_effect": "wide_beam", "bomb_effect": "blast",
      "charge_effect": "charge", "flash_effect": "flash",
      "hint_glow": "fx/glow",
      "lighting_effect": "bolt"}]}
  ]
})";

} // namespace

void recording_reports::SetGoal(GoalType goal, int32_t count, SceneObject* from) {
    goals.push_back(Goal{goal, count, from != nullptr ? from->Name() : std::string()});
}

int32_t recording_reports::Total(GoalType goal) const {
    int32_t total = 0;
    for (const Goal& g : goals) {
        if (g.goal == goal) {
            total += g.count;
        }
    }
    return total;
}

std::vector<GoalType> recording_reports::NonScoreGoals() const {
    std::vector<GoalType> kinds;
    for (const Goal& g : goals) {
        if (g.goal != GoalType::score) {
            kinds.push_back(g.goal);
        }
    }
    return kinds;
}

BoardWorld::BoardWorld(uint64_t seed) : random(seed) {
    RegisterGameComponents(world.engine);
    world.engine.RegisterComponent<recording_reports>("recording_reports");
    world.engine.Provide<Random>(&random);
    world.engine.Provide<Device>(&device);
    world.engine.Provide<PrefsStore>(&prefs);
    world.LoadSceneText("game", kBoardScene);
    logic_ = world.engine.FindObjectOfType<game_logic>();
    reports_ = world.engine.FindObjectOfType<recording_reports>();
    EXPECT_NE(logic_, nullptr);
    EXPECT_NE(reports_, nullptr);
}

void BoardWorld::Play(const LevelSave& level) {
    level_ = level;
    logic_->ReadLevel(level_);
}

bool BoardWorld::Settle(int max_frames) {
    return world.RunUntil([&] { return logic_->State() == TurnState::wait_turn; }, max_frames);
}

Vec2 BoardWorld::ScreenOf(GridPos cell) const {
    return world.WorldToScreen(logic_->CellPosition(cell.x, cell.y));
}

void BoardWorld::Drag(GridPos from, GridPos to) {
    world.backend.MouseDown(ScreenOf(from));
    world.RunFrames(1);
    world.backend.MouseMove(ScreenOf(to));
    world.RunFrames(1);
    world.backend.MouseUp(ScreenOf(to));
    world.RunFrames(1);
}

void BoardWorld::Tap(GridPos cell) {
    world.backend.MouseDown(ScreenOf(cell));
    world.RunFrames(1);
    world.backend.MouseUp(ScreenOf(cell));
    world.RunFrames(1);
}

} // namespace teatime::test
