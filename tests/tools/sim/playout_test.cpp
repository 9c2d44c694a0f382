// The simulator's playouts: the event trace of scripted swaps, the bot's moves and the board checks.

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/level_file.h"
#include "board/level_json.h"
#include "platform/files/atomic_file.h"
#include "sim/board_invariants.h"
#include "sim/bot_runs.h"
#include "sim/move_policy.h"
#include "sim/playout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace teatime::sim {

void PrintTo(const Move& m, std::ostream* os) {
    *os << '(' << m.from.x << ',' << m.from.y << ")-(" << m.to.x << ',' << m.to.y << ')';
}

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Rows from the top; three colours, no line anywhere. Swapping (2,0) with (3,0) makes the bottom row
// start 1 1 1; swapping (0,4) with (1,4) makes nothing.
constexpr const char* kRows[] = {
    "23123", "31231", "23123", "32312", "11213",
};

LevelSave FixtureLevel() {
    LevelSave l;
    l.level_name = 1;
    l.field = Grid2D<CellType>(5, 5);
    l.elements = Grid2D<int32_t>(5, 5);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            l.elements.at(x, y) = kRows[4 - y][x] - '0';
        }
    }
    l.max_types = 3;
    l.goal_score = 5000;
    l.steps = 25;
    l.one_star_score = 60;
    l.two_star_score = 1000;
    l.three_star_score = 2000;
    return l;
}

std::vector<nlohmann::json> Trace(const LevelSave& level, std::vector<ScriptedMove> swaps,
                                  PlayoutResult* result = nullptr) {
    std::ostringstream out;
    PlayoutOptions options;
    options.level = level;
    options.seed = 5;
    options.swaps = std::move(swaps);
    options.trace = &out;
    const PlayoutResult r = Play(options);
    if (result != nullptr) {
        *result = r;
    }
    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    return events;
}

std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& events, const std::string& ev) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : events) {
        if (e.at("ev") == ev) {
            found.push_back(e);
        }
    }
    return found;
}

TEST(SimTrace, ASwapThatMakesALineIsTracedFromSwapToSettledBoard) {
    PlayoutResult result;
    const auto events = Trace(FixtureLevel(), {Move{{2, 0}, {3, 0}}}, &result);
    ASSERT_FALSE(events.empty());

    const auto swaps = Named(events, "swap");
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0]["from"], nlohmann::json::array({2, 0}));
    EXPECT_EQ(swaps[0]["to"], nlohmann::json::array({3, 0}));

    const auto groups = Named(events, "group");
    ASSERT_GE(groups.size(), 1u);
    EXPECT_EQ(groups[0]["cells"], nlohmann::json::parse("[[0,0],[1,0],[2,0]]"));

    // The three pink elements of the line are the first deaths, after the swap and in the same frame as
    // their group.
    const auto destroyed = Named(events, "destroy");
    ASSERT_GE(destroyed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(destroyed[i]["at"], nlohmann::json::array({i, 0}));
        EXPECT_EQ(destroyed[i]["type"], 1);
        EXPECT_EQ(destroyed[i]["bonus_type"], 0);
        EXPECT_EQ(destroyed[i]["f"], groups[0]["f"]);
    }
    EXPECT_GT(groups[0]["f"].get<int>(), swaps[0]["f"].get<int>());

    const auto steps = Named(events, "steps");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]["steps"], 24);
    const auto scores = Named(events, "score");
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores[0]["score"], 60);
    EXPECT_THAT(Named(events, "sound"), Contains(nlohmann::json::parse(R"({"f":)" + groups[0]["f"].dump() +
                                                                       R"(,"ev":"sound","sound":"turn"})")));

    // The board goes back to waiting, is shown, and the run ends there with the level still going.
    const auto states = Named(events, "state");
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.back()["state"], "wait_turn");
    const auto boards = Named(events, "board");
    ASSERT_GE(boards.size(), 2u);
    EXPECT_EQ(boards.front()["cells"].size(), 5u);
    EXPECT_EQ(boards.front()["cells"][3][0], nlohmann::json::array({0, 1, 0}));
    const nlohmann::json& end = events.back();
    EXPECT_EQ(end["ev"], "end");
    EXPECT_EQ(end["result"], "running");
    EXPECT_EQ(end["steps"], 24);
    EXPECT_EQ(end["score"], result.score);
    EXPECT_EQ(result.moves_used, 1);
}

