// The interstitial controller, the rewarded-video bridge and the game's own advert services.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/register.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "platform/render/ui_text.h"
#include "services/ads.h"
#include "services/billing.h"
#include "services/local_ad_sdks.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

struct Receiver : Component, ads_result_receiver {
    std::vector<AdsStateResult> answers;
    void ADSResult(const AdsStateResult& r) override { answers.push_back(r); }
};

struct FakeVideos : rewarded_video_sdk {
    bool ready = true;
    std::map<std::string, bool> ready_by_placement;
    rewarded_video_listener* listener = nullptr;
    std::vector<std::string> shown;

    void Initialize(const std::string&, rewarded_video_listener* l) override { listener = l; }
    bool IsReady() const override { return ready; }
    bool IsReady(const std::string& placement) const override {
        auto it = ready_by_placement.find(placement);
        return it != ready_by_placement.end() ? it->second : ready;
    }
    void Show(const std::string& placement) override { shown.push_back(placement); }
};

size_t CountLines(const CaptureSink& log, std::string_view prefix) {
    const auto lines = log.lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.starts_with(prefix); }));
}

class AdvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The advert windows carry the game's localised labels.
        RegisterGameComponents(world.engine);
        world.LoadSceneText("test", R"({"objects": []})");
        resources.AddRoot(TEATIME_ASSETS_DIR);
        world.engine.Provide<files::ResourceLoader>(&resources);
    }

    Receiver& MakeReceiver(const std::string& name) {
        return world.engine.CreateObject(name).AddComponent<Receiver>();
    }
    billing& MakeBridge() { return world.engine.CreateObject("billing").AddComponent<billing>(); }

    // The services outlive the world, whose long-lived objects still talk to them as they go.
    files::ResourceLoader resources;
    FakeVideos videos;
    std::optional<local_rewarded_video_sdk> local_videos;
    std::optional<local_interstitial_sdk> local_cards;
    HeadlessWorld world;
};

TEST_F(AdvertTest, OnlyTheLatestRequesterIsAnsweredAndItStaysTheRequester) {
    world.engine.Provide<rewarded_video_sdk>(&videos);
    billing& bridge = MakeBridge();
    Receiver& shop = MakeReceiver("shop");
    Receiver& level = MakeReceiver("level");
    bridge.GetForADS("life", &shop.Object());
    bridge.GetForADS("steps", &level.Object());
    EXPECT_EQ(videos.shown, (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));

    videos.listener->OnVideoFinish("rewardedVideo", VideoOutcome::skipped);
    EXPECT_TRUE(shop.answers.empty());
    ASSERT_EQ(level.answers.size(), 1u);
    EXPECT_TRUE(level.answers[0].result);
    EXPECT_EQ(level.answers[0].state, "steps");

    // A fallback video on the way out of a level ends too, and the last requester hears of it.
    videos.listener->OnVideoFinish("video", VideoOutcome::completed);
    videos.listener->OnVideoError("lost");
    ASSERT_EQ(level.answers.size(), 3u);
    EXPECT_TRUE(level.answers[1].result);
    EXPECT_FALSE(level.answers[2].result);
}

TEST_F(AdvertTest, NoRequestNoReadyVideoOrAGoneRequesterMeansNoAnswer) {
    world.engine.Provide<rewarded_video_sdk>(&videos);
    billing& bridge = MakeBridge();
    videos.listener->OnVideoFinish("video", VideoOutcome::completed);

    videos.ready = false;
    Receiver& level = MakeReceiver("level");
    bridge.GetForADS("steps", &level.Object());
    EXPECT_TRUE(videos.shown.empty());
    EXPECT_FALSE(bridge.AdsReady());

    videos.ready = true;
    bridge.GetForADS("steps", &level.Object());
    world.engine.Destroy(&level.Object());
    world.RunFrames(1);
    videos.listener->OnVideoFinish("rewardedVideo", VideoOutcome::completed);
    EXPECT_FALSE(bridge.ads_sender);
}

TEST_F(AdvertTest, TheReadinessReportedIsThatOfTheConfiguredPlacement) {
    world.engine.Provide<rewarded_video_sdk>(&videos);
    billing& bridge = MakeBridge();
    videos.ready_by_placement["rewardedVideo"] = false;
    videos.ready_by_placement["bonus"] = true;
    EXPECT_FALSE(bridge.AdsReady());
    bridge.reward_id = "bonus";
    EXPECT_TRUE(bridge.AdsReady());
}

TEST_F(AdvertTest, TheLocalVideoCountsDownAndEndsOnItsOwnOrWhenSkipped) {
    auto& local = local_videos.emplace(world.engine, AdFill::fill, LoadAdWindows(world.engine).video, 3.0);
    world.engine.Provide<rewarded_video_sdk>(&local);
    billing& bridge = MakeBridge();
    Receiver& level = MakeReceiver("level");
    ASSERT_TRUE(bridge.AdsReady());
    bridge.GetForADS("steps", &level.Object());
    ASSERT_NE(local.OpenWindow(), nullptr);
    EXPECT_FALSE(bridge.AdsReady());
    world.RunSeconds(1.0);
    EXPECT_EQ(local.OpenWindow()->FindChild("window/countdown")->GetComponent<UiText>()->text, "2");
    world.RunSeconds(2.5);
    ASSERT_EQ(level.answers.size(), 1u);
    EXPECT_TRUE(level.answers[0].result);
    world.RunFrames(1);
    EXPECT_EQ(local.OpenWindow(), nullptr);

    bridge.GetForADS("steps", &level.Object());
    world.ClickUi(*local.OpenWindow()->FindChild("window/skip"));
    ASSERT_EQ(level.answers.size(), 2u);
    EXPECT_TRUE(level.answers[1].result);
}

