#include "board/board_fixture.h"
#include "board/cell_clearing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

namespace teatime {
namespace {

std::string At(GridPos p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

const char* EffectName(ClearEffect e) {
    switch (e) {
    case ClearEffect::destroy:
        return "destroy";
    case ClearEffect::ice:
        return "ice";
    case ClearEffect::wood:
        return "wood";
    case ClearEffect::cookie:
        return "cookie";
    case ClearEffect::carton_box:
        return "carton_box";
    case ClearEffect::cake_box:
        return "cake_box";
    case ClearEffect::blot:
        return "blot";
    }
    return "?";
}

// Writes down what the rules ask the board to show, count and remove; sounds are checked on their own.
class RecordingEvents : public clear_events {
  public:
    std::vector<std::string> log;
    std::vector<AudioType> sounds;
    std::set<const FieldElement*> moving;

    bool IsAtRest(const FieldElement& e) const override { return !moving.contains(&e); }
    void MakeEffect(ClearEffect effect, GridPos at) override {
        log.push_back(std::string("effect ") + EffectName(effect) + " " + At(at));
    }
    void PlaySound(AudioType sound) override { sounds.push_back(sound); }
    void ReportGoal(GoalType goal, int32_t count, GridPos at) override {
        log.push_back("goal " + std::to_string(static_cast<int>(goal)) + "x" + std::to_string(count) + " " +
                      At(at));
    }
    void CellBecame(GridPos, CellType) override {}
    void RemoveElementNow(FieldElement& e) override { log.push_back("remove " + std::to_string(e.type)); }
    void KillElement(FieldElement& e) override { log.push_back("kill " + std::to_string(e.type)); }
    void ActivateBonus(GridPos at, int32_t bonus_type) override {
        log.push_back("bonus " + std::to_string(bonus_type) + " " + At(at));
    }
    void BlotRemoved() override { log.push_back("blot removed"); }
};

struct ClearCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<GridPos> clears;
    std::vector<std::string> after;
    std::vector<std::string> log;
    std::vector<GridPos> moving = {};
    int32_t bonus_at_first = 0; // bonus type given to the element of the first cleared cell
};
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class ObstacleTable : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ObstacleTable, ClearsTheCellAndDamagesOnlyWhatItShould) {
    const ClearCase& c = GetParam();
    BoardCells cells = test::MakeCells(c.board);
    RecordingEvents events;
    for (const GridPos& p : c.moving) {
        events.moving.insert(cells.at(p.x, p.y).element.get());
    }
    if (c.bonus_at_first != 0) {
        cells.at(c.clears.front().x, c.clears.front().y).element->bonus_type = c.bonus_at_first;
    }
    for (const GridPos& p : c.clears) {
        DestroyElement(cells, p, events);
    }
    EXPECT_EQ(test::BoardRows(cells), c.after);
    EXPECT_EQ(events.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Board, ObstacleTable,
    ::testing::Values(
        ClearCase{"plain_element_counts_its_colour",
                  {"o3"},
                  {{0, 0}},
                  {"o."},
                  {"effect destroy (0,0)", "goal 6x1 (0,0)", "kill 3"}},
        ClearCase{"ice_breaks_with_its_element",
                  {"i3"},
                  {{0, 0}},
                  {"o."},
                  {"effect ice (0,0)", "goal 1x1 (0,0)", "effect destroy (0,0)", "goal 6x1 (0,0)", "kill 3"}},
        ClearCase{"wood_box_breaks_and_keeps_its_element_unharmed",
                  {"w3 c."},
                  {{0, 0}},
                  {"o3 c."},
                  {"effect wood (0,0)"}},
        ClearCase{"wood_over_ice_takes_two_hits",
                  {"W2"},
                  {{0, 0}, {0, 0}},
                  {"o."},
                  {"effect wood (0,0)", "effect ice (0,0)", "goal 1x1 (0,0)", "effect destroy (0,0)",
                   "goal 5x1 (0,0)", "kill 2"}},
        ClearCase{"wood_over_ice_after_one_hit_is_ice", {"W2"}, {{0, 0}}, {"i2"}, {"effect wood (0,0)"}},
        ClearCase{"empty_cookie_goes_and_damages_no_neighbour",
                  {"c. c. B"},
                  {{0, 0}},
                  {"o. c. oB"},
                  {"effect cookie (0,0)"}},
        ClearCase{"empty_blot_goes_and_damages_no_neighbour",
                  {"b. b."},
                  {{0, 0}},
                  {"o. b."},
                  {"effect blot (0,0)", "blot removed"}},
        ClearCase{"neighbours_lose_cookie_blot_and_carton_but_not_diagonals",
                  {"c. 1 b.", "c. B i2"},
                  {{1, 1}},
                  {"o. o. o.", "c. o. i2"},
                  {"effect cookie (0,1)", "remove 100", "effect carton_box (1,0)", "effect blot (2,1)",
                   "blot removed", "effect destroy (1,1)", "goal 4x1 (1,1)", "kill 1"}},
        ClearCase{"neighbours_keep_ice_wood_and_cake_boxes",
                  {"oK o.", "o1 i2", "w3 o."},
                  {{0, 1}},
                  {"oK o.", "o. i2", "w3 o."},
                  {"effect destroy (0,1)", "goal 4x1 (0,1)", "kill 1"}},
        ClearCase{"carton_box_goes_but_damages_no_neighbour",
                  {"B c."},
                  {{0, 0}},
                  {"o. c."},
                  {"remove 100", "effect carton_box (0,0)"}},
        ClearCase{"carton_box_on_ice_keeps_the_ice",
                  {"iB"},
                  {{0, 0}},
                  {"i."},
                  {"remove 100", "effect carton_box (0,0)"}},
        ClearCase{"carton_box_between_two_clears_goes_once",
                  {"1 B 1"},
                  {{0, 0}, {2, 0}},
                  {"o. o. o."},
                  {"remove 100", "effect carton_box (1,0)", "effect destroy (0,0)", "goal 4x1 (0,0)",
                   "kill 1", "effect destroy (2,0)", "goal 4x1 (2,0)", "kill 1"}},
        ClearCase{"cake_box_goes_only_by_its_own_cell_and_damages_neighbours",
                  {"K c."},
                  {{0, 0}},
                  {"o. o."},
                  {"effect cookie (1,0)", "effect cake_box (0,0)", "effect destroy (0,0)", "kill 101"}},
        ClearCase{"fruit_stays", {"iC c."}, {{0, 0}}, {"iC c."}, {}},
        ClearCase{"moving_element_and_its_ice_are_immune",
                  {"i3 W2"},
                  {{0, 0}, {1, 0}},
                  {"i3 W2"},
                  {},
                  {{0, 0}, {1, 0}}},
        ClearCase{"hit_bonus_goes_off_and_counts_its_colour",
                  {"i5"},
                  {{0, 0}},
                  {"o."},
                  {"effect ice (0,0)", "goal 1x1 (0,0)", "bonus 2 (0,0)", "effect destroy (0,0)",
                   "goal 8x1 (0,0)", "kill 5"},
                  {},
                  bonus_code::line_column},
        ClearCase{"colour_bomb_counts_no_colour",
                  {"*"},
                  {{0, 0}},
                  {"o."},
                  {"bonus 4 (0,0)", "effect destroy (0,0)", "kill 99"},
                  {},
                  bonus_code::colour_bomb}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObstacleSounds, EachObstaclePlaysItsOwnSound) {
    BoardCells cells = test::MakeCells({"c. i1 b.", "W2 B w3"});
    RecordingEvents events;
    DestroyElement(cells, {1, 1}, events); // cookie, carton box, blot around; the ice under it
    DestroyElement(cells, {0, 0}, events); // the wood over ice
    DestroyElement(cells, {2, 0}, events); // the wood box
    const std::vector<AudioType> expected{AudioType::remove_coockie, AudioType::remove_cartoon,
                                          AudioType::remove_bloot,   AudioType::remove_glass,
                                          AudioType::remove_wood,    AudioType::remove_wood};
    EXPECT_EQ(events.sounds, expected);
}

} // namespace
} // namespace teatime
