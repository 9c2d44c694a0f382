// The win window and its stars, the lose window with its extra steps, the pause menu and leaving a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "level_screen/level_screen_fixture.h"
#include "progress/counters_view.h"
#include "progress/map_progress_file.h"
#include "services/local_ad_sdks.h"

namespace teatime::testing {
namespace {

class Windows : public LevelScreenTest {
  protected:
    int ShownStars() const {
        int n = 0;
        for (const char* star : {"1", "2", "3"}) {
            n += Shown(std::string("game/win/window/stars/") + star) ? 1 : 0;
        }
        return n;
    }
    // The lit stars stand to the left of every unlit one, so the row fills without a gap.
    bool StarsFillFromTheLeft() const {
        float rightmost_lit = -1e9f;
        float leftmost_unlit = 1e9f;
        for (const char* star : {"1", "2", "3"}) {
            std::string path = std::string("game/win/window/stars/") + star;
            float x = At(path).GetTransform().local_position.x;
            if (Shown(path)) {
                rightmost_lit = std::max(rightmost_lit, x);
            } else {
                leftmost_unlit = std::min(leftmost_unlit, x);
            }
        }
        return rightmost_lit < leftmost_unlit;
    }
};

LevelSave StarLevel() {
    LevelSave level = OpenLevel();
    level.goal_score = 500;
    level.one_star_score = 500;
    level.two_star_score = 1000;
    level.three_star_score = 2000;
    return level;
}

TEST_F(Windows, StarsAreEarnedAboveTheTwoAndThreeStarThresholds) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {1000, 1}, {1001, 2}, {2000, 2}, {2001, 3}, {0, 1}};
    for (const auto& [score, stars] : cases) {
        SCOPED_TRACE("score " + std::to_string(score));
        StartLevel(StarLevel());
        Gui().AddLevelScore(score);
        Gui().WinAnimationEnded();
        world.RunSeconds(3.0);
        EXPECT_EQ(ShownStars(), stars);
        EXPECT_TRUE(StarsFillFromTheLeft());
        EXPECT_EQ(Gui().ProgressRecord().stars_count, stars);
        EXPECT_EQ(TextAt("game/win/window/score/count"), std::to_string(score));
        Progress().map_data.datas[0] = MapData{};
    }
}

TEST_F(Windows, TheStarsComeOneByOneWithTheirSounds) {
    StartLevel(StarLevel());
    Gui().AddLevelScore(2500);
    sounds->CancelLose();
    world.backend.ClearPlayedSounds();
    Gui().WinAnimationEnded();
    EXPECT_TRUE(Shown("game/win"));
    EXPECT_FALSE(MusicPlaying());
    EXPECT_TRUE(analytics.Sent("E0G_LW"));

    world.RunSeconds(1.4);
    EXPECT_EQ(ShownStars(), 0);
    world.RunSeconds(0.2);
    EXPECT_TRUE(Shown("game/win/window/stars/1"));
    EXPECT_EQ(ShownStars(), 1);
    world.RunSeconds(0.5);
    EXPECT_TRUE(Shown("game/win/window/stars/2"));
    EXPECT_FALSE(Shown("game/win/window/stars/3"));
    world.RunSeconds(0.5);
    EXPECT_TRUE(Shown("game/win/window/stars/3"));
    EXPECT_EQ(world.backend.PlayedClips(), (std::vector<std::string>{sounds->win, sounds->one_star,
                                                                     sounds->two_star, sounds->three_star}));
}

TEST_F(Windows, PointsStillFlyingToTheScorePanelCountForTheWinWindow) {
    StartLevel(StarLevel());
    Gui().AddLevelScore(600);
    // The last bonus of the level went off: its points are on their way to the panel.
    Gui().SetGoal(GoalType::score, 1500, Vec2{0.0f, 0.0f});
    ASSERT_EQ(IconsInFlight(), 1u);
    Gui().WinAnimationEnded();
    EXPECT_FALSE(Shown("game/win"));

    LandIcons();
    world.RunFrames(1);
    EXPECT_TRUE(Shown("game/win"));
    EXPECT_EQ(TextAt("game/top/score/count"), "2100");
    EXPECT_EQ(TextAt("game/win/window/score/count"), "2100");
    EXPECT_EQ(Gui().ProgressRecord().score_count, 2100);
    world.RunSeconds(3.0);
    EXPECT_EQ(ShownStars(), 3);
    EXPECT_EQ(Gui().ProgressRecord().stars_count, 3);
}

