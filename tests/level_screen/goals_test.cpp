// The level start, the goal panel, the flying goal icons, the score and the steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level_screen/animation_to_goal.h"
#include "level_screen/goal_counts.h"
#include "platform/anim/animation.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"

namespace teatime::testing {
namespace {

using Goals = LevelScreenTest;

// Plays small levels through the screen's fixture and checks what the panels, counters and board
// show afterwards. A test builds a LevelSave, opens it with StartLevel, then reports gains through
// Gui().SetGoal, which either counts them at once or sends an icon flying. A flying gain changes
// its counter only when the icon lands, so checks placed before LandIcons() see the old count and
// checks after it see the new one. The board's win or loss is read last, since it follows from the
// counters. The start card tests load the scene a second time, because StartLevel returns only
// after the card has gone.
constexpr Vec2 kBoardCentre{0.0f, 0.0f};

TEST_F(Goals, TheLevelStartsFromTheChosenIndexWithItsBudgetAndTheCameraOnTheBoard) {
    LevelSave level = OpenLevel(9, 7, 0);
    level.goal_score = 1500;
    level.two_star_score = 1000;
    level.three_star_score = 2000;
    StartLevel(level, 3, 4);

    // Index 3 is the zero-based place in the collection, and the progress record checked below is
    // looked up by the same number.
    EXPECT_EQ(Gui().CollectionIndex(), 3);
    EXPECT_EQ(Board().Width(), 9);
    EXPECT_EQ(Board().Height(), 7);
    // A stored budget of 0 plays as 30.
    EXPECT_EQ(Gui().GetSteps(), 30);
    EXPECT_EQ(TextAt("game/top/steps/count"), "30");
    EXPECT_EQ(TextAt("game/top/score/count"), "0");
    // The board's 9 x 7 cells of 5 units are what the camera masks its pieces to.
    EXPECT_EQ(world.engine.MainCamera()->mask, (Rect{-22.5f, -17.5f, 45.0f, 35.0f}));
    EXPECT_EQ(Gui().ProgressRecord(), Progress().map_data.datas[3]);
    EXPECT_EQ(Gui().ProgressRecord().level_num, 3);
    EXPECT_TRUE(analytics.Sent("E3_G_LE"));
    EXPECT_FALSE(Board().Paused());
}

// One row of the priority test: a level with its goals, the kind that must win, and the panel
// paths that must be visible or hidden as a result.
struct GoalKindCase {
    const char* name;
    LevelSave level;
    GoalType kind;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

TEST_F(Goals, TheTableClothCoversTheViewWhileTheLevelIsStillToCome) {
    // The curtain opens on the scene before the level start builds the board and fits the camera.
    world.LoadSceneFile("game", std::string(TEATIME_ASSETS_DIR) + "/scenes/game.json");
    // A single frame is enough to have the scene's objects and camera in place while staying ahead
    // of the level start.
    world.RunFrames(1);
    SceneObject* cloth = world.engine.Find("view/camera/background", true);
    ASSERT_NE(cloth, nullptr);
    auto* picture = cloth->GetComponent<SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    // The orthographic size is half the height of the view, hence the doubling. The width follows
    // from a portrait screen of 1080 by 1920, so a view 100 units high is 56.25 wide.
    const float view_height = world.engine.MainCamera()->orthographic_size * 2.0f;
    const float view_width = view_height * 1080.0f / 1920.0f;
    EXPECT_GE(picture->size.y, view_height);
    EXPECT_GE(picture->size.x, view_width);
}

// The score bar's star meter: a mark at each star's score along the track (the third at its end), the
// fill following the score, and each mark gold once the score has reached it.
TEST_F(Goals, TheStarMeterFillsAsTheScorePassesEachStar) {
    LevelSave level = OpenLevel();
    level.goal_score = 5000;
    level.one_star_score = 1000;
    level.two_star_score = 2000;
    level.three_star_score = 4000;
    StartLevel(level);
    const std::string meter = "game/top/score/";
    // Looks the mark up on each call, so it reads the position as it is now.
    const auto mark_x = [&](int i) { return At(meter + "stars/" + std::to_string(i)).GetTransform().local_position.x; };
    // Positions are measured from the middle of the track, and the third star's score is its full
    // length, not the goal of 5000. A score s sits at -track/2 + track * s / 4000: 1000 gives
    // -173.25, 2000 gives 0 and 4000 gives 346.5.
    const float track = 693.0f;
    EXPECT_FLOAT_EQ(mark_x(1), -track / 4);
    EXPECT_FLOAT_EQ(mark_x(2), 0.0f);
    EXPECT_FLOAT_EQ(mark_x(3), track / 2);
    // Writes the three marks as a string with star 1 on the left, so "**." means the first two are
    // gold.
    const auto gold = [&] {
        std::string marks;
        for (int i = 1; i <= 3; ++i) {
            marks += At(meter + "stars/" + std::to_string(i)).GetComponent<UiImage>()->sprite == "ui/star" ? "*" : ".";
        }
        return marks;
    };
    const auto fill = [&] { return At(meter + "fill").GetRectTransform()->size_delta.x; };
    EXPECT_EQ(gold(), "...");
    // At a score of 0 the fill is hidden altogether, not drawn with no width.
    EXPECT_FALSE(Shown(meter + "fill"));
    struct Step {
        // Points added to the running total, not the total itself.
        int32_t add;
        const char* marks;
        float fill;
    };
    // The totals run 999, 1000, 2500, 4000 and 7000. The first two show that a star turns gold on
    // exactly its score and not a point earlier, and the last that the fill stops at the end of
    // the track.
    const Step steps[] = {{999, "...", 999.0f / 4000 * track}, {1, "*..", track / 4}, {1500, "**.", 2500.0f / 4000 * track},
                          {1500, "***", track}, {3000, "***", track}};
    for (const Step& step : steps) {
        Gui().AddLevelScore(step.add);
        EXPECT_EQ(gold(), step.marks) << "score " << Gui().Goals().Score();
        EXPECT_NEAR(fill(), step.fill, 0.01f) << "score " << Gui().Goals().Score();
        EXPECT_TRUE(Shown(meter + "fill"));
    }
    // A level without star scores has no meter.
    StartLevel(OpenLevel());
    // The previous level left all three marks gold and the fill at full length, so this also shows
    // that nothing carries over to a new level.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(Shown(meter + "stars/" + std::to_string(i)));
    }
    EXPECT_FALSE(Shown(meter + "fill"));
}

// A level opens with a card of its number and its goal over the place of the board, which comes in
// under it; the card goes when the board has come in.
TEST_F(Goals, ALevelOpensWithACardOfItsNumberAndGoal) {
    LevelSave ice = OpenLevel(8, 8);
    ice.goal_ices = 12;
    StartLevel(ice, 4);
    // By the time StartLevel returns the card has already been and gone.
    EXPECT_FALSE(Shown("start_card"));
    auto& words = world.engine.FindObjectOfType<localizator>(true)->cur_lang.worlds;
    // Filling from the current size up keeps each added word's number equal to its index, so a
    // text on the card tells which entry it came from.
    for (size_t i = words.size(); i < 20; ++i) {
        words.push_back("word " + std::to_string(i));
    }
    // The same level once more, watched from the scene's first frames.
    world.LoadSceneFile("game", std::string(TEATIME_ASSETS_DIR) + "/scenes/game.json");
    world.RunFrames(3);
    SceneObject* card = world.engine.Find("gui/start_card", true);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->ActiveInHierarchy());
    const auto text = [&](const char* path) { return card->FindChild(path, true)->GetComponent<UiText>()->text; };
    // Word 7 followed by the level's number as the player sees it: index 4 is level 5.
    EXPECT_EQ(text("title"), "word 7 5");
    EXPECT_EQ(text("goal"), "word 13");
    EXPECT_EQ(text("count"), "12");
    // The board has not come in yet.
    EXPECT_FALSE(world.engine.Find("gui/game", true)->ActiveSelf());
    // The camera's animation is what brings the board in, so its end marks the moment the card has
    // to go.
    auto* camera_move = world.engine.MainCamera()->GetComponent<Animation>();
    ASSERT_TRUE(world.RunUntil([&] { return world.engine.Find("gui/game", true)->ActiveSelf(); }, 100));
    EXPECT_TRUE(card->ActiveInHierarchy());
    ASSERT_TRUE(world.RunUntil([&] { return !camera_move->IsPlaying(); }, 100));
    // The card may still be up in the frame in which the animation stops, so one more frame is run
    // before checking.
    world.RunFrames(1);
    EXPECT_FALSE(card->ActiveInHierarchy());
}

// The window sent away as the level opens: the pause window comes up over the start card, not under it.
TEST_F(Goals, ThePauseWindowDrawsOverTheStartCard) {
    LevelSave level = OpenLevel(8, 8);
    level.goal_score = 1000;
    StartLevel(level, 4);
    // Words of their own, so that the card's title and the pause window's are texts to find when drawn.
    auto& words = world.engine.FindObjectOfType<localizator>(true)->cur_lang.worlds;
    // Goes up to 40 so that the pause window's title gets a word of its own as well; if both
    // titles had the same text, the search below would find one item for both.
    for (size_t i = words.size(); i < 40; ++i) {
        words.push_back("word " + std::to_string(i));
    }
    world.LoadSceneFile("game", std::string(TEATIME_ASSETS_DIR) + "/scenes/game.json");
    ASSERT_TRUE(world.RunUntil([&] { return world.engine.Find("gui/game", true)->ActiveSelf(); }, 100));
    SceneObject* card = world.engine.Find("gui/start_card", true);
    ASSERT_TRUE(card->ActiveInHierarchy());
    world.engine.FindObjectOfType<gui_manager>(true)->Pause(true);
    // Lets the pause window reach the draw list, which holds only what the last drawn frame
    // contained.
    world.RunFrames(2);
    const std::string card_text = card->FindChild("title", true)->GetComponent<UiText>()->text;
    ASSERT_TRUE(world.engine.Find("gui/game/pause", true)->ActiveInHierarchy());
    const std::string pause_text =
        world.engine.Find("gui/game/pause/window/title", true)->GetComponent<UiText>()->text;
    const std::vector<DrawItem>& items = world.engine.LastDrawList().items;
    // Finds the first drawn item with the given text. Items are drawn in list order, so an earlier
    // position means lying underneath.
    const auto at = [&](const std::string& t) {
        return std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.text == t; });
    };
    // An empty text would match the first item that has no text, such as a plain picture, and the
    // order compared below would mean nothing.
    ASSERT_FALSE(card_text.empty());
    ASSERT_FALSE(pause_text.empty());
    ASSERT_NE(at(card_text), items.end());
    ASSERT_NE(at(pause_text), items.end());
    EXPECT_LT(at(card_text), at(pause_text));
}