TEST_F(AdvertTest, AFailingLocalVideoAnswersFalseAndOneThatDoesNotFillIsNeverReady) {
    auto& local = local_videos.emplace(world.engine, AdFill::fail, TemplateRef{});
    world.engine.Provide<rewarded_video_sdk>(&local);
    billing& bridge = MakeBridge();
    Receiver& level = MakeReceiver("level");
    bridge.GetForADS("steps", &level.Object());
    world.RunFrames(2);
    ASSERT_EQ(level.answers.size(), 1u);
    EXPECT_FALSE(level.answers[0].result);

    local.SetFill(AdFill::no_fill);
    EXPECT_FALSE(bridge.AdsReady());
}

TEST_F(AdvertTest, AnInterstitialThatKeepsFailingIsAskedForAgainAfterEveryFailure) {
    CaptureSink& log = world.log;
    log.Clear();
    auto& local = local_cards.emplace(world.engine, AdFill::fail, TemplateRef{}, 1.0);
    world.engine.Provide<interstitial_sdk>(&local);
    world.engine.CreateObject("ads").AddComponent<ads>();
    world.RunSeconds(5.5);
    EXPECT_EQ(CountLines(log, "Load failed "), 5u);
    EXPECT_EQ(CountLines(log, "ADS Loaded"), 0u);
}

TEST_F(AdvertTest, TheCardIsClosedByThePlayerAndTheNextAdvertLoadsAtOnce) {
    CaptureSink& log = world.log;
    log.Clear();
    auto& local = local_cards.emplace(world.engine, AdFill::fill, LoadAdWindows(world.engine).card, 1.0);
    world.engine.Provide<interstitial_sdk>(&local);
    ads& adverts = world.engine.CreateObject("ads").AddComponent<ads>();
    world.RunSeconds(1.2);
    ASSERT_EQ(CountLines(log, "ADS Loaded"), 1u);
    adverts.ShowADS(ADSType::ogury);
    ASSERT_NE(local.OpenCard(), nullptr);
    EXPECT_FALSE(adverts.Interstitial()->IsLoaded());
    // The card stays over the scene the game goes to.
    world.LoadSceneText("map", R"({"objects": []})");
    ASSERT_NE(local.OpenCard(), nullptr);

    world.ClickUi(*local.OpenCard()->FindChild("window/close"));
    world.RunFrames(1);
    EXPECT_EQ(local.OpenCard(), nullptr);
    world.RunSeconds(1.2);
    EXPECT_EQ(CountLines(log, "ADS Loaded"), 2u);
    EXPECT_TRUE(adverts.Interstitial()->IsLoaded());
}

TEST_F(AdvertTest, WithoutAnInterstitialAnyKindOfAdvertFallsBackToTheVideoPlacement) {
    auto& local = local_cards.emplace(world.engine, AdFill::no_fill, TemplateRef{}, 1.0);
    world.engine.Provide<interstitial_sdk>(&local);
    world.engine.Provide<rewarded_video_sdk>(&videos);
    ads& adverts = world.engine.CreateObject("ads").AddComponent<ads>();
    for (ADSType t : {ADSType::fasebook, ADSType::admob, ADSType::ogury}) {
        adverts.ShowADS(t);
    }
    EXPECT_EQ(videos.shown, (std::vector<std::string>{"video", "video", "video"}));
    videos.ready_by_placement["video"] = false;
    adverts.ShowADS(ADSType::ogury);
    EXPECT_EQ(videos.shown.size(), 3u);
}

TEST_F(AdvertTest, FillModesReadFromTheirSettingNames) {
    EXPECT_EQ(ParseAdFill("fill"), AdFill::fill);
    EXPECT_EQ(ParseAdFill("no-fill"), AdFill::no_fill);
    EXPECT_EQ(ParseAdFill("fail"), AdFill::fail);
    EXPECT_EQ(ParseAdFill("sometimes"), std::nullopt);
}

} // namespace
} // namespace teatime

namespace teatime {
namespace {

TEST(AdvertServices, WithoutOthersTheGamesOwnServicesServeUntilTheLastHolderGoes) {
    testing::HeadlessWorld world;
    world.LoadSceneText("test", R"({"objects": []})");
    ads& adverts = world.engine.CreateObject("ads").AddComponent<ads>();
    billing& bridge = world.engine.CreateObject("billing").AddComponent<billing>();
    auto* cards = dynamic_cast<local_interstitial_sdk*>(world.engine.Get<interstitial_sdk>());
    ASSERT_NE(cards, nullptr);
    EXPECT_NE(dynamic_cast<local_rewarded_video_sdk*>(world.engine.Get<rewarded_video_sdk>()), nullptr);
    world.RunSeconds(1.2);
    EXPECT_TRUE(adverts.Interstitial()->IsLoaded());
    EXPECT_TRUE(bridge.AdsReady());

    world.engine.Destroy(&adverts.Object());
    world.RunFrames(1);
    EXPECT_EQ(world.engine.Get<interstitial_sdk>(), cards);
    world.engine.Destroy(&bridge.Object());
    world.RunFrames(1);
    EXPECT_EQ(world.engine.Get<interstitial_sdk>(), nullptr);
    EXPECT_EQ(world.engine.Get<rewarded_video_sdk>(), nullptr);
}

} // namespace
} // namespace teatime