TEST(SimTrace, ASwapWithoutALineGoesBackAndCostsNoStep) {
    const auto events = Trace(FixtureLevel(), {Move{{0, 4}, {1, 4}}});
    const auto swaps = Named(events, "swap");
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_EQ(swaps[1]["from"], nlohmann::json::array({1, 4}));
    EXPECT_EQ(swaps[1]["to"], nlohmann::json::array({0, 4}));
    EXPECT_TRUE(Named(events, "group").empty());
    EXPECT_TRUE(Named(events, "steps").empty());
    EXPECT_THAT(Named(events, "sound"),
                Contains(nlohmann::json::parse(R"({"f":)" + swaps[1]["f"].dump() +
                                               R"(,"ev":"sound","sound":"empty_turn"})")));
    EXPECT_EQ(events.back()["steps"], 25);
    // The board at the end is the board at the start.
    const auto boards = Named(events, "board");
    ASSERT_GE(boards.size(), 2u);
    EXPECT_EQ(boards.front()["cells"], boards.back()["cells"]);
}

TEST(SimTrace, ASwapTheBoardCannotMakeIsLeftOutAndTheNextOneStillWorks) {
    LevelSave level = FixtureLevel();
    level.field.at(0, 0) = CellType::hole;
    level.elements.at(0, 0) = 0;
    PlayoutResult result;
    // A hole, then two cells that are not neighbours, then a swap the board makes (and, with no line, takes
    // back).
    const auto events =
        Trace(level, {Move{{0, 0}, {1, 0}}, Move{{2, 2}, {4, 4}}, Move{{2, 0}, {3, 0}}}, &result);
    ASSERT_EQ(result.skipped_swaps.size(), 2u);
    EXPECT_NE(result.skipped_swaps[0].find("swap 1 (0,0 to 1,0)"), std::string::npos);
    EXPECT_NE(result.skipped_swaps[1].find("swap 2 (2,2 to 4,4)"), std::string::npos);
    const auto swaps = Named(events, "swap");
    ASSERT_GE(swaps.size(), 1u);
    EXPECT_EQ(swaps[0]["from"], nlohmann::json::array({2, 0}));
    EXPECT_EQ(swaps[0]["to"], nlohmann::json::array({3, 0}));
}

TEST(SimTrace, TheBarsBoostersArePlayedAmongTheSwapsInTheirOrderEachTracedBeforeWhatItCauses) {
    LevelSave level = FixtureLevel();
    level.field.at(4, 0) = CellType::hole;
    level.elements.at(4, 0) = 0;
    std::ostringstream out;
    PlayoutOptions options;
    options.level = level;
    options.seed = 5;
    options.bar_boosters = {1, 1, 1, 1};
    options.trace = &out;
    options.swaps = {ScriptedMove(LevelBooster::hammer, Move{{4, 0}, {4, 0}}), // a hole: left out
                     ScriptedMove(LevelBooster::hammer, Move{{1, 1}, {1, 1}}),
                     ScriptedMove(LevelBooster::free_swap, Move{{0, 4}, {1, 4}}),
                     ScriptedMove(LevelBooster::mix, Move{}),
                     ScriptedMove(LevelBooster::hammer, Move{{2, 2}, {2, 2}}), // none left: left out
                     ScriptedMove(LevelBooster::black_cookie, Move{{2, 2}, {2, 2}})};
    const PlayoutResult result = Play(options);
    ASSERT_EQ(result.skipped_swaps.size(), 2u);
    EXPECT_NE(result.skipped_swaps[0].find("hammer 1 (4,0)"), std::string::npos) << result.skipped_swaps[0];
    EXPECT_NE(result.skipped_swaps[1].find("hammer 5 (2,2): none in stock"), std::string::npos)
        << result.skipped_swaps[1];

    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    std::vector<std::string> kinds;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i]["ev"] != "booster") {
            continue;
        }
        const nlohmann::json& b = events[i];
        kinds.push_back(b["kind"]);
        EXPECT_EQ(b["steps"], 25) << "no booster spends a step";
        // What the use causes follows it, in the same frame.
        const auto first_after = [&](const char* ev) {
            for (size_t j = i + 1; j < events.size(); ++j) {
                if (events[j]["ev"] == ev) {
                    return events[j];
                }
            }
            return nlohmann::json();
        };
        if (b["kind"] == "hammer") {
            EXPECT_EQ(b["cells"], nlohmann::json::parse("[[1,1]]"));
            EXPECT_EQ(first_after("destroy")["at"], nlohmann::json::array({1, 1}));
            EXPECT_EQ(first_after("destroy")["f"], b["f"]);
        } else if (b["kind"] == "free_swap") {
            EXPECT_EQ(b["cells"], nlohmann::json::parse("[[0,4],[1,4]]"));
            EXPECT_EQ(first_after("swap")["from"], nlohmann::json::array({0, 4}));
            EXPECT_EQ(first_after("swap")["f"], b["f"]);
        } else if (b["kind"] == "mix") {
            EXPECT_EQ(b["cells"], nlohmann::json::array());
            EXPECT_EQ(first_after("state")["state"], "renew");
        } else {
            EXPECT_EQ(b["cells"], nlohmann::json::parse("[[2,2]]"));
            EXPECT_EQ(first_after("fire")["at"], nlohmann::json::array({2, 2}));
            EXPECT_EQ(first_after("fire")["f"], b["f"]);
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"hammer", "free_swap", "mix", "black_cookie"}));
    EXPECT_EQ(result.steps_left, 25);
}

