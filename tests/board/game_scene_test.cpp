// The game's own "game" scene, loaded headless as the game loads it: it builds, plays its level until the
// player's first turn, and every picture it draws exists; a colour bomb swapped on its first level draws
// its bolts with the scene's lightning template.

#include "board/game_logic.h"
#include "board/lighting.h"
#include "game/register.h"
#include "platform/files/resource_loader.h"
#include "platform/random/random.h"
#include "platform/render/draw_list.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace teatime {
namespace {

// The scene loaded and played to the player's first turn. The level screen shares the scene; without a
// level collection it plays the board's own level.
class GameScene : public ::testing::Test {
  protected:
    void SetUp() override {
        world.engine.Provide<files::ResourceLoader>(&resources);
        world.engine.Provide<Random>(&random);
        RegisterGameComponents(world.engine);
        world.SetSceneFolder(assets / "scenes");
        world.LoadScene("game");
        board = world.engine.FindObjectOfType<game_logic>();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(world.RunUntil([&] { return board->State() == TurnState::wait_turn; }, 900));
    }

    // The sprites of the last frame; each must be a picture of the game.
    std::set<std::string> DrawnSprites() const {
        std::set<std::string> drawn;
        for (const DrawItem& item : world.engine.LastDrawList().items) {
            if (item.kind == DrawKind::sprite) {
                drawn.insert(item.sprite);
            }
        }
        for (const std::string& sprite : drawn) {
            EXPECT_TRUE(std::filesystem::exists(assets / "sprites" / (sprite + ".svg"))) << sprite;
        }
        return drawn;
    }

    const std::filesystem::path assets = TEATIME_ASSETS_DIR;
    // The services outlive the engine, whose objects still see them when they go.
    files::ResourceLoader resources{{assets}};
    Random random{3};
    ::teatime::testing::HeadlessWorld world{{540, 960}};
    game_logic* board = nullptr;
};

TEST_F(GameScene, PlaysItsLevelToTheFirstTurnWithPicturesThatExist) {
    EXPECT_EQ(board->Width(), 9);
    EXPECT_EQ(board->Height(), 9);
    EXPECT_EQ(board->Level().max_types, 5);

    const std::set<std::string> drawn = DrawnSprites();
    EXPECT_TRUE(drawn.contains("cells/cell"));
    EXPECT_TRUE(drawn.contains("cells/ice"));
    const std::vector<std::string> pictures = board->Pictures();
    ASSERT_FALSE(pictures.empty());
    for (const std::string& sprite : pictures) {
        EXPECT_TRUE(std::filesystem::exists(assets / "sprites" / (sprite + ".svg"))) << sprite;
    }
}

TEST_F(GameScene, AColourBombDrawsItsBoltsWithTheScenesTemplates) {
    // A colour bomb next to an element that can be swapped, found in the level as it stands.
    GridPos bomb{-1, -1}, partner{-1, -1};
    for (int32_t x = 0; x + 1 < board->Width() && bomb.x < 0; ++x) {
        for (int32_t y = 0; y < board->Height(); ++y) {
            const FieldCell& a = board->Cell(x, y);
            const FieldCell& b = board->Cell(x + 1, y);
            const auto open = [](const FieldCell& c) {
                return c.element && (c.type == CellType::open || c.type == CellType::ice) &&
                       c.element->type < 100;
            };
            if (open(a) && open(b)) {
                bomb = {x, y};
                partner = {x + 1, y};
                break;
            }
        }
    }
    ASSERT_GE(bomb.x, 0);
    board->GenerateBonusElements(Bonuse{bomb.x, bomb.y, element_code::colour_bomb, bonus_code::colour_bomb},
                                 false, false);
    const Vec2 from = world.WorldToScreen(board->CellPosition(bomb.x, bomb.y));
    const Vec2 to = world.WorldToScreen(board->CellPosition(partner.x, partner.y));
    world.backend.MouseDown(from);
    world.RunFrames(1);
    world.backend.MouseMove(to);
    world.RunFrames(1);
    world.backend.MouseUp(to);
    world.RunFrames(4);

    ASSERT_EQ(board->State(), TurnState::bonus);
    EXPECT_FALSE(world.engine.FindObjectsOfType<lighting>().empty());
    int lines = 0;
    for (const DrawItem& item : world.engine.LastDrawList().items) {
        lines += item.kind == DrawKind::line ? 1 : 0;
    }
    EXPECT_GE(lines, 1) << "the bolts are drawn as lines";
    EXPECT_TRUE(DrawnSprites().contains("bonuses/colour_bomb"));
    EXPECT_TRUE(world.RunUntil([&] { return board->State() == TurnState::wait_turn; }, 900));
    EXPECT_TRUE(world.engine.FindObjectsOfType<lighting>().empty());
}

} // namespace
} // namespace teatime
