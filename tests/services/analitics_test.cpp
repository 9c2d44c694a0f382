#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "game/register.h"
#include "platform/files/data_directories.h"
#include "services/analitics.h"
#include "services/analytics_events.h"
#include "services/local_analytics_sdk.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

namespace teatime {
namespace {

struct FakeAnalytics : analytics_sdk {
    AnalyticsStatus status = AnalyticsStatus::available;
    std::vector<std::string> events;
    std::vector<std::function<void(AnalyticsStatus)>> checks;

    void CheckAndFixDependenciesAsync(std::function<void(AnalyticsStatus)> done) override {
        checks.push_back(std::move(done));
    }
    AnalyticsStatus CheckDependencies() override { return status; }
    void LogEvent(std::string_view name, std::string_view parameter, int value) override {
        events.push_back(std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value));
    }
};

struct FakeSocial : social_sdk {
    std::vector<std::string> events;
    void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                     const std::map<std::string, std::string>& parameters) override {
        std::string line(name);
        if (value_to_sum) {
            line += " sum";
        }
        for (const auto& [key, value] : parameters) {
            line += " " + key + "=" + value;
        }
        events.push_back(line);
    }
};

// An engine with an analitics object that uses the services handed to the engine.
analitics& MakeSender(testing::HeadlessWorld& world, analytics_sdk* analytics, social_sdk* social) {
    world.engine.Provide<analytics_sdk>(analytics);
    world.engine.Provide<social_sdk>(social);
    return world.engine.CreateObject("analitics").AddComponent<analitics>();
}

class AnaliticsTest : public ::testing::Test {
  protected:
    FakeAnalytics analytics;
    FakeSocial social;
    testing::HeadlessWorld world;
    analitics& sender = MakeSender(world, &analytics, &social);
};

TEST_F(AnaliticsTest, AnEventGoesToBothServicesWithTheLeadingE) {
    analitics::SendEvent(world.engine, "5G_LW");
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"E5G_LW event=1"}));
    EXPECT_EQ(social.events, (std::vector<std::string>{"E5G_LW fb_success=1"}));
}

TEST_F(AnaliticsTest, AnUnavailableAnalyticsServiceStillLetsTheSocialHalfThrough) {
    analytics.status = AnalyticsStatus::missing;
    analitics::SendEvent(world.engine, "12_G_LE");
    analytics.status = AnalyticsStatus::available;
    analitics::SendEvent(world.engine, "12G_LL");
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"E12G_LL event=1"}));
    EXPECT_EQ(social.events, (std::vector<std::string>{"E12_G_LE fb_success=1", "E12G_LL fb_success=1"}));
}

TEST_F(AnaliticsTest, AFailedStartUpCheckIsLoggedWithItsStatus) {
    // The object asks for the check when it is made.
    ASSERT_EQ(analytics.checks.size(), 1u);
    analytics.checks[0](AnalyticsStatus::disabled);
    EXPECT_TRUE(world.log.Contains("disabled"));
    const auto lines = world.log.lines().size();
    sender.CheckServices();
    ASSERT_EQ(analytics.checks.size(), 2u);
    analytics.checks[1](AnalyticsStatus::available);
    EXPECT_EQ(world.log.lines().size(), lines);
}

TEST_F(AnaliticsTest, WithoutItsObjectAnEngineSendsNothing) {
    testing::HeadlessWorld other;
    analitics::SendEvent(other.engine, "3G_LW");
    world.engine.Destroy(&sender.Object());
    world.RunFrames(1);
    analitics::SendEvent(world.engine, "4G_LW");
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_TRUE(social.events.empty());
}

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