TEST_F(Windows, AReplayWithALowerScoreKeepsTheBestResult) {
    StartLevel(StarLevel(), 2, 3);
    Progress().map_data.datas[2].stars_count = 3;
    Progress().map_data.datas[2].score_count = 5000;
    Gui().AddLevelScore(1200);
    Gui().WinAnimationEnded();
    EXPECT_EQ(Gui().ProgressRecord().stars_count, 3);
    EXPECT_EQ(Gui().ProgressRecord().score_count, 5000);
    // Winning the newest open level opens the next one as the window opens.
    ASSERT_EQ(Progress().map_data.datas.size(), 4u);
    EXPECT_EQ(Progress().map_data.datas[2].score_count, 5000);

    Click("game/win/window/next");
    EXPECT_EQ(Progress().map_data.datas.size(), 4u);
    EXPECT_EQ(Played(AudioType::button), 1);
    // A second tap while the map loads does nothing more.
    Gui().NextLevelButton();
    EXPECT_EQ(Progress().map_data.datas.size(), 4u);
}

// The map progress's records are moved while the level is played (its list grows past its room): the
// win is stored in the level's own place all the same, over the record as it stands at the win.
TEST_F(Windows, TheWinIsStoredInTheProgressAsItStandsWhenTheWindowOpens) {
    StartLevel(StarLevel(), 1, 3);
    std::vector<MapData>& records = Progress().map_data.datas;
    records.shrink_to_fit();
    for (int32_t i = 3; i < 40; ++i) {
        records.push_back(MapData{i, 1, 100, false});
    }
    records[1].score_count = 1800;
    Gui().AddLevelScore(2500);
    Gui().WinAnimationEnded();

    EXPECT_EQ(records[1], (MapData{1, 3, 2500, false}));
    EXPECT_EQ(Gui().ProgressRecord(), records[1]);
    EXPECT_EQ(records.size(), 40u);
}

// The player closes the game while the win window is still showing its stars: the next start finds
// the level won, with its stars and score, and the next level open.
TEST_F(Windows, QuittingOverTheWinWindowKeepsTheWin) {
    world.engine.Provide(&data_dirs);
    StartLevel(StarLevel(), 2, 3);
    Gui().AddLevelScore(2500);
    Gui().WinAnimationEnded();
    world.RunSeconds(0.5);
    ASSERT_TRUE(Shown("game/win"));
    // Quitting runs nothing more of the level: what the game loads next is what is on disk now.
    const Map saved = LoadMapProgress(data_folder / loading_manager::kSaveFileName);
    ASSERT_EQ(saved.datas.size(), 4u);
    EXPECT_EQ(saved.datas[2].stars_count, 3);
    EXPECT_EQ(saved.datas[2].score_count, 2500);
    EXPECT_EQ(saved.datas[3].level_num, 3);
    EXPECT_EQ(saved.datas[3].stars_count, 0);
}