// The hard level comes first, so the second round also shows the badge going back to the plain
// one.
TEST_F(Goals, AHardLevelWearsTheChilliStepsBadge) {
    for (bool hard : {true, false}) {
        LevelSave level = OpenLevel();
        level.goal_score = 1000;
        level.hard_level = hard;
        StartLevel(level);
        auto* badge = At("game/top/steps").GetComponent<UiImage>();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->sprite, hard ? "ui/steps_panel_hard" : "ui/steps_panel") << "hard " << hard;
    }
}

// The first kind with a goal wins, in the order score, ice, fruits, colours, and the panels of the
// others stay hidden even when the level sets goals for them. Within the winning kind only the
// wanted pieces show: apples without cherries hide the cherry panel. With no goal the kind falls
// back to score, but its panel is hidden too.
TEST_F(Goals, ALevelHasOneGoalKindTakenInOrderOfPriority) {
    const std::string g = "game/top/goals/";
    const std::vector<GoalKindCase> cases = {
        {"score beats colours",
         WithGoals(OpenLevel(), {.score = 3000, .pink = 10}),
         GoalType::score,
         {g + "score"},
         {g + "elements", g + "ice"}},
        {"ice beats fruit",
         WithGoals(OpenLevel(), {.ice = 12, .cherries = 2}),
         GoalType::ice,
         {g + "ice"},
         {g + "fruits"}},
        {"fruit beats colours",
         WithGoals(OpenLevel(), {.apples = 3, .pink = 5}),
         GoalType::fruits,
         {g + "fruits/apple"},
         {g + "fruits/cheery", g + "elements"}},
        {"colours last",
         WithGoals(OpenLevel(), {.pink = 4, .blue = 6}),
         GoalType::elements,
         {g + "elements/pink", g + "elements/blue"},
         {g + "elements/red", g + "score"}},
        {"no goal at all",
         WithGoals(OpenLevel(), {}),
         GoalType::score,
         {},
         {g + "score", g + "ice", g + "fruits", g + "elements"}},
    };
    for (const GoalKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(c.level);
        EXPECT_EQ(Gui().Goals().Kind(), c.kind);
        for (const std::string& path : c.shown) {
            EXPECT_TRUE(Shown(path)) << path;
        }
        for (const std::string& path : c.hidden) {
            EXPECT_FALSE(Shown(path)) << path;
        }
    }
}

