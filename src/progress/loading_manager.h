#pragma once

// The long-lived keeper of the player's progress and the only place a scene change starts.
// Created with the "lobby" scene and kept alive across every later scene, it owns the player's
// counters (kept in the preferences store), the map progress (the "save.sav" file), the level
// collection, and the loading curtain that covers each scene change.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_records.h"
#include "options/player_options.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/tasks/resumable_task.h"
#include "progress/map_progress_file.h"
#include "progress/map_records.h"
#include "progress/player_data.h"
#include "progress/wood_box_rewards.h"

namespace teatime {

class Animation;
class PrefsStore;
class UiImage;
class main_timer;

class loading_manager : public Component, public options_view {
  public:
    // Seconds between asking for a scene and loading it; the curtain closes meanwhile.
    static constexpr float kLoadWaitSeconds = 2.0f;
    // A start straight onto the map or a level shows the damaged-file notice over that scene this long
    // (real seconds), then takes it away: the lobby, which keeps it until play is pressed, was skipped.
    static constexpr float kNoticeSecondsWithoutLobby = 6.0f;
    static constexpr const char* kSaveFileName = "save.sav";
    // In the preferences while a level of the collection is being played: set when it starts, gone
    // once it is won or left.
    static constexpr const char* kLevelInProgressKey = "LevelInProgress";

    Handle<Animation> anim;
    AllLevels all_levels;
    Map map_data;
    PlayerData p_data;
    Handle<main_timer> timers;
    std::vector<std::string> wood_boxes_rewards_icos; // sprite names, one per wood box reward
    int32_t session = 0;
    ObjectRef buttons_root;
    ObjectRef play_button;
    ObjectRef facebook_button;
    ObjectRef avatar_root;
    ObjectRef notice;
    Handle<UiImage> avatar_ico;
    bool lobby_end = false;
    std::string intro_clip = "intro";

    loading_manager();
    ~loading_manager() override;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void OnSceneLoaded(std::string_view scene_name) override;

    // Player counters. Refusals are results: nothing changes and the caller is told false.
    void LoadPlayerData();
    void SavePlayerData();
    bool SetMoney(int c);
    void SetLife(int i, bool snt);
    // A level starts or ends (won, or left for the map, which costs its own life). A game closed
    // while a level is in progress pays the life of leaving it at its next start.
    void SetLevelInProgress(bool in_progress);
    bool ChangeHummers(int c);
    bool ChangeUnstep(int c);
    bool ChangeCookie(int c);
    bool ChangeMix(int c);
    // Several counters at once, as one change of the profile: `change` edits a copy of the counters
    // and returns whether the change stands; only then does the copy replace them, so a purchase and
    // what it bought are stored together or not at all. The screens showing what changed are
    // refreshed afterwards.
    bool ChangeCounters(const std::function<bool(PlayerData&)>& change);
    bool HasLifes() const { return p_data.lifes > 0; }
    void SwitchMusic(int s, bool save);
    void SwitchSounds(int s, bool save);
    void RefreshMoney();
    void RefreshBosterVisual();
    void RefreshLifesVisual();
    void SetSession();
    int GetSession() const { return session; }

    // Map progress.
    void LoadMapData();
    void SaveMapData();
    Map& GetMapData() { return map_data; }
    int GetLastLevel() const { return static_cast<int>(map_data.datas.size()) - 1; }
    // A copy of level `i`'s record, for the level screen to raise and hand back with SetMapData; a zero
    // record for a level that is not open.
    MapData GetLevelMapData(int i) const;
    void SetMapData(const MapData& d, int index);
    void AddNextLevelData(int cl);
    void GetMapCoin(const MapCoin& c);
    std::filesystem::path SaveFilePath() const;

    // Scene flow.
    void PlayGame();
    void LoadLevelByName(std::string s, bool animate);
    // Closes the curtain when `animate`, waits kLoadWaitSeconds either way, then loads `sn`.
    // Start it on this object so that it outlives the scene that asked for it.
    ResumableTask LoadLevel(std::string sn, bool animate);
    void AwakeAnimationEnd();
    const LevelSave& GetLevel(int i) const;
    // A wood box on the map is opened: the reward is drawn, the box's slot (its parent's image) shows
    // the reward's icon, the box plays "open" and the wood box timer starts its next period. The reward
    // is not granted here: the caller hands it to the player.
    WoodBoxRewars GetWoodBoxReward(SceneObject* g);
    // Whether the start booster `bt` is in stock; with none left, the shop's purchase window for it opens.
    bool TryGetLevelBooster(BoosterType bt);
    // Spends one start booster `bt` taken into a level, when one is in stock.
    void GetLevelBooster(BoosterType bt);

    // The notice the loading screen shows when a damaged stored file was set aside this start:
    // "restored" when a backup took its place, "lost" when no good copy was left (the texts of the
    // notice's panel).
    // Nothing when every file was whole.
    std::optional<std::string> StoredFilesNotice() const;
    // The notice drawn over another scene (a start straight onto it) lies on a canvas below every
    // scene's own interface and windows; a scene that knows a free place puts it there: its middle at
    // `centre`, a point of the canvas (its middle at the origin, y up).
    void PlaceNotice(Vec2 centre);
    // Whether the notice is up now (it goes after a while over another scene).
    bool NoticeShown() const;

    // With reduced motion the curtain comes and goes twice as fast (the scene change waits as long).
    void OptionsChanged(const PlayerOptions& options) override;

    // Social login, as the social-network manager reports it: the connect button (nobody logged in),
    // the avatar frame (logged in), the picture in it.
    void OnFacebookButton();
    void FacebookConnected();
    void GetAvatar(const std::string& sprite);
    void ConnectFasebook();

  private:
    PrefsStore& Prefs();
    // The counters are read before anything changes them, whichever long-lived object wakes first.
    void EnsureProfile();
    main_timer* Timers();
    bool ChangeBooster(int32_t& count, BoosterType type, int c);
    void OpenBoosterShop(BoosterType type);
    void ApplyAudioSwitch(bool music, bool on);
    void PlayOut(const ObjectRef& object);
    void ShowStoredFilesNotice();
    ResumableTask HideNoticeAfter(float seconds);
    void ChargeLevelLeftByClosing();
    void HideNotice();
    bool LobbyButtonsShown() const;

    // Stands in for the engine's store when none was handed in (tools, some tests), so the
    // counters still behave; nothing is written to disk then.
    std::unique_ptr<PrefsStore> own_prefs_;
    std::optional<MapProgressFile> map_file_;
    bool profile_loaded_ = false;
};

} // namespace teatime