TEST_F(Windows, NoAdvertFollowsTheFirstTwoLevels) {
    for (int32_t level : {0, 1, 2, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(StarLevel(), level, level + 1);
        const int before = interstitials.shows;
        Gui().WinAnimationEnded();
        Gui().NextLevelButton();
        EXPECT_EQ(interstitials.shows - before, level > 1 ? 1 : 0);
        // The player closes the advert, and the controller loads the next one.
        if (interstitials.shows > before) {
            adverts->Interstitial()->on_closed();
        }
        // The map opens before the next level starts, as it does for the player.
        ASSERT_TRUE(world.RunUntil([&] { return world.engine.SceneName() == "map"; }, 300));
    }
}

// Stands in for the shop's lives window.
struct FakeLivesShop : Component, lives_seller {
    int opened = 0;
    void OpenLifesShop() override { ++opened; }
};

// The level screen once the level is playing again: the one left is in its leaving state until its
// scene goes, so a level screen playing is the new one.
gui_manager* NextLevelScreen(HeadlessWorld& world) {
    const auto playing = [&]() -> gui_manager* {
        gui_manager* now = world.engine.FindObjectOfType<gui_manager>();
        return now != nullptr && now->State() == ScreenState::game ? now : nullptr;
    };
    return world.RunUntil([&] { return playing() != nullptr; }, 300) ? playing() : nullptr;
}

TEST_F(Windows, RetryOnTheLoseWindowGivesUpForALifeAndPlaysTheLevelAgain) {
    StartLevel(OpenLevel(9, 9, 1), 2, 3);
    Progress().p_data.lifes = 3;
    Gui().SetStep();
    Gui().LevelLoseEnd();
    ASSERT_TRUE(Shown("game/lose/window/retry"));
    Click("game/lose/window/retry");
    // A second tap before the level has loaded again costs nothing more.
    Gui().RetryButton();
    EXPECT_EQ(Progress().p_data.lifes, 2);
    EXPECT_FALSE(prefs.Has(loading_manager::kLevelInProgressKey) && prefs.Get(loading_manager::kLevelInProgressKey) != 0);
    EXPECT_EQ(interstitials.shows, 0) << "no advert between two tries";
    const gui_manager* again = NextLevelScreen(world);
    ASSERT_NE(again, nullptr) << "the level did not start again";
    EXPECT_EQ(prefs.Get("LevelForLoad"), 2);
    EXPECT_EQ(again->State(), ScreenState::game);
    EXPECT_EQ(Progress().p_data.lifes, 2) << "the new start takes no further life";
}

TEST_F(Windows, RetryWithoutALifeToSpareOpensTheLivesWindowAndTakesNothing) {
    auto& lives = world.engine.CreateObject("lives_shop").AddComponent<FakeLivesShop>();
    world.engine.DontDestroyOnLoad(&lives.Object());
    // Lost with one life: giving up would leave none to start with. Won with none: nothing to start with.
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        StartLevel(OpenLevel(9, 9, 1), 1, 2);
        Progress().p_data.lifes = won ? 0 : 1;
        if (won) {
            Gui().WinAnimationEnded();
        } else {
            Gui().SetStep();
            Gui().LevelLoseEnd();
        }
        const int before = lives.opened;
        Click(won ? "game/win/window/retry" : "game/lose/window/retry");
        EXPECT_EQ(lives.opened - before, 1);
        EXPECT_EQ(Progress().p_data.lifes, won ? 0 : 1);
        world.RunSeconds(3.0);
        EXPECT_EQ(Gui().State(), won ? ScreenState::win : ScreenState::lose) << "the level is not left";
    }
}

TEST_F(Windows, RetryOnTheWinWindowKeepsTheWinAndCostsNoLife) {
    StartLevel(StarLevel(), 0, 1);
    Progress().p_data.lifes = 1;
    Gui().AddLevelScore(1500);
    Gui().WinAnimationEnded();
    ASSERT_TRUE(Shown("game/win/window/retry"));
    Click("game/win/window/retry");
    EXPECT_EQ(Progress().p_data.lifes, 1);
    EXPECT_EQ(Progress().map_data.datas[0].stars_count, 2);
    EXPECT_EQ(Progress().map_data.datas.size(), 2u) << "the next level is open all the same";
    ASSERT_NE(NextLevelScreen(world), nullptr);
    EXPECT_EQ(Progress().p_data.lifes, 1);
}

// The first three stars of a level lay a coin on the map's path: the win window says so, and only then.
TEST_F(Windows, TheWinWindowShowsTheCoinAFirstThreeStarWinLays) {
    struct Case {
        const char* what;
        int32_t stored_stars;
        bool coin_laid;
        int32_t score;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"first three stars", 1, false, 2500, true},
        {"two stars", 0, false, 1500, false},
        {"three stars again, the coin laid before", 3, true, 2500, false},
        {"three stars again, the map not seen since", 3, false, 2500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(StarLevel());
        Progress().map_data.datas[0].stars_count = c.stored_stars;
        Progress().map_data.datas[0].coins_drop = c.coin_laid;
        Gui().AddLevelScore(c.score);
        Gui().WinAnimationEnded();
        EXPECT_EQ(Shown("game/win/window/coins"), c.shown);
        if (c.shown) {
            EXPECT_EQ(TextAt("game/win/window/coins/count"), "+10");
        }
    }
}