TEST_F(Goals, OnlyTheGoalKindOfTheLevelCounts) {
    StartLevel(WithGoals(OpenLevel(), {.score = 3000, .pink = 10}));
    Gui().SetGoal(GoalType::pink, 1, kBoardCentre);
    EXPECT_EQ(IconsInFlight(), 0u);
    // The level asked for 10 pink, yet none are left to collect: goals of a kind that lost are
    // dropped, not merely hidden.
    EXPECT_EQ(Gui().Goals().Left(GoalType::pink), 0);

    // On a level without a goal nothing flies and nothing wins: only the steps end it.
    StartLevel(WithGoals(OpenLevel(), {}));
    Gui().SetGoal(GoalType::ice, 1, kBoardCentre);
    // The kind here is score with a goal of 0. The points count at once without an icon, and 60
    // being above 0 must not be taken for a goal reached.
    Gui().SetGoal(GoalType::score, 60, kBoardCentre);
    EXPECT_EQ(IconsInFlight(), 0u);
    EXPECT_EQ(Gui().Goals().Score(), 60);
    EXPECT_FALSE(Board().LevelWon());
}

// The row is centred on 0, so with a spacing of 150 the two panels stand at -75 and 75.
TEST_F(Goals, TwoColourPanelsSitSideBySideInTheMiddle) {
    StartLevel(WithGoals(OpenLevel(), {.pink = 4, .blue = 6}));
    const float pink = At("game/top/goals/elements/pink").GetTransform().local_position.x;
    const float blue = At("game/top/goals/elements/blue").GetTransform().local_position.x;
    EXPECT_FLOAT_EQ(pink, -blue);
    // The scene's "goal_spacing".
    EXPECT_FLOAT_EQ(blue - pink, 150.0f);
}