TEST(SimTrace, TheLevelScreenDecidesTheLevelWithTheLevelEndCounted) {
    LevelSave win = FixtureLevel();
    win.goal_score = 60;
    PlayoutResult result;
    const auto won = Trace(win, {Move{{2, 0}, {3, 0}}}, &result);
    EXPECT_EQ(result.result, "win");
    EXPECT_EQ(result.moves_used, 1);
    // The 24 steps left become line bonuses that fire before the win window: the score the window shows
    // has their points, and its stars are the window's.
    EXPECT_EQ(result.steps_left, 0);
    EXPECT_GT(result.score, 60 + 24 * 60);
    EXPECT_EQ(result.stars, 3);
    const auto steps = Named(won, "steps");
    ASSERT_EQ(steps.size(), 25u);
    EXPECT_EQ(steps.front()["steps"], 24);
    EXPECT_EQ(steps.back()["steps"], 0);
    EXPECT_EQ(Named(won, "score").back()["score"], result.score);
    EXPECT_EQ(won.back()["result"], "win");
    EXPECT_EQ(won.back()["score"], result.score);

    LevelSave lose = FixtureLevel();
    lose.steps = 1;
    const auto events = Trace(lose, {Move{{2, 0}, {3, 0}}}, &result);
    EXPECT_EQ(result.result, "lose");
    EXPECT_EQ(events.back()["result"], "lose");
    EXPECT_EQ(events.back()["stars"], 0);
}

TEST(SimTrace, OneSeedGivesOneGame) {
    PlayoutOptions options;
    options.level = FixtureLevel();
    options.level.steps = 6;
    options.policy = Policy::greedy;
    std::ostringstream first;
    std::ostringstream second;
    options.seed = 11;
    options.trace = &first;
    Play(options);
    options.trace = &second;
    Play(options);
    EXPECT_EQ(first.str(), second.str());
    EXPECT_NE(first.str().find("\"ev\":\"end\""), std::string::npos);
}

// The start boosters land when the level's opening ends, and the bot's first move waits for them. A run
// with no move at all still shows them: it ends at the first turn after they landed.
TEST(SimTrace, StartBoostersLandBeforeTheFirstMove) {
    using ::testing::AnyOf;
    using ::testing::Eq;
    using ::testing::SizeIs;
    const struct {
        LevelBoosters boosters;
        std::vector<std::pair<int32_t, int32_t>> kinds; // element type or 0 for a colour, bonus type
    } cases[] = {
        {{true, false, false}, {{0, bonus_code::line_row}}},
        {{false, true, false}, {{0, bonus_code::bomb}}},
        {{false, false, true}, {{element_code::colour_bomb, bonus_code::colour_bomb}}},
        {{true, true, true},
         {{0, bonus_code::line_row},
          {0, bonus_code::bomb},
          {element_code::colour_bomb, bonus_code::colour_bomb}}},
    };
    for (const auto& c : cases) {
        for (const bool bot : {true, false}) {
            SCOPED_TRACE(testing::Message() << "boosters " << c.boosters.cup << c.boosters.teapot
                                            << c.boosters.cookie << (bot ? ", the bot plays" : ", no move"));
            PlayoutOptions options;
            options.level = FixtureLevel();
            options.level.steps = 3;
            options.seed = 4;
            options.boosters = c.boosters;
            if (bot) {
                options.policy = Policy::greedy;
            }
            std::ostringstream out;
            options.trace = &out;
            Play(options);
            std::vector<nlohmann::json> placed;
            bool turn_taken_before_boosters = false;
            std::istringstream lines(out.str());
            for (std::string line; std::getline(lines, line);) {
                const nlohmann::json e = nlohmann::json::parse(line);
                if (e.at("ev") == "swap") {
                    break;
                }
                if (e.at("ev") == "bonus") {
                    placed.push_back(e);
                }
                // The board itself holds its first turn until the boosters are on it.
                if (e.at("ev") == "state" && e.at("state") == "wait_turn" && placed.size() < c.kinds.size()) {
                    turn_taken_before_boosters = true;
                }
            }
            EXPECT_FALSE(turn_taken_before_boosters) << out.str().substr(0, 400);
            ASSERT_THAT(placed, SizeIs(c.kinds.size()));
            for (size_t i = 0; i < placed.size(); ++i) {
                const auto [type, bonus] = c.kinds[i];
                if (type == 0) {
                    EXPECT_THAT(placed[i].at("type").get<int32_t>(), AnyOf(Eq(1), Eq(2), Eq(3)));
                } else {
                    EXPECT_EQ(placed[i].at("type"), type);
                }
                if (bonus == bonus_code::line_row) {
                    EXPECT_THAT(placed[i].at("bonus_type").get<int32_t>(),
                                AnyOf(Eq(bonus_code::line_row), Eq(bonus_code::line_column)));
                } else {
                    EXPECT_EQ(placed[i].at("bonus_type"), bonus);
                }
            }
            if (bot) {
                EXPECT_NE(out.str().find("\"ev\":\"swap\""), std::string::npos);
            }
        }
    }
}