TEST_F(Windows, TheCoinTheWinWindowShowsIsWorthWhatTheMapLays) {
    const auto setting = [](const std::string& scene, const std::string& component) {
        std::ifstream in(std::string(TEATIME_ASSETS_DIR) + "/scenes/" + scene + ".json");
        const nlohmann::json json = nlohmann::json::parse(in);
        for (const auto& object : json.at("objects")) {
            for (const auto& c : object.value("components", nlohmann::json::array())) {
                if (c.value("type", "") == component) {
                    return c.at("map_coin_value").get<int>();
                }
            }
        }
        return -1;
    };
    EXPECT_EQ(setting("game", "gui_manager"), setting("map", "map_main"));
    EXPECT_GT(setting("game", "gui_manager"), 0);
}

TEST_F(Windows, TheLoseWindowOffersAVideoOnlyWhenOneIsReady) {
    StartLevel(OpenLevel(9, 9, 1));
    Gui().SetStep();
    videos.ready = false;
    Gui().LevelLoseEnd();
    EXPECT_TRUE(Shown("game/lose"));
    EXPECT_FALSE(Shown("game/lose/window/steps_for_ads"));
    EXPECT_TRUE(coins->shown);
    EXPECT_EQ(Played(AudioType::lose), 1);
    EXPECT_TRUE(analytics.Sent("E0G_LL"));

    StartLevel(OpenLevel(9, 9, 1));
    Gui().SetStep();
    videos.ready = true;
    Gui().LevelLoseEnd();
    EXPECT_TRUE(Shown("game/lose/window/steps_for_ads"));
}

TEST_F(Windows, BuyingStepsTwiceCostsFortyCoinsForTenStepsAndAPoorPlayerStays) {
    StartLevel(OpenLevel(9, 9, 1));
    Progress().p_data.money = 50;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("purchase " + std::to_string(round));
        while (Gui().GetSteps() > 0) {
            Gui().SetStep();
        }
        Gui().LevelLoseEnd();
        ASSERT_TRUE(Board().LevelLost());
        Click("game/lose/window/steps_for_money");
        EXPECT_EQ(Gui().GetSteps(), 5);
        // The board takes turns again at once.
        EXPECT_FALSE(Board().LevelLost());
        EXPECT_EQ(Board().State(), TurnState::wait_turn);
        EXPECT_FALSE(coins->shown);
        EXPECT_TRUE(MusicPlaying());
        // The window closes with its own animation.
        world.RunSeconds(0.5);
        EXPECT_FALSE(Shown("game/lose"));
        EXPECT_EQ(TextAt("game/top/steps/count"), "5");
    }
    EXPECT_EQ(Progress().p_data.money, 10);
    EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "E0G_LSM"), 2);

    while (Gui().GetSteps() > 0) {
        Gui().SetStep();
    }
    Gui().LevelLoseEnd();
    Click("game/lose/window/steps_for_money");
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_EQ(Progress().p_data.money, 10);
    EXPECT_TRUE(Shown("game/lose"));
    EXPECT_TRUE(Board().LevelLost());
}

TEST_F(Windows, ASkippedVideoStillGrantsTwoSteps) {
    local_rewarded_video_sdk& local =
        local_videos.emplace(world.engine, AdFill::fill, LoadAdWindows(world.engine).video);
    world.engine.Provide<rewarded_video_sdk>(&local);
    StartLevel(OpenLevel(9, 9, 1));
    Gui().SetStep();
    Gui().LevelLoseEnd();
    ASSERT_TRUE(Shown("game/lose/window/steps_for_ads"));
    Click("game/lose/window/steps_for_ads");
    EXPECT_TRUE(analytics.Sent("E0G_LSV"));
    ASSERT_TRUE(local.Playing());
    world.RunSeconds(1.0);
    EXPECT_EQ(Gui().GetSteps(), 0);
    local.Skip();
    EXPECT_EQ(Gui().GetSteps(), 2);
    EXPECT_FALSE(Board().LevelLost());
}

TEST_F(Windows, AVideoErrorOrALateAnswerGrantsNothing) {
    StartLevel(OpenLevel(9, 9, 1));
    Progress().p_data.money = 50;
    Gui().SetStep();
    Gui().LevelLoseEnd();
    Gui().GetStepsForADS();
    ASSERT_EQ(videos.shown, (std::vector<std::string>{"rewardedVideo"}));
    videos.listener->OnVideoError("no connection");
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_TRUE(Shown("game/lose"));

    // The player gave up waiting and paid; a finish that turns up afterwards is not a second reward.
    Gui().GetStepsForADS();
    Gui().GetStepsForMoney();
    ASSERT_EQ(Gui().GetSteps(), 5);
    videos.listener->OnVideoFinish("rewardedVideo", VideoOutcome::completed);
    EXPECT_EQ(Gui().GetSteps(), 5);
}