TEST_F(Goals, AColourCountsWhenItsIconLandsAndTicksAtZero) {
    StartLevel(WithGoals(OpenLevel(), {.pink = 2, .blue = 1}));
    Gui().SetGoal(GoalType::pink, 1, kBoardCentre);
    EXPECT_EQ(IconsInFlight(), 1u);
    // Still 2 while the icon is on its way; the launch itself takes nothing off.
    EXPECT_EQ(Gui().Goals().Left(GoalType::pink), 2);
    LandIcons();
    EXPECT_EQ(Gui().Goals().Left(GoalType::pink), 1);
    EXPECT_EQ(TextAt("game/top/goals/elements/pink/count"), "1");

    Gui().SetGoal(GoalType::pink, 1, kBoardCentre);
    LandIcons();
    // At zero the checkmark takes the place of the number, so exactly one of the two is visible.
    EXPECT_TRUE(Shown("game/top/goals/elements/pink/checkmark"));
    EXPECT_FALSE(Shown("game/top/goals/elements/pink/count"));
    // A colour already done sends nothing more, and blue is still wanted.
    Gui().SetGoal(GoalType::pink, 1, kBoardCentre);
    EXPECT_EQ(IconsInFlight(), 0u);
    EXPECT_FALSE(Board().LevelWon());

    Gui().SetGoal(GoalType::blue, 1, kBoardCentre);
    LandIcons();
    // The win needs every wanted colour at zero: pink was done earlier, and blue's only icon
    // completes the set.
    EXPECT_TRUE(Board().LevelWon());
}