// The cookie's colour bomb lies by three colours of some eight sweets each: the greedy bot's first swap
// sets it off where it stands, and that spends no step.
TEST(SimTrace, TheBotSwapsAColourBombWithItsNeighbour) {
    PlayoutOptions options;
    options.level = FixtureLevel();
    options.level.steps = 3;
    options.seed = 4;
    options.boosters = LevelBoosters{false, false, true};
    options.policy = Policy::greedy;
    std::ostringstream out;
    options.trace = &out;
    const PlayoutResult result = Play(options);
    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    const auto swap =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.at("ev") == "swap"; });
    ASSERT_NE(swap, events.end());
    const nlohmann::json bomb = (*swap)["from"];
    ASSERT_NE(swap + 1, events.end());
    EXPECT_EQ(swap[1].at("ev"), "fire") << swap[1];
    EXPECT_EQ(swap[1].value("at", nlohmann::json()), bomb);
    EXPECT_EQ(swap[1].value("kind", 0), effect_kind::colour_bomb);
    EXPECT_LT(result.moves_used,
              static_cast<int32_t>(std::count_if(events.begin(), events.end(),
                                                 [](const auto& e) { return e.at("ev") == "swap"; })))
        << "the bomb's swap is free";
}

// A board of plain elements from rows written top first; '.' is an empty cell, '#' a hole.
BoardCells Cells(const std::vector<std::string>& rows) {
    const auto h = static_cast<int32_t>(rows.size());
    const auto w = static_cast<int32_t>(rows[0].size());
    BoardCells cells(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            FieldCell& c = cells.at(x, y);
            c.x = x;
            c.y = y;
            const char ch = rows[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)];
            if (ch == '#') {
                c.type = CellType::hole;
            } else if (ch != '.') {
                c.element = std::make_shared<FieldElement>();
                c.element->type = ch - '0';
            }
        }
    }
    return cells;
}

TEST(SimPolicy, LegalMovesAreExactlyTheSwapsThatMakeALine) {
    move_policy policy;
    // Of the seventeen swaps on this board only two make a line.
    EXPECT_THAT(policy.LegalMoves(Cells({"2321", "1332", "2112"})),
                ::testing::UnorderedElementsAre(Move{{0, 0}, {0, 1}}, Move{{2, 2}, {3, 2}}));
    EXPECT_TRUE(policy.LegalMoves(Cells({"123", "231", "312"})).empty());
    // An element is never swapped into a hole.
    const BoardCells holed = Cells({"2321", "13#2", "2112"});
    for (const Move& m : policy.LegalMoves(holed)) {
        EXPECT_NE(holed.at(m.to.x, m.to.y).type, CellType::hole);
        EXPECT_NE(holed.at(m.from.x, m.from.y).type, CellType::hole);
    }
}

TEST(SimPolicy, GreedyTakesTheLongerLineAndRandomStaysWithinTheLegalMoves) {
    move_policy policy;
    // Six swaps make a line; only (2,0)-(2,1) makes four, the others three.
    const BoardCells cells = Cells({"2113", "2321", "1313", "1121"});
    Random rng(3);
    const std::optional<Move> greedy = policy.Choose(Policy::greedy, cells, GoalNeeds{}, rng);
    ASSERT_TRUE(greedy.has_value());
    EXPECT_EQ(*greedy, (Move{{2, 0}, {2, 1}}));
    const std::vector<Move> legal = policy.LegalMoves(cells);
    EXPECT_EQ(legal.size(), 6u);
    for (int i = 0; i < 20; ++i) {
        const std::optional<Move> m = policy.Choose(Policy::random, cells, GoalNeeds{}, rng);
        ASSERT_TRUE(m.has_value());
        EXPECT_THAT(legal, Contains(*m));
    }
    EXPECT_FALSE(policy.Choose(Policy::greedy, Cells({"123", "231", "312"}), GoalNeeds{}, rng).has_value());
}