TEST(LocalAnalytics, EachEventIsOneTimeStampedJsonLine) {
    testing::TempFolder folder;
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'766'436'669'123));
    local_analytics_sdk analytics(folder / "analytics.jsonl", "analytics-app", [&] { return when; });
    local_social_sdk social(folder / "social.jsonl", "social-app", [&] { return when; });
    testing::HeadlessWorld world;
    MakeSender(world, &analytics, &social);
    analitics::SendEvent(world.engine, "7G_LW");
    analitics::SendEvent(world.engine, "9G_TBB_\"max\"");

    const auto events = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "E7G_LW");
    EXPECT_EQ(events[0]["params"]["event"], 1);
    EXPECT_EQ(events[0]["time"], "2025-12-22T20:51:09.123Z");
    EXPECT_EQ(events[0]["app"], "analytics-app");
    EXPECT_EQ(events[1]["event"], "E9G_TBB_\"max\"");

    const auto app_events = ReadLines(folder / "social.jsonl");
    ASSERT_EQ(app_events.size(), 2u);
    EXPECT_EQ(app_events[0]["event"], "E7G_LW");
    EXPECT_EQ(app_events[0]["params"]["fb_success"], "1");
    EXPECT_FALSE(app_events[0].contains("value_to_sum"));
}

TEST(LocalAnalytics, AvailabilityFollowsItsFolderAndCanBeForcedToFail) {
    testing::TempFolder folder;
    local_analytics_sdk analytics(folder / "later" / "analytics.jsonl", "app");
    EXPECT_EQ(analytics.CheckDependencies(), AnalyticsStatus::missing);

    std::vector<AnalyticsStatus> answers;
    analytics.CheckAndFixDependenciesAsync([&](AnalyticsStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty()); // answered between frames, not at once
    analytics.Poll();
    EXPECT_EQ(answers, (std::vector<AnalyticsStatus>{AnalyticsStatus::available}));
    EXPECT_EQ(analytics.CheckDependencies(), AnalyticsStatus::available);

    analytics.ForceStatus(AnalyticsStatus::failed);
    EXPECT_EQ(analytics.CheckDependencies(), AnalyticsStatus::failed);
    local_social_sdk social(folder / "social.jsonl", "app");
    testing::HeadlessWorld world;
    MakeSender(world, &analytics, &social);
    analitics::SendEvent(world.engine, "1G_LW");
    EXPECT_FALSE(std::filesystem::exists(folder / "later" / "analytics.jsonl"));
    EXPECT_EQ(ReadLines(folder / "social.jsonl").size(), 1u);
}

} // namespace
} // namespace teatime

namespace teatime::testing {
namespace {

TEST(AnaliticsObject, WritesToTheLocalStandInsInTheDataFolderAndChecksThemBetweenFrames) {
    testing::TempFolder folder;
    files::DataDirectories dirs{folder.path(), folder.path()};
    HeadlessWorld world;
    world.engine.Provide(&dirs);
    RegisterGameComponents(world.engine);
    world.LoadSceneText("lobby",
                        R"({"objects": [{"name": "analitics", "components": [{"type": "analitics"}]}]})");
    world.RunFrames(2);
    EXPECT_FALSE(world.log.Contains("Could not resolve"));

    analitics::SendEvent(world.engine, analytics_event::LevelWon(3));
    const auto events = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "E3G_LW");
    EXPECT_EQ(ReadLines(folder / "social.jsonl").size(), 1u);
}

TEST(AnaliticsObject, AServiceThatFailsItsCheckIsLoggedAndSkipped) {
    testing::TempFolder folder;
    local_analytics_sdk failing(folder / "analytics.jsonl", "app");
    failing.ForceStatus(AnalyticsStatus::disabled);
    local_social_sdk social(folder / "social.jsonl", "app");
    HeadlessWorld world;
    world.engine.Provide<analytics_sdk>(&failing);
    world.engine.Provide<social_sdk>(&social);
    RegisterGameComponents(world.engine);
    world.LoadSceneText("lobby",
                        R"({"objects": [{"name": "analitics", "components": [{"type": "analitics"}]}]})");
    world.RunFrames(2);
    EXPECT_TRUE(world.log.Contains("Could not resolve all analytics dependencies: disabled"));

    analitics::SendEvent(world.engine, "1G_LL");
    EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));
    EXPECT_EQ(ReadLines(folder / "social.jsonl").size(), 1u);

    // Once the object is gone, events go nowhere rather than to services that died with it.
    world.engine.Destroy(world.engine.Find("analitics"));
    world.RunFrames(1);
    analitics::SendEvent(world.engine, "1G_LW");
    EXPECT_EQ(ReadLines(folder / "social.jsonl").size(), 1u);
}

} // namespace
} // namespace teatime::testing