// Both icons can be sent because the count stays at 1 until the first one lands.
TEST_F(Goals, TwoIconsForTheLastAppleWinOnTheFirstAndReportAgainOnTheSecond) {
    StartLevel(WithGoals(OpenLevel(), {.apples = 1}));
    Gui().SetGoal(GoalType::apple, 1, {-10.0f, -10.0f});
    // The gap of two frames keeps the icons from landing together, so the state between the two
    // landings can be checked.
    world.RunFrames(2);
    Gui().SetGoal(GoalType::apple, 1, {10.0f, -10.0f});
    ASSERT_EQ(IconsInFlight(), 2u);
    ASSERT_TRUE(world.RunUntil([&] { return IconsInFlight() < 2; }, 300));
    EXPECT_EQ(Gui().Goals().Left(GoalType::apple), 0);
    EXPECT_TRUE(Shown("game/top/goals/fruits/apple/checkmark"));
    EXPECT_TRUE(Board().LevelWon());
    EXPECT_EQ(Played(AudioType::level_end), 1);
    LandIcons();
    // The count has no floor: it goes 1, 0, -1, so code reading it must take anything at or below
    // zero as done.
    EXPECT_EQ(Gui().Goals().Left(GoalType::apple), -1);
    // The board ignores the second report.
    EXPECT_EQ(Played(AudioType::level_end), 1);
}

TEST_F(Goals, IceTicksWhenTheLastIceIconLands) {
    StartLevel(WithGoals(OpenLevel(), {.ice = 2}));
    Gui().SetGoal(GoalType::ice, 1, kBoardCentre);
    // Sent in the same frame as the first, so both are in the air together and each must take off
    // its own piece.
    Gui().SetGoal(GoalType::ice, 1, kBoardCentre);
    LandIcons();
    EXPECT_EQ(Gui().Goals().Left(GoalType::ice), 0);
    EXPECT_TRUE(Shown("game/top/goals/ice/ice/checkmark"));
    EXPECT_FALSE(Shown("game/top/goals/ice/ice/count"));
    EXPECT_TRUE(Board().LevelWon());
}

TEST_F(Goals, ScoreFliesOnScoreLevelsAndCountsAtOnceElsewhere) {
    StartLevel(WithGoals(OpenLevel(), {.score = 100}));
    Gui().SetGoal(GoalType::score, 60, kBoardCentre);
    EXPECT_EQ(Gui().Goals().Score(), 0);
    ASSERT_EQ(IconsInFlight(), 1u);
    // The score icon shows its points instead of a picture.
    SceneObject* icon = &world.engine.FindObjectOfType<animation_to_goal>()->Object();
    EXPECT_FALSE(icon->GetComponent<UiImage>()->IsEnabled());
    EXPECT_TRUE(icon->FindChild("score")->ActiveSelf());
    LandIcons();
    EXPECT_EQ(Gui().Goals().Score(), 60);
    EXPECT_EQ(TextAt("game/top/score/count"), "60");
    EXPECT_FALSE(Board().LevelWon());
    // 60 + 40 is exactly the goal of 100, and reaching it is enough to win.
    Gui().SetGoal(GoalType::score, 40, kBoardCentre);
    LandIcons();
    EXPECT_TRUE(Board().LevelWon());

    // With colours as the goal, points need no icon and are added within the call itself.
    StartLevel(WithGoals(OpenLevel(), {.pink = 3}));
    Gui().SetGoal(GoalType::score, 60, kBoardCentre);
    EXPECT_EQ(Gui().Goals().Score(), 60);
    EXPECT_EQ(IconsInFlight(), 0u);
}