// `Cells` with a second layer over it, rows from the top as well: '-' and '|' a row and a column stripe
// of the element's colour, 'o' a bomb, '*' a colour bomb, 'i' ice under the element, 'k' a cookie (the
// cell then holds no element); '.' leaves the cell as it is.
BoardCells Cells(const std::vector<std::string>& rows, const std::vector<std::string>& marks) {
    BoardCells cells = Cells(rows);
    const auto h = static_cast<int32_t>(marks.size());
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(marks[0].size()); ++x) {
            FieldCell& c = cells.at(x, y);
            switch (marks[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)]) {
            case '-':
                c.element->bonus_type = bonus_code::line_row;
                break;
            case '|':
                c.element->bonus_type = bonus_code::line_column;
                break;
            case 'o':
                c.element->bonus_type = bonus_code::bomb;
                break;
            case '*':
                c.element->type = element_code::colour_bomb;
                c.element->bonus_type = bonus_code::colour_bomb;
                break;
            case 'i':
                c.type = CellType::ice;
                break;
            case 'k':
                c.type = CellType::cookie;
                c.element.reset();
                break;
            default:
                break;
            }
        }
    }
    return cells;
}

// Three colours on the diagonals: no line anywhere and no swap that makes one. The boards below put
// their fours and fives, their bonuses and their ice on it.
const std::vector<std::string> kDiagonals = {"312312", "231231", "123123", "312312", "231231", "123123"};

TEST(SimPolicy, SwapsThatSetOffBonusesAreLegalOnceEach) {
    move_policy policy;
    // A colour bomb between a plain sweet, a carton box and a stripe; the stripe is next to a bomb too,
    // and the two would make a line of 2s if they moved: they go off where they stand instead. Two
    // swaps make a line.
    BoardCells cells = Cells({"1312", "3123", "3213", "1321"}, {"....", "....", "*|o.", "...."});
    cells.at(0, 2).element->type = element_code::carton_box;
    const std::vector<Move>& moves = policy.LegalMoves(cells);
    const std::vector<Move> bonus_swaps(moves.end() - 3, moves.end());
    EXPECT_THAT(bonus_swaps, ::testing::UnorderedElementsAre(Move{{0, 1}, {0, 0}}, Move{{0, 1}, {1, 1}},
                                                             Move{{1, 1}, {2, 1}}));
    EXPECT_EQ(std::ranges::count(moves, Move{{1, 1}, {2, 1}}), 1);
    EXPECT_FALSE(FiresTogether(cells, {0, 1}, {0, 2})) << "a box has no colour for the bomb to take";
    EXPECT_FALSE(FiresTogether(cells, {1, 1}, {1, 2})) << "a stripe with a plain sweet is an ordinary swap";
    // The random bot takes them as it takes a line.
    Random rng(5);
    std::set<std::pair<int32_t, int32_t>> taken;
    for (int i = 0; i < 200; ++i) {
        const std::optional<Move> m = policy.Choose(Policy::random, cells, GoalNeeds{}, rng);
        ASSERT_TRUE(m.has_value());
        if (FiresTogether(cells, m->from, m->to)) {
            taken.insert({m->to.x, m->to.y});
        }
    }
    EXPECT_EQ(taken.size(), 3u);
    // A board with no line move left still has its bonus swaps.
    const BoardCells only_bonuses = Cells({"123", "231", "312"}, {"...", "*..", "..."});
    EXPECT_THAT(
        policy.LegalMoves(only_bonuses),
        ::testing::UnorderedElementsAre(Move{{0, 1}, {0, 0}}, Move{{0, 1}, {0, 2}}, Move{{0, 1}, {1, 1}}));
}

