#pragma once

// map_main: the controller of the "map" scene. At creation it lays the map out for the level
// collection (the background repeated as far up as the levels go, a node on the path for every
// level, the coins lying on the path), shows each node as the player's progress has it, sends the
// avatar to the highest open level, keeps the lives panel and shows the shop's coin panel. Taps on nodes
// and coins are handled only while it waits for input; it hosts the level window with its start
// boosters and the buy buttons of the in-level boosters.
//
// Its scene object carries the map's interface: the children "level_info" (the level window) and
// "main" (the lives panel and the shop button) are bound by path.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_type.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/dialogue_stage.h"
#include "map/map_gestures.h"
#include "map/map_layout.h"
#include "map/map_rules.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "platform/tasks/resumable_task.h"
#include "progress/counters_view.h"
#include "progress/timer.h"
#include "shop/shop_links.h"

namespace teatime {

class Animation;
class PrefsStore;
class Camera;
class SceneObject;
class UiText;
class audio_manager;
class character_dialoges;
class loading_manager;
class localizator;
class main_timer;
class map_camera;
class map_character;
class map_unit;
class shop;

class map_main : public Component, public counters_view, public shop_screen, public dialogue_stage {
  public:
    // Seconds the map waits after the lives window closed before it takes taps again.
    static constexpr float kInputWait = 0.2f;
    // Seconds an opened wood box shows its reward before its window closes.
    static constexpr float kBoxShownSeconds = 0.8f;

    std::vector<map_unit*> map_units; // refreshed by each lookup; not kept across frames
    // A dialogue stands between the lives panel and the buttons along the lower edge.
    Rect DialogueStage() const override;
    Handle<Camera> cam;
    std::string state = "wait";
    int32_t level_for_load = 0;
    int32_t last_level = 0;
    Handle<audio_manager> aud;

    // The level window, under "level_info".
    ObjectRef level_select_window;
    ObjectRef level_select_boosters_root;
    ObjectRef level_booster_cup_root;
    ObjectRef level_booster_cup_checkmark;
    Handle<UiText> level_booster_cup_count;
    ObjectRef level_booster_teapot_root;
    ObjectRef level_booster_teapot_checkmark;
    Handle<UiText> level_booster_teapot_count;
    ObjectRef level_booster_cookie_root;
    ObjectRef level_booster_cookie_checkmark;
    Handle<UiText> level_booster_cookie_count;
    ObjectRef stars_root;
    ObjectRef zero_star;
    ObjectRef one_star;
    ObjectRef two_star;
    ObjectRef three_star;
    ObjectRef is_hard_level;
    ObjectRef number_root;
    TemplateRef number;               // one digit of the window's number: a ui_image
    std::vector<std::string> numbers; // digit pictures 0 to 9
    float number_step = 76;           // canvas pixels between the window's digits

    // The in-level boosters' counts beside their buy buttons, under "level_info": hammer, free
    // swap, black cookie, mix.
    std::array<Handle<UiText>, 4> buy_booster_counts;

    ObjectRef main_window;
    ObjectRef lifes_panel;
    Handle<UiText> lifes_timer_text;
    Handle<UiText> lifes_count_text;
    int32_t lifes_timer_all_loc_index = 2;

    Handle<loading_manager> load_man;
    Handle<shop> shop_scr;
    Handle<map_character> map_char;
    Handle<main_timer> timers;
    Timer lifes_timer;
    TemplateRef map_coin_template;
    TemplateRef map_coin_effect; // the coin that flies to the balance when one is picked up
    Handle<localizator> loc;
    ObjectRef map_collider; // what was under the pointer when it went down

    // How the map is laid out: where its pieces go, the background copy and the node template.
    ObjectRef map_root;
    TemplateRef map_tile;
    TemplateRef map_unit_template;
    std::vector<Vec2> path_points; // node spots on one background copy, in its picture's units
    Vec2 picture_size{1080, 3840};
    Vec2 tile_size{10.8f, 38.4f};
    float top_margin = 4;       // world units of lawn above the highest node
    int32_t map_coin_value = 10; // coins a three-star coin is worth
    float tap_slop = 28;        // canvas pixels a press may move and still be a tap