TEST_F(Goals, AnIconSwellsToTheMiddleOfItsWayAndLandsSmallOnItsCounter) {
    StartLevel(WithGoals(OpenLevel(), {.pink = 3}));
    Gui().SetGoal(GoalType::pink, 1, {-20.0f, -30.0f});
    // Only one icon is in flight, so the search by type can find no other.
    auto* flight = world.engine.FindObjectOfType<animation_to_goal>();
    ASSERT_NE(flight, nullptr);
    SceneObject& icon = flight->Object();
    EXPECT_FLOAT_EQ(icon.GetTransform().local_scale.x, 0.5f);
    EXPECT_EQ(icon.GetComponent<UiImage>()->sprite, "elements/pink");
    // Copied now, as is the target below, because the icon is gone by the time the distance is
    // checked.
    const float flight_step = flight->one_step;

    const Vec2 target = At("game/top/goals/elements/pink/ico").GetTransform().WorldPosition();
    const Handle<animation_to_goal> alive(flight);
    float largest = 0.0f;
    float last = 0.0f;
    Vec2 last_position;
    int moves = 0;
    // Each frame makes one move; the landing move disposes of the icon in the frame it is made.
    while (moves < 100) {
        world.RunFrames(1);
        // The handle is tested first, so the reference to the icon is touched only while the
        // object behind it still exists.
        if (!alive || icon.IsDestroyed()) {
            break;
        }
        ++moves;
        largest = std::max(largest, icon.GetTransform().local_scale.x);
        last = icon.GetTransform().local_scale.x;
        last_position = icon.GetTransform().WorldPosition();
    }
    // The flight takes 20 moves, and the last is not counted because the icon is gone after it.
    // The sizes fit a change of 0.1 per move: nine up from 0.5 to 1.4, then ten down to 0.4.
    EXPECT_EQ(moves, 19);
    EXPECT_NEAR(largest, 1.4f, 1e-4f);
    // One move before landing it has shrunk to 0.4, and the last move takes it to 0.3 on its counter.
    EXPECT_NEAR(last, 0.4f, 1e-4f);
    // One move short of landing, the icon must be one step's length from the counter's picture,
    // which shows that it heads there and not merely somewhere near.
    EXPECT_NEAR(Distance(last_position, target), flight_step, 0.5f);
    EXPECT_EQ(Gui().Goals().Left(GoalType::pink), 2);
}

TEST_F(Goals, TheLastStepReportsTheLossAndAStepAtZeroReportsItAgain) {
    StartLevel(OpenLevel(9, 9, 2));
    sounds->CancelLose();
    // Music has to be playing beforehand, or finding it silent after the loss would show nothing.
    ASSERT_TRUE(MusicPlaying());
    Gui().SetStep();
    EXPECT_FALSE(Board().LevelLost());
    Gui().SetStep();
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_TRUE(Board().LevelLost());
    EXPECT_FALSE(MusicPlaying());
    // The coin refresh comes with each report of a loss, so its count tells how many reports were
    // made.
    EXPECT_EQ(coins->refreshes, 1);
    // With no steps left the count stays at 0 instead of going negative, but the loss is reported
    // once more.
    Gui().SetStep();
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_EQ(TextAt("game/top/steps/count"), "0");
    EXPECT_EQ(coins->refreshes, 2);

    // Steps turned into bonuses after a win have no floor and report nothing.
    Gui().MinusStep();
    EXPECT_EQ(Gui().GetSteps(), -1);
    EXPECT_EQ(coins->refreshes, 2);
}

TEST_F(Goals, TheBoosterBarShowsThePlayersCounts) {
    StartLevel(OpenLevel());
    // The four counts differ, so a number shown on the wrong button would be noticed, and the 0
    // shows that an empty booster still displays its count.
    Progress().p_data.unstep_count = 4;
    Progress().p_data.hammer_count = 7;
    Progress().p_data.black_cookie_count = 0;
    Progress().p_data.mix_field_count = 2;
    Gui().RefreshBoosters();
    EXPECT_EQ(TextAt("game/down/without_step/count"), "4");
    EXPECT_EQ(TextAt("game/down/remove_element/count"), "7");
    EXPECT_EQ(TextAt("game/down/black_cookie/count"), "0");
    EXPECT_EQ(TextAt("game/down/mix_level/count"), "2");
}

TEST_F(Goals, AwardBannersShowTheirWordsForCombosAndTheLevelEnd) {
    StartLevel(OpenLevel());
    // A value of 6 brings up no banner, although word 6 exists and is the one shown for 100. It is
    // tried first, while no earlier banner could still be on screen.
    Gui().SetAward(6);
    EXPECT_FALSE(Shown("awards"));
    Gui().SetAward(4);
    EXPECT_TRUE(Shown("awards"));
    EXPECT_EQ(TextAt("awards/Text"), "word 4");
    Gui().SetAward(100);
    EXPECT_EQ(TextAt("awards/Text"), "word 6");
    // The banner's own animation takes it away again.
    world.RunSeconds(2.0);
    EXPECT_FALSE(Shown("awards"));
}

} // namespace
} // namespace teatime::testing