TEST(SimPolicy, GreedyWeighsBonusSwapsByWhatTheyClear) {
    // Fours and fives on the diagonals, with a colour bomb in the bottom left corner between a 4 (six of
    // them on the board) and a 5 (five of them). No swap makes a line.
    const std::vector<std::string> colour_choice = {"312415", "451231", "123154",
                                                    "314512", "531231", "143143"};
    const std::vector<std::string> colour_bomb = {"......", "......", "......", "......", "......", "*....."};
    GoalNeeds fives;
    fives.colours[5] = 5;
    // Two pairs of stripes, each reaching a row and a column: the top left one's row has a hole and
    // three of its cells are ice.
    const BoardCells two_pairs = Cells({"312#12", "231231", "123123", "312312", "231231", "123123"},
                                       {"-|i...", "......", "i.....", "i.....", "......", "....-|"});
    GoalNeeds ice;
    ice.ices = 3;
    const BoardCells two_bombs =
        Cells(kDiagonals, {"oo....", "......", "......", "......", "......", "....oo"});
    GoalNeeds fruits;
    fruits.fruits = true;
    const struct {
        const char* what;
        BoardCells cells;
        GoalNeeds needs;
        std::vector<Move> expected; // any of these
    } cases[] = {
        {"a colour bomb on three sweets before a plain line of three",
         // Swapping (2,0) with (3,0) makes 4 4 4; the bomb in the top right corner has three 5s to take.
         Cells({"312352", "231235", "123123", "315312", "231231", "443423"},
               {".....*", "......", "......", "......", "......", "......"}),
         {},
         {Move{{5, 5}, {4, 5}}, Move{{5, 5}, {5, 4}}}},
        {"the bomb takes the colour with more sweets",
         Cells(colour_choice, colour_bomb),
         {},
         {Move{{0, 0}, {1, 0}}}},
        {"the bomb takes the colour the goal asks for",
         Cells(colour_choice, colour_bomb),
         fives,
         {Move{{0, 0}, {0, 1}}}},
        {"a row and a column stripe clear eleven sweets, the colour bomb six 4s",
         Cells({"312314", "231431", "143123", "312342", "431231", "143123"},
               {"......", "......", "......", "..-|..", "......", "*....."}),
         {},
         {Move{{2, 2}, {3, 2}}}},
        {"a colour bomb on twelve 2s clears more than two stripes",
         Cells(kDiagonals, {"......", "......", "......", "..-|..", "......", "*....."}),
         {},
         {Move{{0, 0}, {1, 0}}, Move{{0, 0}, {0, 1}}}},
        {"with no ice to break, the pair that clears more", two_pairs, {}, {Move{{4, 0}, {5, 0}}}},
        {"with ice to break, the pair that reaches it", two_pairs, ice, {Move{{0, 5}, {1, 5}}}},
        // Two pairs of bombs: the top left one reaches eleven cells, the one in the bottom right corner
        // eight.
        {"with no fruit to bring down, the bombs that clear more", two_bombs, {}, {Move{{0, 5}, {1, 5}}}},
        {"with fruit to bring down, the bombs lower down", two_bombs, fruits, {Move{{4, 0}, {5, 0}}}},
    };
    move_policy policy;
    Random rng(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 5; ++i) {
            const std::optional<Move> m = policy.Choose(Policy::greedy, c.cells, c.needs, rng);
            ASSERT_TRUE(m.has_value());
            EXPECT_THAT(c.expected, Contains(*m));
        }
    }
}

TEST(SimInvariants, ABrokenBoardIsReported) {
    std::vector<std::string> out;
    // The records here have no views, which a live board never has.
    const auto no_object = [](const FieldElement&) { return false; };
    BoardCells cells = Cells({"12", "21"});
    CheckBoard("wait_turn", cells, no_object, 1, out);
    EXPECT_EQ(out.size(), 4u);

    out.clear();
    cells.at(0, 0).type = CellType::hole;
    cells.at(1, 1).element = cells.at(0, 1).element;
    cells.at(0, 0).element = cells.at(0, 1).element;
    CheckBoard("dancing", cells, no_object, 7, out);
    EXPECT_THAT(out, Contains("frame 7: unknown state \"dancing\""));
    EXPECT_THAT(out, Contains("frame 7: an element in the closed cell (0,0)"));
    EXPECT_THAT(out, Contains("frame 7: one element in 3 cells"));

    // Two cells of one element: a fall over holes is one move, a jump over an open cell is not.
    BoardCells column = Cells({"1", "#", "#", "2", ".", "3"});
    for (int32_t y = 0; y < 6; ++y) {
        column.at(0, y).element.reset();
    }
    const auto element = std::make_shared<FieldElement>();
    column.at(0, 5).element = element;
    column.at(0, 2).element = element;
    out.clear();
    CheckBoard("filling", column, no_object, 2, out);
    EXPECT_THAT(out, ElementsAre("frame 2: the element in (0,2) has lost its object",
                                 "frame 2: the element in (0,5) has lost its object"));
    column.at(0, 2).element.reset();
    column.at(0, 0).element = element;
    out.clear();
    CheckBoard("filling", column, no_object, 3, out);
    EXPECT_THAT(out, Contains("frame 3: one element in two cells one move cannot join"));
}

TEST(SimInvariants, ShortSoakOverTheShippedLevelsFindsNothingWrong) {
    const auto levels = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(levels));
    ASSERT_GE(levels->levels.size(), 30u);
    for (const Policy policy : {Policy::greedy, Policy::random}) {
        const RunSummary s = RunMany(levels->levels, 100, 120, 4, policy, true, {}, -1, levels->tutorials);
        EXPECT_EQ(s.runs, 120);
        EXPECT_THAT(s.violations, ::testing::IsEmpty());
        EXPECT_GT(s.wins, 0);
    }
}

// The trace of a shipped tutorial level played by the greedy bot after the scripted `swaps`, one event
// an element.
std::vector<nlohmann::json> TutorialTrace(const AllLevels& levels, const TutorialData& tutorial,
                                          std::vector<ScriptedMove> swaps = {}) {
    PlayoutOptions options;
    options.level = levels.levels[static_cast<size_t>(tutorial.level)];
    options.tutorial = tutorial.moves;
    options.seed = 2;
    options.policy = Policy::greedy;
    options.swaps = std::move(swaps);
    std::ostringstream out;
    options.trace = &out;
    Play(options);
    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    return events;
}

