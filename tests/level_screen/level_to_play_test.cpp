// A level handed to the level screen from outside the collection (the simulator, a replay) and the header
// that carries one in a recording.

#include <gtest/gtest.h>

#include "level_screen/level_screen_fixture.h"
#include "level_screen/level_to_play.h"

namespace teatime::testing {
namespace {

using HandedLevel = LevelScreenTest;

// Counts the cells holding an element with a nonzero bonus_type. The element is tested first
// because a cell may hold none.
int32_t BonusesOnBoard(const game_logic& board) {
    int32_t bonuses = 0;
    for (int32_t x = 0; x < board.Width(); ++x) {
        for (int32_t y = 0; y < board.Height(); ++y) {
            const FieldCell& cell = board.Cells().at(x, y);
            bonuses += cell.element && cell.element->bonus_type != 0 ? 1 : 0;
        }
    }
    return bonuses;
}

TEST_F(HandedLevel, IsPlayedInsteadOfTheCollectionsWithItsOwnBoostersAndLeavesTheProgressAlone) {
    // Size and steps differ from the 9 x 9 level with 20 steps passed to StartLevel below, so 7, 6
    // and 12 can come from the handed level alone.
    LevelSave given = OpenLevel(7, 6, 12);
    given.goal_ices = 3;
    // The first two flags are the cup and the teapot, which give the two bonuses expected below.
    LevelToPlay play{given, LevelBoosters{true, true, false}};
    // Has to be provided before StartLevel, because that call runs the screen until its level has
    // begun.
    world.engine.Provide<LevelToPlay>(&play);
    // The player's own start boosters wait in the preferences for a level of theirs.
    prefs.Set("GameLevelCookie", 1);
    StartLevel(OpenLevel(9, 9, 20), 0, 1);

    EXPECT_EQ(Board().Width(), 7);
    EXPECT_EQ(Board().Height(), 6);
    EXPECT_EQ(Gui().GetSteps(), 12);
    EXPECT_EQ(Gui().Goals().Left(GoalType::ice), 3);
    // The cup's line bonus and the teapot's bomb; the player's cookie is neither used nor spent.
    EXPECT_EQ(BonusesOnBoard(Board()), 2);
    EXPECT_TRUE(prefs.Has("GameLevelCookie"));

    // The score goes in before the win is reported, since the win stores the score as it stands at
    // that moment.
    Gui().AddLevelScore(900);
    Gui().WinAnimationEnded();
    // The win raises the level's own record, not the progress's.
    EXPECT_EQ(Gui().ProgressRecord().score_count, 900);
    Click("game/win/window/next");
    // One level was open at the start. Winning the newest open level of the collection would have
    // added a second record, so a size of 1 with zero stars and score shows that the win was not
    // written to the progress.
    EXPECT_EQ(Progress().map_data.datas.size(), 1u);
    EXPECT_EQ(Progress().map_data.datas[0].stars_count, 0);
    EXPECT_EQ(Progress().map_data.datas[0].score_count, 0);
}

// The counterpart of the test above: with no LevelToPlay provided, the same preference puts one
// bonus on the board and is removed once used.
TEST_F(HandedLevel, WithoutOneTheCollectionsLevelGetsThePlayersStartBoosters) {
    prefs.Set("GameLevelCookie", 1);
    StartLevel(OpenLevel(9, 9, 20), 0, 1);
    EXPECT_EQ(Board().Width(), 9);
    EXPECT_EQ(BonusesOnBoard(Board()), 1);
    EXPECT_FALSE(prefs.Has("GameLevelCookie"));
}

TEST(RecordedLevelHeader, ReadsBackWhatItWrites) {
    RecordedLevel recorded;
    // Too large for 32 bits, so a seed narrowed on its way through the header would not compare
    // equal.
    recorded.seed = 1234567890123ull;
    recorded.play.level = OpenLevel(5, 4, 9);
    recorded.play.level.goal_red = 7;
    // One flag set among three, like the unequal counts below, makes a swap of two boosters
    // visible.
    recorded.play.boosters.teapot = true;
    recorded.play.bar_boosters = {2, 0, 5, 1};
    std::string error;
    const auto back = RecordedLevelFromHeader(RecordedLevelHeader(recorded), error);
    // Stops here when nothing was read, because the checks below dereference the result.
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->seed, recorded.seed);
    EXPECT_EQ(back->play.level.field.width, 5);
    EXPECT_EQ(back->play.level.steps, 9);
    EXPECT_EQ(back->play.level.goal_red, 7);
    EXPECT_EQ(back->play.boosters, (LevelBoosters{false, true, false}));
    EXPECT_EQ(back->play.bar_boosters, (BoosterCounts{2, 0, 5, 1}));
}

// Each case pairs a faulty header with a piece of the message it must produce. A negative seed is
// reported in the same way as a missing one.
TEST(RecordedLevelHeader, AHeaderThatCannotStartTheLevelIsRefusedWithItsReason) {
    // OpenLevel has no goal at all.
    const nlohmann::ordered_json level = RecordedLevelHeader({1, {OpenLevel(), {}}})["level"];
    // The altered levels are copies that differ from the readable one in a single value, so the
    // refusal can be put down to that value. The unaltered level is read successfully at the end.
    nlohmann::ordered_json unknown_cell = level;
    unknown_cell["field"][2][3] = 9;
    nlohmann::ordered_json no_colours = level;
    no_colours["max_types"] = 0;
    const struct {
        // In these initialisers a list made up of pairs that start with a string becomes a JSON
        // object, and other lists become arrays. That is why {1, 2} for "bar_boosters" is refused
        // as not being an object.
        nlohmann::ordered_json header;
        const char* error;
    } cases[] = {
        {nlohmann::ordered_json::object(), "names no level and seed"},
        {{{"seed", 3}}, "names no level and seed"},
        {{{"seed", -3}, {"level", level}}, "names no level and seed"},
        {{{"seed", 3}, {"level", "first"}}, "the recorded level cannot be read"},
        {{{"seed", 3}, {"level", unknown_cell}}, "cannot be played: unknown cell type 9"},
        {{{"seed", 3}, {"level", no_colours}}, "cannot be played: max_types is 0"},
        {{{"seed", 3}, {"level", level}, {"start_boosters", 1}}, "\"start_boosters\" is not an object"},
        {{{"seed", 3}, {"level", level}, {"start_boosters", {{"cup", 1}}}}, "\"cup\" is not true or false"},
        {{{"seed", 3}, {"level", level}, {"bar_boosters", {1, 2}}}, "\"bar_boosters\" is not an object"},
        {{{"seed", 3}, {"level", level}, {"bar_boosters", {{"hammer", -1}}}}, "\"hammer\" is not a count"},
        {{{"seed", 3}, {"level", level}, {"bar_boosters", {{"mix", "2"}}}}, "\"mix\" is not a count"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(RecordedLevelFromHeader(c.header, error).has_value()) << c.header.dump();
        EXPECT_NE(error.find(c.error), std::string::npos) << c.header.dump() << " gave: " << error;
    }
    // Without start boosters a recording began with none; a level without a goal plays to its last step.
    std::string error;
    // Both booster entries are left out here, which is accepted, whereas an entry of the wrong
    // type is refused above.
    const auto plain = RecordedLevelFromHeader({{"seed", 3}, {"level", level}}, error);
    ASSERT_TRUE(plain.has_value()) << error;
    EXPECT_EQ(plain->play.boosters, LevelBoosters{});
    EXPECT_EQ(plain->play.bar_boosters, BoosterCounts{});
}

TEST_F(HandedLevel, SpendsItsOwnBarBoostersAndOffersNoPurchase) {
    // The first bar count is the hammer's, so the level brings one hammer and nothing else.
    LevelToPlay play{OpenLevel(7, 6, 12), {}, {1, 0, 0, 0}};
    // A goal far out of reach keeps the level from being won by the points of the removal and
    // whatever falls after it.
    play.level.goal_score = 100000;
    world.engine.Provide<LevelToPlay>(&play);
    StartLevel(OpenLevel(9, 9, 20), 0, 1);
    // A stock of 7 differs from the level's 1, so the count on the button tells which of the two
    // the screen reads.
    Progress().p_data.hammer_count = 7;
    EXPECT_EQ(Gui().BoosterCount(LevelBooster::hammer), 1);
    EXPECT_EQ(TextAt("game/down/remove_element/count"), "1");
    Click("game/down/remove_element");
    ASSERT_TRUE(Gui().BoosterArmed(LevelBooster::hammer));
    // The click only arms the hammer; it is the removal that spends it, taking the count from 1 to
    // 0.
    ASSERT_TRUE(Board().RemoveAt({3, 3}));
    EXPECT_EQ(Gui().BoosterCount(LevelBooster::hammer), 0);
    EXPECT_EQ(Progress().p_data.hammer_count, 7) << "the player's own stock is not touched";
    // The board has to settle first, otherwise the second click could go unanswered because of the
    // running turn and not because the count is 0.
    ASSERT_TRUE(world.RunUntil([&] { return Board().State() == TurnState::wait_turn; }, 600));
    // None left: no shop, and the level goes on.
    Click("game/down/remove_element");
    EXPECT_FALSE(Board().Paused());
    EXPECT_FALSE(Gui().BoosterArmed(LevelBooster::hammer));
}

} // namespace
} // namespace teatime::testing
