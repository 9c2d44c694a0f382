#pragma once

// The real "game" scene with its board, headless, beside the long-lived objects of the lobby (progress,
// sounds, words, adverts) and recording stand-ins for the coin panel, the advert services and analytics.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "board/game_logic.h"
#include "board/level_records.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_screen_links.h"
#include "localisation/localizator.h"
#include "platform/files/data_directories.h"
#include "platform/files/resource_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/scene/component.h"
#include "progress/loading_manager.h"
#include "services/ad_sdks.h"
#include "services/ads.h"
#include "services/analytics_sdk.h"
#include "services/billing.h"
#include "services/local_ad_sdks.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

namespace teatime::testing {

struct FakeCoins : Component, coin_panel {
    bool shown = false;
    int refreshes = 0;
    void ShowMoney() override { shown = true; }
    void HideMoney() override { shown = false; }
    void RefreshMoney() override { ++refreshes; }
};

struct FakeVideos : rewarded_video_sdk {
    bool ready = true;
    rewarded_video_listener* listener = nullptr;
    std::vector<std::string> shown;

    void Initialize(const std::string&, rewarded_video_listener* l) override { listener = l; }
    bool IsReady() const override { return ready; }
    bool IsReady(const std::string&) const override { return ready; }
    void Show(const std::string& placement) override { shown.push_back(placement); }
};

struct FakeInterstitial : interstitial_ad {
    bool loaded = false;
    int loads = 0;
    int* shows = nullptr;
    void Load() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        loaded = false;
        ++*shows;
    }
};

struct FakeInterstitials : interstitial_sdk {
    bool fill = true;
    int created = 0;
    int shows = 0;
    std::unique_ptr<interstitial_ad> Create(const std::string&) override {
        ++created;
        auto ad = std::make_unique<FakeInterstitial>();
        ad->loaded = fill;
        ad->shows = &shows;
        return ad;
    }
};

struct RecordingAnalytics : analytics_sdk {
    std::vector<std::string> events;
    void CheckAndFixDependenciesAsync(std::function<void(AnalyticsStatus)>) override {}
    AnalyticsStatus CheckDependencies() override { return AnalyticsStatus::available; }
    void LogEvent(std::string_view name, std::string_view, int) override { events.emplace_back(name); }
    bool Sent(std::string_view name) const {
        return std::find(events.begin(), events.end(), name) != events.end();
    }
};

// A level of `w` x `h` open cells with the given step budget and goals set by the caller.
LevelSave OpenLevel(int32_t w = 9, int32_t h = 9, int32_t steps = 20);

class LevelScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Loads the game scene for `level` as level `index` of the collection, with `open_levels` levels open
    // on the map and the forced moves `tutorial`, and runs until the level has started.
    void StartLevel(const LevelSave& level, int32_t index = 0, int32_t open_levels = 1,
                    const std::vector<TutorialMoves>& tutorial = {});

    gui_manager& Gui() const { return *gui_; }
    game_logic& Board() const { return *board_; }
    loading_manager& Progress() const { return *progress_; }
    SceneObject& At(const std::string& path) const;
    bool Shown(const std::string& path) const;
    std::string TextAt(const std::string& path) const;
    // Clicks the button at `path` under the level screen's object.
    void Click(const std::string& path);
    // How often a sound has been played since the last start.
    int Played(AudioType sound) const;
    bool MusicPlaying() const;
    // Runs until no goal icon is in flight.
    void LandIcons();
    size_t IconsInFlight() const;

    // The services outlive the world, whose long-lived objects still talk to them as they go.
    PrefsStore prefs;
    files::ResourceLoader resources;
    Random random{7};
    RecordingAnalytics analytics;
    FakeVideos videos;
    FakeInterstitials interstitials;
    std::optional<local_rewarded_video_sdk> local_videos;
    // A data folder for the tests that look at the saved progress: provide `data_dirs` to the engine
    // before the first start.
    TempFolder data_folder;
    files::DataDirectories data_dirs{data_folder.path(), data_folder.path()};
    HeadlessWorld world;
    FakeCoins* coins = nullptr;
    audio_manager* sounds = nullptr;
    billing* bridge = nullptr;
    ads* adverts = nullptr;

  private:
    gui_manager* gui_ = nullptr;
    game_logic* board_ = nullptr;
    loading_manager* progress_ = nullptr;
};

} // namespace teatime::testing
