// Two engines in one process, as the simulator's threads run them: each keeps its own analytics
// stand-ins, advert services and log, and nothing of one reaches the other.

#include "game/register.h"
#include "platform/files/data_directories.h"
#include "platform/files/resource_loader.h"
#include "services/ads.h"
#include "services/analitics.h"
#include "services/local_ad_sdks.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace teatime::testing {
namespace {

// The long-lived objects of the first scene, in a data folder of their own, with the game's own
// stand-ins for every service.
struct Game {
    Game() {
        world.engine.Provide(&dirs);
        world.engine.Provide(&resources);
        RegisterGameComponents(world.engine);
        world.LoadSceneText("lobby", R"({"objects": [
            {"name": "analitics", "components": [{"type": "analitics"}]},
            {"name": "ads", "components": [{"type": "ads"}]},
            {"name": "billing", "components": [{"type": "billing"}]}]})");
        world.RunFrames(2);
    }

    // The "event" of every line of one of the stand-ins' files.
    std::vector<std::string> Events(const char* file) const {
        std::vector<std::string> events;
        std::ifstream in(folder / file);
        for (std::string line; std::getline(in, line);) {
            events.push_back(nlohmann::json::parse(line)["event"].get<std::string>());
        }
        return events;
    }
    int LogCount(std::string_view line) const {
        const auto lines = world.log.lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    TempFolder folder;
    files::DataDirectories dirs{folder.path(), folder.path()};
    files::ResourceLoader resources{{TEATIME_ASSETS_DIR}};
    HeadlessWorld world;
};

TEST(EnginesApart, EachEnginesEventsGoToItsOwnFiles) {
    Game first;
    Game second;
    analitics::SendEvent(first.world.engine, "1G_LW");
    analitics::SendEvent(second.world.engine, "2G_LL");
    analitics::SendEvent(first.world.engine, "1G_LE");
    EXPECT_EQ(first.Events("analytics.jsonl"), (std::vector<std::string>{"E1G_LW", "E1G_LE"}));
    EXPECT_EQ(first.Events("social.jsonl"), (std::vector<std::string>{"E1G_LW", "E1G_LE"}));
    EXPECT_EQ(second.Events("analytics.jsonl"), (std::vector<std::string>{"E2G_LL"}));
    EXPECT_EQ(second.Events("social.jsonl"), (std::vector<std::string>{"E2G_LL"}));
}

TEST(EnginesApart, EachEngineHasItsOwnAdvertServicesAndLog) {
    Game first;
    Game second;
    const auto first_services = FindSharedLocalAdServices(first.world.engine);
    const auto second_services = FindSharedLocalAdServices(second.world.engine);
    ASSERT_TRUE(first_services);
    ASSERT_TRUE(second_services);
    EXPECT_NE(first_services, second_services);
    // Within one engine, the advert controller and the video bridge share one set.
    EXPECT_EQ(first.world.engine.Get<interstitial_sdk>(), &first_services->Interstitials());
    EXPECT_EQ(first.world.engine.Get<rewarded_video_sdk>(), &first_services->Videos());
    EXPECT_EQ(second.world.engine.Get<interstitial_sdk>(), &second_services->Interstitials());

    // Each controller loads its own advert and says so in its own engine's log.
    first.world.RunSeconds(1.5);
    second.world.RunSeconds(1.5);
    EXPECT_EQ(first.LogCount("ADS Loaded"), 1);
    EXPECT_EQ(second.LogCount("ADS Loaded"), 1);

    first.world.engine.FindObjectOfType<ads>()->ShowADS(ADSType::ogury);
    EXPECT_NE(first_services->Interstitials().OpenCard(), nullptr);
    EXPECT_EQ(second_services->Interstitials().OpenCard(), nullptr);
}

TEST(EnginesApart, AnEngineThatGoesLeavesTheOtherWhole) {
    Game second;
    {
        Game first;
        analitics::SendEvent(first.world.engine, "1G_LW");
    }
    analitics::SendEvent(second.world.engine, "2G_LW");
    EXPECT_EQ(second.Events("analytics.jsonl"), (std::vector<std::string>{"E2G_LW"}));
    const auto services = FindSharedLocalAdServices(second.world.engine);
    ASSERT_TRUE(services);
    EXPECT_EQ(second.world.engine.Get<interstitial_sdk>(), &services->Interstitials());
}

} // namespace
} // namespace teatime::testing
