/*
 * Holds the player's counters, the map progress and the level collection for the whole run, and
 * carries out scene changes. Awake loads the collection before the map, because the map file is
 * opened with the number of levels; Start then shows the damaged-file notice and charges for a
 * level left by closing. Counter changes edit p_data and write it to the preferences, while map
 * results go into map_data and from there to the save file. A scene change is a task that plays
 * the curtain, waits and loads, after which OnSceneLoaded plays the curtain's other half.
 */
#include "progress/loading_manager.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_image.h"
#include "platform/scene/settings_reader.h"
#include "progress/counters_view.h"
#include "progress/level_collection.h"
#include "progress/main_timer.h"
#include "progress/map_progress_file.h"

namespace teatime {
namespace {

// Ties a preference key to a PlayerData member through a pointer to member, so that loading and
// saving loop over one table. A new int32_t counter needs just one more row there, and its
// fallback is what a player without that key starts with.
struct ProfileKey {
    const char* key;
    int32_t PlayerData::*field;
    int32_t fallback;
};

// The order in which the counters are written, and their values on a fresh install.
constexpr ProfileKey kProfileKeys[] = {
    {"Lifes", &PlayerData::lifes, 5},
    {"Money", &PlayerData::money, 50},
    {"Hammer", &PlayerData::hammer_count, 3},
    {"Unstep", &PlayerData::unstep_count, 3},
    {"Cookie", &PlayerData::black_cookie_count, 1},
    {"Mix", &PlayerData::mix_field_count, 1},
    {"LevelCups", &PlayerData::level_cups, 1},
    {"LevelTeapot", &PlayerData::level_teapots, 1},
    {"LevelCookies", &PlayerData::level_cookies, 0},
    {"Music", &PlayerData::music, 1},
    {"Sounds", &PlayerData::sounds, 1},
};

constexpr const char* kSessionKey = "Session";
constexpr const char* kFirstSessionKey = "FirstSesion";
constexpr const char* kLevelForLoadKey = "LevelForLoad";

} // namespace

loading_manager::loading_manager() = default;
loading_manager::~loading_manager() = default;

void loading_manager::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("wood_boxes_rewards_icos", wood_boxes_rewards_icos);
    settings.Get("intro_clip", intro_clip);
}

void loading_manager::Awake() {
    Engine& engine = GetEngine();
    engine.SetTargetFrameRate(30);
    engine.DontDestroyOnLoad(&Object());

    // A scene without these objects leaves the handles empty, which is why later code tests them
    // before use.
    buttons_root = Object().FindChild("buttons", true);
    if (buttons_root) {
        play_button = buttons_root->FindChild("play", true);
        facebook_button = buttons_root->FindChild("connect", true);
        avatar_root = buttons_root->FindChild("logo", true);
        if (avatar_root) {
            if (SceneObject* ico = avatar_root->FindChild("ico", true)) {
                avatar_ico = ico->GetComponent<UiImage>();
            }
        }
        // The buttons wait for the end of the intro.
        buttons_root->SetActive(false);
    }
    // The timer object may not be there yet; Timers() searches again while this handle is empty.
    timers = engine.FindObjectOfType<main_timer>(true);

    if (const auto* resources = engine.Get<files::ResourceLoader>()) {
        // Has to come before LoadMapData, which passes the size of this collection to the map
        // file.
        all_levels = LoadLevelCollection(*resources, GetEngine().Logger());
    } else {
        Log("Levels: no resource loader; the level collection is empty", LogSeverity::error);
    }

    anim = GetComponent<Animation>();
    // Sets the animation speed, so it belongs after anim is found and before the intro starts
    // playing.
    OptionsChanged(CurrentOptions(engine));
    if (anim && !intro_clip.empty()) {
        anim->Play(intro_clip);
    }
    RegisterOperation("AwakeAnimationEnd", [this] { AwakeAnimationEnd(); });
    RegisterOperation("PlayGame", [this] { PlayGame(); });
    RegisterOperation("ConnectFasebook", [this] { ConnectFasebook(); });

    // Does nothing if another object has already caused the profile to load during its own Awake.
    EnsureProfile();
    LoadMapData();
    SetSession();
    // The notice lies on a canvas of its own, under every scene's interface, and stays with this object.
    if (SceneObject* object = GetEngine().Find("notice", true)) {
        notice = ObjectRef(object);
        GetEngine().DontDestroyOnLoad(object);
    }
}