// Every tutorial of the shipped levels, played by the bot as a player follows the hand: each forced move
// is shown with its two cells, made, and the tutorial ends with the number of its moves. A scripted swap
// the tutorial does not show is refused and leaves no swap in the trace.
TEST(SimTrace, TheShippedTutorialsAreShownMadeAndEnded) {
    const auto levels = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(levels));
    ASSERT_GE(levels->tutorials.size(), 10u);
    for (const TutorialData& tutorial : levels->tutorials) {
        SCOPED_TRACE(testing::Message() << "level " << tutorial.level + 1);
        // Not the first forced move: the first move's cells swapped with a neighbour of neither.
        const GridPos first = tutorial.moves[0].firs_element;
        const GridPos wrong{first.x == 0 ? 1 : first.x - 1, first.y};
        std::vector<ScriptedMove> swaps;
        if (wrong != tutorial.moves[0].second_element) {
            swaps = {Move{first, wrong}};
        }
        std::vector<nlohmann::json> events;
        for (nlohmann::json& e : TutorialTrace(*levels, tutorial, swaps)) {
            if (e.at("ev") == "tutorial" || e.at("ev") == "swap") {
                events.push_back(std::move(e));
            }
        }
        size_t at = 0;
        for (size_t step = 0; step < tutorial.moves.size(); ++step) {
            const TutorialMoves& move = tutorial.moves[step];
            const nlohmann::json cells = {{move.firs_element.x, move.firs_element.y},
                                          {move.second_element.x, move.second_element.y}};
            ASSERT_LT(at + 1, events.size());
            EXPECT_EQ(events[at],
                      (nlohmann::json{
                          {"f", events[at]["f"]}, {"ev", "tutorial"}, {"step", step}, {"cells", cells}}));
            EXPECT_EQ(events[at + 1]["ev"], "swap");
            EXPECT_EQ(events[at + 1]["from"], cells[0]);
            EXPECT_EQ(events[at + 1]["to"], cells[1]);
            at += 2;
        }
        ASSERT_LT(at, events.size());
        EXPECT_EQ(events[at]["ev"], "tutorial");
        EXPECT_EQ(events[at]["step"], tutorial.moves.size());
        EXPECT_EQ(events[at]["end"], true);
    }
}

// Every pair of bonuses is taught on a level of its own: some shipped tutorial ends with a forced move
// that swaps those two bonuses, and they go off together at that swap.
TEST(SimTrace, EveryBonusPairIsTaughtByTheLastForcedMoveOfAShippedTutorial) {
    const auto levels = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(levels));
    // A line bonus clears its row or its column; which of the two does not change the pair.
    const auto kind = [](int bonus_type) {
        return bonus_type == bonus_code::line_column ? bonus_code::line_row : bonus_type;
    };
    std::set<std::pair<int, int>> taught;
    for (const TutorialData& tutorial : levels->tutorials) {
        SCOPED_TRACE(testing::Message() << "level " << tutorial.level + 1);
        const std::vector<nlohmann::json> events = TutorialTrace(*levels, tutorial);
        const TutorialMoves& last = tutorial.moves.back();
        const nlohmann::json from = {last.firs_element.x, last.firs_element.y};
        const nlohmann::json to = {last.second_element.x, last.second_element.y};
        const nlohmann::json* board = nullptr;
        bool shown = false;
        for (size_t n = 0; n < events.size(); ++n) {
            const nlohmann::json& e = events[n];
            shown = shown ||
                    (e["ev"] == "tutorial" && e["step"] == tutorial.moves.size() - 1 && !e.contains("end"));
            if (e["ev"] == "board") {
                board = &e;
            }
            if (!shown || e["ev"] != "swap" || e["from"] != from || e["to"] != to || board == nullptr) {
                continue;
            }
            const int a = kind((*board)["cells"][last.firs_element.x][last.firs_element.y][2]);
            const int b = kind((*board)["cells"][last.second_element.x][last.second_element.y][2]);
            const bool fired_together = n + 1 < events.size() && events[n + 1]["ev"] == "fire" &&
                                        events[n + 1]["f"] == e["f"] && events[n + 1]["kind"] >= 5;
            if (a != bonus_code::none && b != bonus_code::none) {
                EXPECT_TRUE(fired_together)
                    << "the last forced move swaps two bonuses that do not go off together";
                taught.insert(std::minmax(a, b));
            }
            break;
        }
    }
    using bonus_code::bomb, bonus_code::colour_bomb, bonus_code::line_row;
    EXPECT_EQ(taught, (std::set<std::pair<int, int>>{{line_row, line_row},
                                                     {line_row, bomb},
                                                     {bomb, bomb},
                                                     {line_row, colour_bomb},
                                                     {bomb, colour_bomb},
                                                     {colour_bomb, colour_bomb}}));
}

