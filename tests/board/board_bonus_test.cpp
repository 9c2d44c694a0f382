// Bonus elements on the board: the start boosters, the debug keys, and what a line bonus or a bomb
// clears when it goes off.

#include "board/board_world.h"
#include "board/element_visual.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

std::vector<int32_t> BonusTypes(const game_logic& g) {
    std::vector<int32_t> types;
    for (const FieldCell& c : g.Cells().cells) {
        if (c.element && c.element->bonus_type != 0) {
            types.push_back(c.element->bonus_type);
        }
    }
    std::sort(types.begin(), types.end());
    return types;
}

TEST(StartBoosters, EachChosenBoosterBecomesABonusOnAnOpenOrIceCell) {
    BoardWorld w;
    w.Play(MakeLevel({"w1 i2 3 4", "5 6 1 c.", "3 4 x. W5"}));
    ASSERT_TRUE(w.Settle());
    for (const char* key : {"GameLevelCup", "GameLevelTeapot", "GameLevelCookie"}) {
        w.prefs.Set(key, 1);
    }

    w.logic().CheckForLevelBoosters();

    for (const char* key : {"GameLevelCup", "GameLevelTeapot", "GameLevelCookie"}) {
        EXPECT_FALSE(w.prefs.Has(key)) << key;
    }
    const std::vector<int32_t> types = BonusTypes(w.logic());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), bonus_code::colour_bomb) << "the last booster placed is always there";
    EXPECT_LE(types.size(), 3u);
    if (types.size() == 3) {
        EXPECT_TRUE(types[0] == bonus_code::line_row || types[0] == bonus_code::line_column);
        EXPECT_EQ(types[1], bonus_code::bomb);
    }
    for (const FieldCell& c : w.logic().Cells().cells) {
        if (c.element && c.element->bonus_type != 0) {
            EXPECT_TRUE(c.type == CellType::open || c.type == CellType::ice) << c.x << "," << c.y;
        }
    }
}

TEST(StartBoosters, NothingIsPlacedWithoutAChoice) {
    BoardWorld w;
    w.Play(MakeLevel({"1 2 3", "4 5 6"}));
    ASSERT_TRUE(w.Settle());
    const auto before = w.Rows();
    w.logic().CheckForLevelBoosters();
    EXPECT_EQ(w.Rows(), before);
    EXPECT_TRUE(BonusTypes(w.logic()).empty());
}

TEST(StartBoosters, ABoardWithNoPlaceForThemLosesNoElement) {
    BoardWorld w;
    w.Play(MakeLevel({"w1 c.", "x. W2"}));
    w.world.RunSeconds(1.0); // no move and nothing to regrow: the board gives up on the level
    w.prefs.Set("GameLevelTeapot", 1);
    w.logic().CheckForLevelBoosters();
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"w1 c.", "x. W2"}));
    EXPECT_FALSE(w.prefs.Has("GameLevelTeapot"));
}

TEST(DebugKeys, WorkOnlyInTheDevelopmentEnvironment) {
    for (const bool dev : {false, true}) {
        BoardWorld w;
        w.device.SetDevelopmentEnvironment(dev);
        w.Play(MakeLevel({"1 2 1 1 5", "3 4 5 2 3"}, 5));
        ASSERT_TRUE(w.Settle());
        w.world.log.Clear();
        const Vec2 over_first = w.ScreenOf({0, 0});
        const Vec2 over_last = w.ScreenOf({2, 0});

        w.world.backend.MouseMove(over_first);
        w.world.backend.KeyDown(Key::q);
        w.world.RunFrames(1);
        w.world.backend.KeyUp(Key::q);
        w.world.backend.MouseMove(over_last);
        w.world.backend.MouseDown(over_last, MouseButton::middle);
        w.world.RunFrames(1);
        w.world.backend.MouseUp(over_last, MouseButton::middle);
        w.world.backend.MouseDown(over_last, MouseButton::right);
        w.world.RunFrames(1);
        w.world.backend.MouseUp(over_last, MouseButton::right);
        w.world.RunFrames(1);
        const std::vector<std::string> lines = w.world.log.lines();

        const FieldCell& bombed = w.logic().Cell(0, 0);
        const FieldCell& stepped = w.logic().Cell(2, 0);
        if (dev) {
            EXPECT_EQ(bombed.element->bonus_type, bonus_code::colour_bomb);
            EXPECT_EQ(bombed.element->type, element_code::colour_bomb);
            EXPECT_EQ(stepped.element->type, 1) << "five colours in play: the fifth steps round to the first";
            EXPECT_NE(std::find(lines.begin(), lines.end(), "1"), lines.end());
        } else {
            EXPECT_EQ(bombed.element->bonus_type, 0);
            EXPECT_EQ(stepped.element->type, 5);
            EXPECT_EQ(std::find(lines.begin(), lines.end(), "5"), lines.end());
        }
    }
}