// After every object of the lobby is awake, so the notice's label finds its word.
void loading_manager::Start() {
    ShowStoredFilesNotice();
    ChargeLevelLeftByClosing();
}

// The mark is the presence of the key, not its value: ChargeLevelLeftByClosing asks only whether
// it exists, so ending a level deletes it. Storing 0 instead would still cost a life at the next
// start.
void loading_manager::SetLevelInProgress(bool in_progress) {
    if (in_progress) {
        Prefs().Set(kLevelInProgressKey, 1);
    } else {
        Prefs().Delete(kLevelInProgressKey);
    }
}

// After every object of the lobby is awake: the lives timer has loaded and credited the time the game
// was closed, so the life is taken as leaving the level would have taken it.
void loading_manager::ChargeLevelLeftByClosing() {
    if (!Prefs().Has(kLevelInProgressKey)) {
        return;
    }
    Log("Lives: the game was closed during a level; leaving it costs a life");
    // Cleared here so that one closing is charged once. The true passed to SetLife below makes it
    // start the lives timer as well as take the life.
    SetLevelInProgress(false);
    SetLife(-kLivesForLeaving, true);
}

std::optional<std::string> loading_manager::StoredFilesNotice() const {
    const PrefsStore* prefs = GetEngine().Get<PrefsStore>();
    const bool prefs_aside = prefs != nullptr && !prefs->set_aside().empty();
    const bool map_aside = map_file_ && !map_file_->set_aside().empty();
    if (!prefs_aside && !map_aside) {
        return std::nullopt;
    }
    // One file is enough to decide: if either counts as lost the answer is "lost", even when the
    // other one was restored.
    const bool lost = (prefs_aside && prefs->origin() == PrefsOrigin::recovered) ||
                      (map_aside && map_file_->origin() == files::DurableOrigin::lost);
    return lost ? "lost" : "restored";
}

void loading_manager::ShowStoredFilesNotice() {
    const auto which = StoredFilesNotice();
    if (!which || !notice) {
        return;
    }
    // The answer doubles as the name of the child to show, "panel/lost" or "panel/restored", so
    // those objects must keep these names.
    if (SceneObject* text = notice->FindChild("panel/" + *which, true)) {
        text->SetActive(true);
    }
    notice->SetActive(true);
    Log("Lobby: the player is told that a damaged file was set aside (" + *which + ")", LogSeverity::warning);
    if (GetEngine().SceneName() != "lobby") {
        StartTask(HideNoticeAfter(kNoticeSecondsWithoutLobby));
    }
}

ResumableTask loading_manager::HideNoticeAfter(float seconds) {
    co_await WaitRealtime(seconds);
    HideNotice();
}

void loading_manager::PlaceNotice(Vec2 centre) {
    SceneObject* panel = notice ? notice->FindChild("panel", true) : nullptr;
    RectTransform* rect = panel != nullptr ? panel->GetRectTransform() : nullptr;
    if (rect == nullptr) {
        return;
    }
    // With both anchors and the pivot at one half, the anchored position is the offset from the
    // parent's middle to the panel's middle, which is what the caller passes.
    rect->anchor_min = rect->anchor_max = rect->pivot = {0.5f, 0.5f};
    rect->SetAnchoredPosition(centre);
}

bool loading_manager::NoticeShown() const {
    return notice && notice->ActiveSelf();
}

void loading_manager::HideNotice() {
    if (notice) {
        notice->SetActive(false);
    }
}

PrefsStore& loading_manager::Prefs() {
    if (PrefsStore* prefs = GetEngine().Get<PrefsStore>()) {
        return *prefs;
    }
    // Made once and then kept, so later calls read back what earlier ones stored and the message
    // is logged a single time.
    if (!own_prefs_) {
        Log("Preferences: no store was handed in; counters live in memory only");
        own_prefs_ = std::make_unique<PrefsStore>();
    }
    return *own_prefs_;
}

// Can still return null when the scene has no timer, so callers test the result.
main_timer* loading_manager::Timers() {
    if (!timers) {
        timers = GetEngine().FindObjectOfType<main_timer>(true);
    }
    return timers.get();
}