    // The map's events. Which dialogue shows when a level is reached or in which run (each row once),
    // and the levels (indices) at which the special offer shows, once each.
    std::vector<MapDialoges> dialoges;
    std::vector<int32_t> offer_levels{14, 29, 50};
    Handle<character_dialoges> dialog_man;
    ObjectRef wood_box_reward_window;
    ObjectRef inventory_root;
    Handle<UiText> hammer_count_text;
    Handle<UiText> unstep_count_text;
    Handle<UiText> cookie_count_text;
    Handle<UiText> mix_count_text;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Creation.
    void LoadMap();
    void LoadMapCoins();
    // How many nodes the map has: one for each level of the collection.
    int NodeCount() const;
    const MapLayout& Layout() const { return layout_; }

    // Taps.
    // A tap on what `col` is (a level node, a coin), from the pointer or the keyboard's cursor; only
    // while the map waits for input.
    void TapOn(SceneObject* col);
    void GetCoin(SceneObject* col);
    void OpenLevel(SceneObject* col);
    SceneObject* GetLastLevelCollider();

    // The lives panel and the balance.
    void RefreshLifesCount() override;
    void RefreshLifesTimer();
    void SetFullLifes();
    void RefreshBoosters() override;
    ResumableTask WaitForInputState();
    // The lives panel's button and a tap without lives: the shop's lives window.
    void OpenLifesShop();
    // The shop button: the coin shop.
    void OpenShop();
    // The settings button: the settings window, only while the map waits for input; its close
    // (from any state) lets the map take input again.
    void OpenSettings();
    void CloseSettings();
    // What the shop tells the map when its windows close.
    void LifesShopClosed() override;
    void ShopClosed() override;

    // The level window.
    void OpenLevelInfo(int num, int stars, int score);
    void CloseLevelInfo();
    void TryGetLevelBooster(int i);
    void TryAddBooster(int i);
    void ClearBoosters();
    void CheckLevelBoosters();
    void LoadLevel();
    void RefreshLeveLBusters() override;
    bool BoosterTicked(int i) const { return choice_.Ticked(i); }

    // The avatar stands at its node: the map takes input and runs its events.
    void MapCharacterAnimationEnd();
    // In order: the special offer once at its levels, the wood box reward once its timer has run out,
    // else the highest open level's window.
    void TestForEvents() override;
    bool TestForOffers(int l);

    // A dialogue for the open level `li` without stars, or for this run, while the map is built.
    void TestForDialoges(int li);
    // The dialogue is over: 0.1 seconds later the next dialogue due on this visit shows (a run's after an
    // episode's closer), else the map takes input again (and runs its events, if the avatar arrived
    // meanwhile).
    void DialogEnd(const std::string& s);
    ResumableTask WaitForFrame(std::string s);

    // The wood box reward: a window of boxes; the first box picked gives one reward.
    bool TestWoodBoxReward();
    void OpenWoodBoxReward();
    void CloseWoodBoxReward();
    void GetWoodBoxReward(SceneObject* g);
    ResumableTask CloseWoodBoxRewardSoon();

    // The inventory window: the in-level boosters the player owns.
    void OpenInventory();
    void CloseInventory();

  private:
    // Shows the first dialogue due for the open level `li` or this run, not shown before; the map goes
    // back to `back_to` when it ends.
    bool ShowDueDialogue(int li, const std::string& back_to);
    PrefsStore* Prefs() const;
    loading_manager* Manager();
    void Sound(AudioType t);
    void BindChildren();
    void HandleTaps();
    void ShowTick(int i);
    void ClearNumber();
    Vec2 ToCanvas(Vec2 screen) const;
    std::vector<map_unit*>& Units();

    // Only the pieces of the map near the view are switched on, so a long map costs a frame what a
    // screenful of it does.
    void ShowNearView();

    MapLayout layout_;
    std::vector<ObjectRef> pieces_; // background copies and nodes, bottom to top
    std::vector<float> piece_heights_; // the half height of each piece, world units
    float shown_low_ = 1;
    float shown_high_ = 0;
    StartBoosterChoice choice_;
    PressTracker press_;
    int shown_lifes_ = -1;
    // The avatar stands at its level; a dialogue shown while it walked holds the events until it ends.
    bool arrived_ = false;
    // The open level the dialogue showing now was chosen for.
    int dialog_level_ = -1;
    // A box of the open wood box window has been picked.
    bool box_picked_ = false;
    int64_t shown_seconds_ = -1;
};

} // namespace teatime
