// The game's own "game" scene, loaded headless as the game loads it: it builds, plays its level until the
// player's first turn, and every picture it draws exists.

#include "board/game_logic.h"
#include "board/register.h"
#include "level_screen/register.h"
#include "localisation/register.h"
#include "platform/files/resource_loader.h"
#include "platform/random/random.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace teatime {
namespace {

TEST(GameScene, PlaysItsLevelToTheFirstTurnWithPicturesThatExist) {
    ::teatime::testing::HeadlessWorld world({540, 960});
    const std::filesystem::path assets = TEATIME_ASSETS_DIR;
    files::ResourceLoader resources({assets});
    Random random(3);
    world.engine.Provide<files::ResourceLoader>(&resources);
    world.engine.Provide<Random>(&random);
    RegisterBoardComponents(world.engine);
    // The level screen shares the scene; without a level collection it plays the board's own level.
    RegisterLevelScreenComponents(world.engine);
    RegisterLocalisationComponents(world.engine);
    world.SetSceneFolder(assets / "scenes");
    world.LoadScene("game");

    const game_logic* board = world.engine.FindObjectOfType<game_logic>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return board->state == "wait_turn"; }, 900));
    EXPECT_EQ(board->max_x, 9);
    EXPECT_EQ(board->max_y, 9);
    EXPECT_EQ(board->level.max_types, 5);

    std::set<std::string> drawn;
    for (const DrawItem& item : world.engine.LastDrawList().items) {
        if (item.kind == DrawKind::sprite) {
            drawn.insert(item.sprite);
        }
    }
    EXPECT_TRUE(drawn.contains("cells/cell"));
    EXPECT_TRUE(drawn.contains("cells/ice"));
    for (const std::string& sprite : drawn) {
        EXPECT_TRUE(std::filesystem::exists(assets / "sprites" / (sprite + ".svg"))) << sprite;
    }
    std::vector<std::string> pictures = board->element_textures;
    for (const auto* list : {&board->custom_icos, &board->bomb_bonuses_textures, &board->cells_icos}) {
        pictures.insert(pictures.end(), list->begin(), list->end());
    }
    pictures.insert(pictures.end(),
                    {board->jely_bomb_texture, board->linear_vertical_lines, board->linear_horizontal_lines});
    for (const std::string& sprite : pictures) {
        EXPECT_TRUE(std::filesystem::exists(assets / "sprites" / (sprite + ".svg"))) << sprite;
    }
}

} // namespace
} // namespace teatime