// ---- Player counters ----

void loading_manager::EnsureProfile() {
    if (!profile_loaded_) {
        LoadPlayerData();
    }
}

void loading_manager::LoadPlayerData() {
    // Set before the work, because RefreshMoney at the end calls the views. A view that changed a
    // counter from there would go through EnsureProfile and, with the flag still false, load the
    // profile a second time.
    profile_loaded_ = true;
    PrefsStore& prefs = Prefs();
    // Keys that are missing get their starting value; existing ones are left as they are. After
    // the first start the store therefore holds the complete set.
    for (const auto& k : kProfileKeys) {
        if (!prefs.Has(k.key)) {
            prefs.Set(k.key, k.fallback);
        }
    }
    PlayerData loaded;
    for (const auto& k : kProfileKeys) {
        loaded.*k.field = prefs.Get(k.key, k.fallback);
    }
    p_data = loaded;
    // The values have just come from the store, so they are applied to the audio without being
    // written back.
    SwitchMusic(p_data.music, false);
    SwitchSounds(p_data.sounds, false);
    RefreshMoney();
}

// Writes the whole table, not just what changed. Running it before the profile is loaded would put
// the initial p_data over the stored counters, which is why the counter changes call EnsureProfile
// first.
void loading_manager::SavePlayerData() {
    PrefsStore& prefs = Prefs();
    for (const auto& k : kProfileKeys) {
        prefs.Set(k.key, p_data.*k.field);
    }
}

bool loading_manager::SetMoney(int c) {
    EnsureProfile();
    if (c >= 0) {
        p_data.money += c;
        SavePlayerData();
    } else if (p_data.money < -static_cast<int64_t>(c)) {
        // With 30 coins, a change of -50 is refused and nothing is stored; with exactly 50 it goes
        // through and leaves 0. The price is negated in 64 bits because the lowest int has no
        // positive counterpart.
        return false;
    } else {
        p_data.money += c;
        // Spending is stored as well: a purchase must not come back after a crash.
        SavePlayerData();
    }
    RefreshMoney();
    return true;
}

// Adds i lives, or takes them when i is negative, and holds the total at kMaxLifes. Reaching the
// maximum resets the lives timer, since there is no next life to wait for. Below it, the timer is
// started only when snt is true, so a caller can change the count without disturbing a running
// wait.
void loading_manager::SetLife(int i, bool snt) {
    EnsureProfile();
    Log(std::to_string(i));
    p_data.lifes += i;
    if (p_data.lifes > kMaxLifes - 1) {
        p_data.lifes = kMaxLifes;
        if (main_timer* t = Timers()) {
            t->ResetLifeTimer();
        }
    } else if (snt) {
        Log("Start New Life Timer");
        if (main_timer* t = Timers()) {
            t->UseReward(TimerType::lifes);
        }
    }
    SavePlayerData();
    RefreshLifesVisual();
}

// count refers to a member of p_data, so the save inside RefreshBosterVisual already stores the
// new value. With 1 in stock, a change of -2 would give -1: the shop opens for that type, the
// stock stays at 1 and the caller gets false.
bool loading_manager::ChangeBooster(int32_t& count, BoosterType type, int c) {
    EnsureProfile();
    if (c < 0 && count + c < 0) {
        OpenBoosterShop(type);
        return false;
    }
    count += c;
    RefreshBosterVisual();
    return true;
}

bool loading_manager::ChangeHummers(int c) {
    return ChangeBooster(p_data.hammer_count, BoosterType::hammer, c);
}
bool loading_manager::ChangeUnstep(int c) {
    return ChangeBooster(p_data.unstep_count, BoosterType::unstep, c);
}
bool loading_manager::ChangeCookie(int c) {
    return ChangeBooster(p_data.black_cookie_count, BoosterType::cookie, c);
}
bool loading_manager::ChangeMix(int c) {
    return ChangeBooster(p_data.mix_field_count, BoosterType::max, c);
}