TEST(SimCollection, TheShippedBytesAreTheBuildOfTheCommittedJson) {
    const std::filesystem::path assets(TEATIME_ASSETS_DIR);
    const auto json_bytes = files::ReadAll(assets / "levels" / "collection.json");
    const auto shipped = files::ReadAll(assets / "Levels.bytes");
    ASSERT_TRUE(json_bytes.has_value());
    ASSERT_TRUE(shipped.has_value());
    const auto json =
        nlohmann::ordered_json::parse(reinterpret_cast<const char*>(json_bytes->data()),
                                      reinterpret_cast<const char*>(json_bytes->data()) + json_bytes->size());
    AllLevels levels;
    std::string error;
    ASSERT_TRUE(LevelsFromJson(json, levels, error)) << error;
    EXPECT_TRUE(EncodeLevels(levels) == *shipped)
        << "assets/Levels.bytes is out of date: teatime-levels build assets/levels/collection.json "
           "assets/Levels.bytes";
}

} // namespace
} // namespace teatime::sim

namespace teatime::sim {
namespace {

const std::filesystem::path kData = std::filesystem::path(TEATIME_SOURCE_TESTS_DIR) / "tools/sim/data";

// A greedy game of the first level, recorded as input; replayed headless it must end on the same board
// with the same score. When a change of the rules changes games on purpose, record it again:
//   teatime-sim --level-json assets/levels/first.json --seed 21 --policy greedy --record <recording>
//   teatime-sim --replay <recording> --trace | tail -2 > <end>
TEST(SimReplay, ARecordedGameEndsOnThePinnedBoard) {
    std::string error;
    std::optional<InputRecording> recording = InputRecording::Load(kData / "first_level.replay.json", error);
    ASSERT_TRUE(recording.has_value()) << error;
    LevelSave level;
    ASSERT_TRUE(LevelFromJson(recording->header["level"], level, error)) << error;

    std::ostringstream trace;
    PlayoutOptions options;
    options.level = level;
    options.seed = recording->header["seed"].get<uint64_t>();
    options.replay = &*recording;
    options.trace = &trace;
    options.check_invariants = true;
    const PlayoutResult result = Play(options);
    EXPECT_THAT(result.violations, ::testing::IsEmpty());

    const auto expected = files::ReadAll(kData / "first_level.replay.end.jsonl");
    ASSERT_TRUE(expected.has_value());
    const std::string all = trace.str();
    // The last two lines: the final board and the end.
    const size_t end_line = all.rfind('\n', all.size() - 2);
    const size_t board_line = all.rfind('\n', end_line - 1);
    EXPECT_EQ(all.substr(board_line + 1),
              std::string(reinterpret_cast<const char*>(expected->data()), expected->size()));
    EXPECT_EQ(result.result, "lose");
}

TEST(SimReplay, RecordingThenReplayingGivesTheSameTrace) {
    for (const LevelBoosters boosters : {LevelBoosters{}, LevelBoosters{true, true, true}}) {
        SCOPED_TRACE(boosters.cup ? "with start boosters" : "without start boosters");
        InputRecording recording;
        PlayoutOptions options;
        options.level = FixtureLevel();
        options.level.steps = 4;
        options.boosters = boosters;
        options.seed = 9;
        options.policy = Policy::random;
        options.record = &recording;
        std::ostringstream played;
        options.trace = &played;
        Play(options);
        ASSERT_FALSE(recording.events.empty());

        // Through the file form, as teatime-sim --replay reads it.
        std::string error;
        std::optional<InputRecording> loaded = InputRecording::FromJson(recording.ToJson(), error);
        ASSERT_TRUE(loaded.has_value()) << error;
        options.policy.reset();
        options.record = nullptr;
        options.replay = &*loaded;
        std::ostringstream replayed;
        options.trace = &replayed;
        Play(options);
        EXPECT_EQ(played.str(), replayed.str());
    }
}

TEST(SimReplay, AMalformedRecordingIsRefusedWithItsReason) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([])", "no \"events\" list"},
        {R"({"events":[[1]]})", "event 0: not [frame, kind, ...]"},
        {R"({"events":[[2,"move",1,1],[1,"move",1,1]]})", "event 1: frames go backwards"},
        {R"({"events":[[1,"jump"]]})", "event 0: unknown kind \"jump\""},
        {R"({"events":[[1,"button",7,true]]})", "event 0: no such button or key"},
        {R"({"events":[[1,"touch_down",1,2]]})", "event 0: a touch needs its id, x and y"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputRecording::FromJson(nlohmann::ordered_json::parse(c.json), error).has_value())
            << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

} // namespace
} // namespace teatime::sim