struct EffectCase {
    const char* name;
    std::vector<std::string> board;
    GridPos at;
    int32_t bonus_type;
    std::vector<std::string> after; // element characters, '.' for empty
};
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusEffectTable : public ::testing::TestWithParam<EffectCase> {};

// The bonus goes off the way a hit sets it off on a board at rest (the hammer, a line through it);
// the frame then lets the cleared cells' death run, before anything falls.
TEST_P(BonusEffectTable, ClearsItsAreaButNotFruit) {
    const EffectCase& c = GetParam();
    BoardWorld w;
    w.Play(MakeLevel(c.board));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{c.at.x, c.at.y, 2, c.bonus_type}, false, false);

    g.DestroyElement(g.Cell(c.at.x, c.at.y));

    EXPECT_EQ(test::ElementRows(g.Cells()), c.after);
    EXPECT_EQ(w.reports().Total(GoalType::score), 200);
    EXPECT_EQ(g.Cell(c.at.x, c.at.y).element, nullptr) << "the bonus itself is used up and cleared";
}

INSTANTIATE_TEST_SUITE_P(Board, BonusEffectTable,
                         ::testing::Values(EffectCase{"row_takes_boxes_cookies_and_blots",
                                                      {"1 2 3 4 5", "5 B c. C 4", "3 4 5 6 4"},
                                                      {0, 1},
                                                      bonus_code::line_row,
                                                      {"12345", "...C.", "34564"}},
                                           EffectCase{"column_takes_its_column",
                                                      {"1 A 3 5", "4 5 6 4", "2 1 2 2"},
                                                      {1, 1},
                                                      bonus_code::line_column,
                                                      {"1A35", "4.64", "2.22"}},
                                           EffectCase{"bomb_at_the_edge_takes_what_exists",
                                                      {"1 2 3 4 2", "5 6 1 2 4", "3 4 5 6 2"},
                                                      {0, 0},
                                                      bonus_code::bomb,
                                                      {"12342", "..124", "..562"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BonusElements, LineBonusesCarryTheirStripes) {
    BoardWorld w;
    w.Play(MakeLevel({"1 2 3", "4 5 6"}));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{0, 0, 4, bonus_code::line_row}, false, false);
    g.GenerateBonusElements(Bonuse{1, 0, 4, bonus_code::line_column}, false, false);
    for (const auto& [x, stripes] :
         {std::pair{0, "bonuses/stripes_row"}, std::pair{1, "bonuses/stripes_column"}}) {
        SceneObject* o = g.ElementObject(*g.Cell(x, 0).element);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponentInChildren<SpriteRenderer>()->sprite, "elements/orange");
        SceneObject* lines = o->FindChild("ico/lines");
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->GetComponent<SpriteRenderer>()->sprite, stripes);
        EXPECT_EQ(lines->GetComponent<SpriteRenderer>()->sorting_order, 1);
    }
}

} // namespace
} // namespace teatime