bool loading_manager::ChangeCounters(const std::function<bool(PlayerData&)>& change) {
    EnsureProfile();
    PlayerData changed = p_data;
    if (!change(changed)) {
        return false;
    }
    // The comparisons below use two local copies, before and changed, rather than p_data. A view
    // that alters the counters during its refresh therefore cannot affect which of the remaining
    // refreshes run.
    const PlayerData before = p_data;
    p_data = changed;
    SavePlayerData();
    // The views may change the counters again (the shop completes a purchase that waited for coins),
    // so they see the profile already stored.
    if (changed.money != before.money) {
        RefreshMoney();
    }
    if (changed.hammer_count != before.hammer_count || changed.unstep_count != before.unstep_count ||
        changed.black_cookie_count != before.black_cookie_count ||
        changed.mix_field_count != before.mix_field_count) {
        // This also saves again, and it writes p_data as it is by then, including whatever a view
        // changed in the meantime.
        RefreshBosterVisual();
    }
    if (changed.level_cups != before.level_cups || changed.level_teapots != before.level_teapots ||
        changed.level_cookies != before.level_cookies) {
        for (auto* view : GetEngine().FindObjectsOfType<counters_view>()) {
            view->RefreshLeveLBusters();
        }
    }
    if (changed.lifes != before.lifes) {
        RefreshLifesVisual();
    }
    return true;
}

void loading_manager::OpenBoosterShop(BoosterType type) {
    if (auto* shop = GetEngine().FindObjectOfType<booster_seller>(true)) {
        shop->TryBuyBooster(type);
    }
}

// Only 0 and 1 reach the audio; another value leaves the sound as it is but is still recorded in
// p_data. With save false the change stays in memory until the next save of the counters.
void loading_manager::SwitchMusic(int s, bool save) {
    if (s == 0 || s == 1) {
        ApplyAudioSwitch(true, s == 1);
    }
    p_data.music = s;
    if (save) {
        SavePlayerData();
    }
}

void loading_manager::SwitchSounds(int s, bool save) {
    if (s == 0 || s == 1) {
        ApplyAudioSwitch(false, s == 1);
    }
    p_data.sounds = s;
    if (save) {
        SavePlayerData();
    }
}

// Without an audio_manager nothing is switched, though the callers still record the setting.
void loading_manager::ApplyAudioSwitch(bool music, bool on) {
    if (auto* audio = GetEngine().FindObjectOfType<audio_manager>(true)) {
        if (music) {
            audio->OnOffMusic(on);
        } else {
            audio->OnOffSounds(on);
        }
    }
}

void loading_manager::RefreshMoney() {
    for (auto* view : GetEngine().FindObjectsOfType<counters_view>()) {
        view->RefreshMoney();
    }
}

void loading_manager::RefreshBosterVisual() {
    for (auto* view : GetEngine().FindObjectsOfType<counters_view>()) {
        view->RefreshBoosters();
    }
    // ChangeBooster relies on this save and has none of its own; without it, a booster change
    // would stay in memory until some other counter was stored.
    SavePlayerData();
}

void loading_manager::RefreshLifesVisual() {
    for (auto* view : GetEngine().FindObjectsOfType<counters_view>()) {
        view->RefreshLifesCount();
    }
}

void loading_manager::SetSession() {
    PrefsStore& prefs = Prefs();
    if (prefs.Has(kSessionKey)) {
        session = prefs.Get(kSessionKey);
        prefs.Set(kSessionKey, session + 1);
    } else {
        prefs.Set(kSessionKey, 1);
        session = 1;
    }
}

// ---- Map progress ----

std::filesystem::path loading_manager::SaveFilePath() const {
    if (const auto* dirs = GetEngine().Get<files::DataDirectories>(); dirs && !dirs->persistent.empty()) {
        return dirs->persistent / kSaveFileName;
    }
    // An empty path means there is no place to save, and LoadMapData tests for it.
    return {};
}

void loading_manager::LoadMapData() {
    const auto file = SaveFilePath();
    if (file.empty()) {
        // map_file_ stays empty on this path, so the player starts from a first-run map and
        // SaveMapData just logs and returns.
        map_data = FirstRunMap();
        return;
    }
    map_file_.emplace(file, static_cast<int32_t>(all_levels.levels.size()), GetEngine().Logger());
    map_data = map_file_->Load();
}