TEST_F(Windows, GivingUpOnTheLoseWindowCostsOneLifeAndShowsAnAdvert) {
    StartLevel(OpenLevel(9, 9, 1));
    Progress().p_data.lifes = 3;
    Gui().SetStep();
    Gui().LevelLoseEnd();
    Click("game/lose/window/leave");
    Gui().LeaveLevelButton();
    EXPECT_EQ(Progress().p_data.lifes, 2);
    EXPECT_FALSE(coins->shown);
    EXPECT_EQ(interstitials.shows, 1);
}

TEST_F(Windows, LeavingFromThePauseMenuAtOneLifeLeavesNoneAndStartsTheLivesTimer) {
    StartLevel(OpenLevel());
    Progress().p_data.lifes = 1;
    world.log.Clear();
    Click("game/top/pause_button");
    EXPECT_TRUE(Shown("game/pause"));
    EXPECT_TRUE(Board().Paused());
    Click("game/pause/window/home");
    EXPECT_FALSE(Shown("game/pause"));
    EXPECT_TRUE(Shown("game/lose_life"));
    EXPECT_EQ(Played(AudioType::lose_life), 1);
    Click("game/lose_life/window/leave");
    // A second tap before the map has loaded costs nothing more.
    Gui().LoseLifeGoHome();
    EXPECT_EQ(Progress().p_data.lifes, 0);
    EXPECT_TRUE(world.log.Contains("Start New Life Timer"));
    EXPECT_TRUE(analytics.Sent("E0G_PEX"));
    EXPECT_EQ(interstitials.shows, 1);
    EXPECT_TRUE(Board().Paused());
}