void loading_manager::SaveMapData() {
    if (!map_file_) {
        Log("Map progress: no data directory; progress is not saved");
        return;
    }
    std::string error;
    if (!map_file_->Save(map_data, &error)) {
        // The previous good file is still in place; the next save tries again.
        Log("Map progress: cannot save: " + error, LogSeverity::warning);
    }
}

MapData loading_manager::GetLevelMapData(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < map_data.datas.size()) {
        return map_data.datas[static_cast<size_t>(i)];
    }
    return MapData{};
}

// Replaces the record as a whole, so the caller must hand back a complete one, normally the copy
// from GetLevelMapData after raising its values. The write to disk happens inside
// AddNextLevelData, which saves whether or not a new level opens.
void loading_manager::SetMapData(const MapData& d, int index) {
    if (index < 0 || static_cast<size_t>(index) >= map_data.datas.size()) {
        Log("Map progress: level " + std::to_string(index) + " is not open; its result is not stored",
            LogSeverity::warning);
        return;
    }
    map_data.datas[static_cast<size_t>(index)] = d;
    AddNextLevelData(index);
}

void loading_manager::AddNextLevelData(int cl) {
    // Only a result for the last open level opens another. With 5 records, cl 4 appends one with
    // level_num 5, while cl 2 adds nothing and just saves. The sum is done in 64 bits so that the
    // largest int does not overflow.
    if (static_cast<int64_t>(map_data.datas.size()) == static_cast<int64_t>(cl) + 1) {
        MapData next;
        next.level_num = static_cast<int32_t>(map_data.datas.size());
        map_data.datas.push_back(next);
    }
    SaveMapData();
}

void loading_manager::GetMapCoin(const MapCoin& c) {
    // The coins are credited before the entry is erased, because c may refer to that very entry
    // and would no longer be valid afterwards.
    SetMoney(c.count);
    auto& coins = map_data.coins;
    // The coin the map hands over is normally an entry of the list itself; a copy matches by value.
    auto it = std::find_if(coins.begin(), coins.end(), [&](const MapCoin& m) { return &m == &c; });
    if (it == coins.end()) {
        it = std::find(coins.begin(), coins.end(), c);
    }
    if (it != coins.end()) {
        coins.erase(it);
    }
    SaveMapData();
}

// ---- Scene flow ----

void loading_manager::PlayOut(const ObjectRef& object) {
    if (object) {
        if (auto* a = object->GetComponent<Animation>()) {
            a->Play("out");
        }
    }
}

void loading_manager::PlayGame() {
    // Set first, because the intro's end or a login report may still arrive while the curtain
    // waits; both check this flag and then leave the buttons alone.
    lobby_end = true;
    HideNotice();
    PlayOut(avatar_root);
    PlayOut(play_button);
    PlayOut(facebook_button);
    std::string target = "map";
    PrefsStore& prefs = Prefs();
    // The first press on an installation skips the map and goes straight to level 0. The key is
    // stored at that moment, so later presses go to the map.
    if (!prefs.Has(kFirstSessionKey)) {
        prefs.Set(kFirstSessionKey, 1);
        prefs.Set(kLevelForLoadKey, 0);
        target = "game";
    }
    Log("Lobby: play, on to the " + target);
    // The curtain comes down at once: the press is answered while the next scene waits its turn.
    StartTask(LoadLevel(target, true));
}

void loading_manager::LoadLevelByName(std::string s, bool animate) {
    StartTask(LoadLevel(std::move(s), animate));
}

// The name is taken by value because the task resumes after the wait, when a string owned by the
// caller could be gone.
ResumableTask loading_manager::LoadLevel(std::string sn, bool animate) {
    if (animate && anim) {
        anim->Play("loading_open");
    }
    // Real seconds: a scene change asked for from a paused screen must still happen.
    co_await WaitRealtime(kLoadWaitSeconds);
    GetEngine().LoadScene(sn);
}

void loading_manager::OnSceneLoaded(std::string_view scene_name) {
    if (scene_name != "lobby") {
        // The loading object outlives the lobby; its notice belongs to the lobby alone.
        HideNotice();
        if (anim) {
            anim->Play("loading_close");
        }
    }
}

void loading_manager::AwakeAnimationEnd() {
    // If play was pressed or another scene is up by the time the intro ends, the buttons must not
    // come back.
    if (lobby_end || GetEngine().SceneName() != "lobby") {
        return;
    }
    if (buttons_root) {
        buttons_root->SetActive(true);
    }
}

const LevelSave& loading_manager::GetLevel(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < all_levels.levels.size()) {
        return all_levels.levels[static_cast<size_t>(i)];
    }
    // Only levels of the collection are ever offered; an empty board beats reading past its end.
    Log("Levels: level " + std::to_string(i) + " is not in the collection", LogSeverity::warning);
    // Static, so the returned reference stays valid after the call.
    static const LevelSave kNoLevel{};
    return kNoLevel;
}

// Only looks at the stock; GetLevelBooster does the spending. Types that are not start boosters
// are turned away before CounterFor, whose result is dereferenced directly, and they do not open
// the shop.
bool loading_manager::TryGetLevelBooster(BoosterType bt) {
    EnsureProfile();
    if (!IsStartBooster(bt)) {
        return false;
    }
    if (*CounterFor(p_data, bt) > 0) {
        return true;
    }
    OpenBoosterShop(bt);
    return false;
}

void loading_manager::GetLevelBooster(BoosterType bt) {
    EnsureProfile();
    if (!IsStartBooster(bt)) {
        return;
    }
    // Only a booster in stock is spent: the stock never goes below none.
    if (int32_t& stock = *CounterFor(p_data, bt); stock > 0) {
        // stock refers into p_data, so the save that follows writes the lowered count.
        --stock;
        SavePlayerData();
    }
}

void loading_manager::OptionsChanged(const PlayerOptions& options) {
    if (Animation* a = anim.get()) {
        a->speed = options.reduced_motion ? 2.0f : 1.0f;
    }
}

// ---- Social login ----

// The connect button and the avatar frame belong to the loading screen; once it has played them out
// (the player went on to the map) a login or logout elsewhere leaves them hidden.
bool loading_manager::LobbyButtonsShown() const {
    return !lobby_end && GetEngine().SceneName() == "lobby";
}

// The counterpart of FacebookConnected: each shows one of the two objects and hides the other, so
// the connect button and the avatar frame do not appear together.
void loading_manager::OnFacebookButton() {
    if (!LobbyButtonsShown()) {
        return;
    }
    if (facebook_button) {
        facebook_button->SetActive(true);
    }
    if (avatar_root) {
        avatar_root->SetActive(false);
    }
}

void loading_manager::FacebookConnected() {
    if (!LobbyButtonsShown()) {
        return;
    }
    if (facebook_button) {
        facebook_button->SetActive(false);
    }
    if (avatar_root) {
        avatar_root->SetActive(true);
    }
}

void loading_manager::GetAvatar(const std::string& sprite) {
    if (avatar_ico) {
        // Set even while the frame is hidden, so the picture is already there when
        // FacebookConnected shows it.
        avatar_ico->sprite = sprite;
    }
}

void loading_manager::ConnectFasebook() {
    if (auto* login = GetEngine().FindObjectOfType<social_login>(true)) {
        login->LoginToFB();
    }
}

WoodBoxRewars loading_manager::GetWoodBoxReward(SceneObject* g) {
    Random* random = GetEngine().Get<Random>();
    // With no random source the draw is always reward 0. The number serves both as the index into
    // the icon names and as the enum value returned, so the icon list must follow the order of
    // WoodBoxRewars. If the list is too short, the slot keeps its old picture and the reward is
    // still returned.
    const int r = random != nullptr ? random->Range(0, kWoodBoxRewardCount) : 0;
    if (SceneObject* slot = g != nullptr ? g->Parent() : nullptr) {
        if (auto* image = slot->GetComponent<UiImage>();
            image != nullptr && static_cast<size_t>(r) < wood_boxes_rewards_icos.size()) {
            image->sprite = wood_boxes_rewards_icos[static_cast<size_t>(r)];
            image->color = Color::White();
        }
    }
    if (auto* anim = g != nullptr ? g->GetComponent<Animation>() : nullptr) {
        anim->Play("open");
    }
    // The timer restarts even when g is null or the box has no slot image, since the reward has
    // been drawn either way.
    if (main_timer* t = Timers()) {
        t->UseReward(TimerType::wood_boxes);
    }
    return static_cast<WoodBoxRewars>(r);
}

} // namespace teatime