// A level of the collection is marked in progress in the preferences while it is played, so that
// closing the game over it can be charged at the next start; every way out of the level clears it.
TEST_F(Windows, ALevelIsMarkedInProgressUntilItIsWonOrLeft) {
    struct Case {
        const char* end;
        std::function<void()> finish;
        int32_t lives_after;
    };
    const Case cases[] = {
        {"won",
         [&] {
             Gui().AddLevelScore(2500);
             Gui().WinAnimationEnded();
         },
         3},
        {"left from the pause menu",
         [&] {
             Click("game/top/pause_button");
             Click("game/pause/window/home");
             Click("game/lose_life/window/leave");
         },
         2},
        {"given up on the lose window",
         [&] {
             while (Gui().GetSteps() > 0) {
                 Gui().SetStep();
             }
             Gui().LevelLoseEnd();
             Click("game/lose/window/leave");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        StartLevel(StarLevel());
        Progress().p_data.lifes = 3;
        EXPECT_EQ(prefs.Get(loading_manager::kLevelInProgressKey, 0), 1);
        // Buying steps on the lose window plays the same level on.
        if (std::string(c.end) == "given up on the lose window") {
            Progress().p_data.money = 20;
            while (Gui().GetSteps() > 0) {
                Gui().SetStep();
            }
            Gui().LevelLoseEnd();
            Click("game/lose/window/steps_for_money");
            EXPECT_TRUE(prefs.Has(loading_manager::kLevelInProgressKey));
        }
        c.finish();
        EXPECT_FALSE(prefs.Has(loading_manager::kLevelInProgressKey));
        EXPECT_EQ(Progress().p_data.lifes, c.lives_after);
        if (Gui().LevelLeft()) {
            // The map opens before the next level starts, as it does for the player.
            ASSERT_TRUE(world.RunUntil([&] { return world.engine.SceneName() == "map"; }, 300));
        }
    }
}

TEST_F(Windows, StayingOrResumingGoesBackToTheBoard) {
    StartLevel(OpenLevel());
    Progress().p_data.lifes = 4;
    Click("game/top/pause_button");
    Click("game/pause/window/resume");
    EXPECT_FALSE(Board().Paused());
    world.RunSeconds(0.5);
    EXPECT_FALSE(Shown("game/pause"));

    Click("game/top/pause_button");
    Click("game/pause/window/home");
    Click("game/lose_life/window/stay");
    world.RunSeconds(0.5);
    EXPECT_FALSE(Shown("game/lose_life"));
    EXPECT_FALSE(Board().Paused());
    EXPECT_EQ(Progress().p_data.lifes, 4);
    EXPECT_EQ(Gui().State(), ScreenState::game);

    // The pause menu reopens at its full size after its closing animation.
    Click("game/top/pause_button");
    world.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(At("game/pause/window").GetTransform().local_scale.x, 1.0f);
}

void Focus(HeadlessWorld& world, bool focused) {
    world.backend.Script([focused](Input& input) { input.FeedFocus(focused); });
    world.RunFrames(1);
}

TEST_F(Windows, TheLevelAndItsMusicWaitWhileTheWindowIsAwayAndGoOnWhenItIsBack) {
    StartLevel(OpenLevel());
    sounds->CancelLose();
    ASSERT_TRUE(MusicPlaying());
    world.backend.ClearPlayedSounds();
    Focus(world, false);
    EXPECT_TRUE(Shown("game/pause"));
    EXPECT_TRUE(Board().Paused());
    EXPECT_TRUE(world.backend.SoundsHeld());
    // The pause window opens without its sound: nobody is there to hear it.
    EXPECT_TRUE(world.backend.PlayedSounds().empty());
    world.RunSeconds(5.0);
    EXPECT_EQ(Gui().State(), ScreenState::pause);

    Focus(world, true);
    EXPECT_FALSE(world.backend.SoundsHeld());
    EXPECT_FALSE(Board().Paused());
    EXPECT_EQ(Gui().State(), ScreenState::game);
    // The music was held, not stopped: it goes on from where it was.
    EXPECT_TRUE(MusicPlaying());
    EXPECT_TRUE(world.backend.StoppedVoices().empty());
    world.RunSeconds(0.5);
    EXPECT_FALSE(Shown("game/pause"));
    EXPECT_TRUE(world.backend.PlayedSounds().empty());
}

TEST_F(Windows, ALevelThatStartsWhileTheWindowIsAwayWaitsUnderItsPauseWindow) {
    StartLevel(OpenLevel());
    Focus(world, false);
    Focus(world, true);
    // The next level's screen is made while the window is away.
    world.backend.Script([](Input& input) { input.FeedFocus(false); });
    prefs.Set("LevelForLoad", 0);
    world.LoadSceneFile("game", std::string(TEATIME_ASSETS_DIR) + "/scenes/game.json");
    gui_manager* gui = world.engine.FindObjectOfType<gui_manager>();
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return gui->State() != ScreenState::wait; }, 200));
    EXPECT_EQ(gui->State(), ScreenState::pause);
    Focus(world, true);
    EXPECT_EQ(gui->State(), ScreenState::game);
}

TEST_F(Windows, APauseThePlayerOpenedStaysOpenWhenTheWindowIsBack) {
    StartLevel(OpenLevel());
    Click("game/top/pause_button");
    Focus(world, false);
    Focus(world, true);
    EXPECT_TRUE(Shown("game/pause"));
    EXPECT_TRUE(Board().Paused());
    EXPECT_EQ(Gui().State(), ScreenState::pause);

    // Nor does the window going away pause over a result window, or close it when it is back.
    StartLevel(OpenLevel(9, 9, 1));
    Gui().SetStep();
    Gui().LevelLoseEnd();
    Focus(world, false);
    Focus(world, true);
    EXPECT_FALSE(Shown("game/pause"));
    EXPECT_TRUE(Shown("game/lose"));
}

TEST_F(Windows, ThePauseMenuDoesNotOpenOverTheResultWindows) {
    StartLevel(OpenLevel(9, 9, 1));
    Gui().SetStep();
    Gui().LevelLoseEnd();
    Gui().Pause(true);
    EXPECT_FALSE(Shown("game/pause"));

    // Nor while a won level turns its steps into bonuses.
    StartLevel(OpenLevel(9, 9, 3));
    Board().LevelEnd();
    Gui().Pause(true);
    EXPECT_FALSE(Shown("game/pause"));
    EXPECT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 900));
}

} // namespace
} // namespace teatime::testing
