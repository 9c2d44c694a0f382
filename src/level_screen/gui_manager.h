#pragma once

// gui_manager: the controller of the level screen. It starts the level, keeps the goal panel, the score
// and the steps, sends the flying goal icons, decides the win and the loss, and owns the award banner,
// the win, lose and pause windows and the booster bar (hammer, free swap, black cookie, mix; the rules in
// booster_bar).
//
// The board reports through SetGoal (goal events and score), SetStep (a completed swap) and MinusStep
// (a remaining step turned into a bonus), and calls back WinAnimationEnded and LevelLoseEnd once it has
// settled after a win or a loss.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_type.h"
#include "board/board_records.h"
#include "board/board_reports.h"
#include "board/level_records.h"
#include "dialogs/dialog_tables.h"
#include "level_screen/booster_bar.h"
#include "level_screen/level_layout.h"
#include "level_screen/level_screen_links.h"
#include "level_screen/level_to_play.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "platform/tasks/resumable_task.h"
#include "progress/counters_view.h"
#include "progress/map_records.h"
#include "services/ad_sdks.h"
#include "services/billing.h"

namespace teatime {

class Animation;
class Camera;
class RectTransform;
class SpriteRenderer;
class UiText;
class ads;
class audio_manager;
class character_dialoges;
class game_logic;
class loading_manager;
class localizator;

class gui_manager : public board_reports,
                    public counters_view,
                    public ads_result_receiver,
                    private booster_bar_events {
  public:
    static constexpr int32_t kStepsPrice = 20;
    static constexpr int32_t kStepsForMoney = 5;
    static constexpr int32_t kStepsForVideo = 2;
    static constexpr const char* kStepsVideoState = "steps";
    static constexpr float kFirstStarWait = 1.5f;
    static constexpr float kNextStarWait = 0.5f;
    static constexpr int32_t kLivesForLeaving = teatime::kLivesForLeaving;
    static constexpr int32_t kLevelCompleteAward = 100;
    // The bar's button of a booster, as a path from the level screen's interface ("game/down/...").
    static std::string BoosterButtonPath(LevelBooster b);

    // One goal kind on the panel: its panel, its count text, its checkmark and the picture icons fly to.
    struct GoalSlot {
        ObjectRef panel;
        Handle<UiText> count;
        ObjectRef checkmark;
        ObjectRef ico;
    };

    // Found at creation.
    Handle<game_logic> gameplay_manager;
    Handle<audio_manager> aud;
    Handle<localizator> loc;
    Handle<Camera> cam;
    ObjectRef main_camera;
    Handle<loading_manager> load_man;
    Handle<ads> ads_man;
    Handle<billing> bill;
    // The character dialogue window, kept from the lobby.
    Handle<character_dialoges> character;

    int32_t cur_level = 0;
    // The record of this level in the map progress, raised on a win and saved by the next-level button.
    MapData* level_map_data = nullptr;
    int32_t level_goal_type = static_cast<int32_t>(GoalType::score);
    int32_t goal_score_count = 0;
    int32_t goal_ice_count = 0;
    int32_t goal_cherys_count = 0;
    int32_t goal_apples_count = 0;
    // pink, violet, red, orange, cyan, blue: the colour code minus 1.
    std::array<int32_t, 6> goal_elements_count{};
    int32_t score = 0;
    int32_t one_star_score = 0;
    int32_t two_star_score = 0;
    int32_t three_star_score = 0;
    int32_t steps = 0;
    // "wait" until the level starts, then "game"; "dialog" while a character dialogue is open.
    std::string state = "wait";

    // Scene settings.
    TemplateRef goal_animation_obj;
    // Words of the award banner: combos of 3, 4 and 5, then the level complete.
    std::vector<int32_t> award_text_locs;
    // The backdrop behind the board; it is sized to cover the view once the camera is fitted.
    Handle<SpriteRenderer> background;
    // Canvas pixels between the centres of neighbouring goal panels of one row.
    float goal_spacing = 150.0f;
    // Which level opens with which dialogue; a level has at most one row (the first is shown, and a
    // second is reported when the scene loads).
    std::vector<LevelDialoges> level_dialoges;

    // Bound at creation, by child path.
    ObjectRef game_gui;
    ObjectRef pause_menu;
    ObjectRef lose_life_window;
    Handle<RectTransform> goals_anim_rect;
    ObjectRef win_window;
    Handle<UiText> win_score_count;
    ObjectRef win_one_star;
    ObjectRef win_two_star;
    ObjectRef win_three_star;
    ObjectRef lose_window;
    ObjectRef lose_steps_for_video_button;
    ObjectRef goals_root;
    ObjectRef goals_fruits;
    GoalSlot goal_cherry;
    GoalSlot goal_apple;
    ObjectRef goal_score;
    Handle<UiText> goal_score_text;
    ObjectRef goals_elements;
    std::array<GoalSlot, 6> goal_colours;
    GoalSlot goal_ice;
    Handle<UiText> score_text;
    Handle<UiText> staps_text;
    ObjectRef award_root;
    Handle<Animation> award_anim;
    Handle<UiText> award_text;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    // A window that changes size lays the level out again at once.
    void Update() override;
    // The window went to the background or was minimised: a level in play (or one that starts while
    // the window is away) waits under its pause window, without a sound. When the window is back that
    // pause closes again; a pause the player opened stays open.
    void OnFocusChanged(bool focused) override;

    // Level start.
    ResumableTask StartLevel();
    void InitGoals(const LevelSave& ls);
    void SetHardLevel(bool h);
    // The level's opening is over: the level's dialogue opens when it has one; then (at once, or when the
    // dialogue ends) the tutorial starts, or the start boosters are placed when there is none.
    void CameraAnimationEnd();
    // Starts the level's tutorial, once per level: true when it has one and it has started now.
    bool CheckTutorial();
    // The level's dialogue, when the table has one for it: the board waits under the window until
    // DialogEnd. True when a dialogue opened.
    bool CheckDialog();
    // The dialogue is over: the board goes on from state `s`, and the level's opening continues.
    void DialogEnd(const std::string& s);

    // Goals, score and steps.
    void SetGoal(GoalType t, int32_t count, SceneObject* trs) override;
    void SetGoal(GoalType t, int32_t count, Vec2 world_position);
    void StartGoalAnimation(GoalType t, int32_t count, Vec2 world_position);
    // The counter an icon of kind `t` flies to; null when the panel has none.
    SceneObject* GetGoalTrs(GoalType t) const;
    void GetGoal(GoalType t, int32_t count);
    void AddLevelScore(int32_t c);
    void SetStep() override;
    void MinusStep() override;
    int32_t GetSteps() const override { return steps; }

    // The booster bar's buttons. A press arms the booster (or disarms it when armed); the mix acts at
    // once. With none in stock the shop's purchase window opens and the level waits under it. Refused
    // while a tutorial runs, while the board is busy and once the level is decided.
    void ActivateRemoveElement();
    void ActivateChangeWithotStep();
    void ActivateBlackCookie();
    void ActivateMixField();
    void PressBooster(LevelBooster b);
    bool BoosterArmed(LevelBooster b) const { return bar_.Armed(b); }
    // The count the bar shows for `b`: the player's stock, or a handed-over level's own.
    int32_t BoosterCount(LevelBooster b) const { return InStock(b); }
    // The board reports a booster that acted: it is paid for now.
    void BoosterUsed(LevelBooster kind) override;

    // Windows.
    void SetAward(int32_t c) override;
    void LevelWin();
    void WinAnimationEnded() override;
    ResumableTask OpenWinWindowWhenIconsLand();
    void OpenWinWindow();
    // Stores the won level's record in the map progress and saves it.
    void RecordWin();
    // The star count of a won level with `score`.
    int32_t StarsFor(int32_t level_score) const;
    ResumableTask StarsAnimation(int32_t sc);
    void NextLevelButton();
    void LevelLose();
    // The board has settled on a lost level and a second has passed: the lose window opens, unless a goal
    // icon still in flight wins the level, and only once the pause menu is closed.
    void LevelLoseEnd() override;
    void ShowADSButton(bool b);
    void GetStepsForMoney();
    void GetStepsForADS();
    void ADSResult(const AdsStateResult& r) override;
    void CancelLose();
    void LeaveLevelButton();
    void Pause(bool p);
    // The pause window's settings button.
    void OpenSettings();
    // The shop holds the level while one of its windows is open over it (true), and lets it go when the
    // last one closes (false). The board stays held while the pause menu is open either way.
    void SetPause(bool p);
    void GoHome();
    void LoseLifeGoHome();
    void LoseLifeCancel();
    void ShopClosed();
    void EndLevel();
    void GetPlayerDataTexts();

    // The player has left the level (the map is on its way): nothing more happens in it.
    bool LevelLeft() const;
    // The level record of this attempt, as the board was built from it.
    const LevelSave& PlayedLevel() const { return level_; }
    // The forced moves of this level's tutorial; none for a level without one.
    const std::vector<TutorialMoves>& PlayedTutorial() const { return tutorial_; }
    // The level's place in the collection; -1 for a level from elsewhere.
    int32_t CollectionIndex() const { return collection_index_; }
    // Where the board and the interface stand in the window now (empty before the level is read).
    const LevelLayout& Layout() const { return layout_; }

    // counters_view: the booster bar's counts after the player's counters change. Only redraws: the
    // board is let go by whoever held it.
    void RefreshBoosters() override;

  private:
    // One button of the booster bar: the button (tinted while armed) and its count.
    struct BoosterButton {
        ObjectRef button;
        Handle<UiText> count;
    };

    // booster_bar_events.
    bool TakesBoosters() const override;
    int32_t InStock(LevelBooster b) const override;
    void TakeFromStock(LevelBooster b) override;
    void OfferPurchase(LevelBooster b) override;
    bool ArmOnBoard(LevelBooster b) override;
    void DisarmOnBoard(LevelBooster b) override;
    bool MixBoard() override;
    void ShowArmed(LevelBooster b, bool armed) override;
    void ShowHelp(std::optional<LevelBooster> b) override;
    void SendArmed(LevelBooster b) override;

    game_logic* Board() const { return gameplay_manager.get(); }
    // The board is held while a window of the level or of the shop is over it.
    void HoldBoard() const;
    void Play(AudioType sound) const;
    coin_panel* Coins() const;
    void BindGoalSlot(GoalSlot& slot, SceneObject* panel, const std::string& inner);
    void ShowCount(const GoalSlot& slot, int32_t count) const;
    // Spaces the shown panels of a row evenly about its centre, so that two goals do not sit apart.
    void LayOutRow(const std::vector<const GoalSlot*>& row) const;
    void FitBackground() const;
    // Fits the camera to the board and places the goal panel, the booster bar, the banner and the help
    // for the window's size, and masks the board's pieces to the board.
    void LayOut();
    // The score bar's star meter: its fill follows the score up to the three-star score, and each of
    // its three marks, standing at its star's score, turns gold once the score has reached it.
    void PlaceStarMarks();
    // The card that opens a level: its number and its goal, shown until the board has come in.
    void ShowStartCard(const LevelSave& level, int32_t number);
    void HideStartCard();
    void ShowStarMeter();
    void Tick(const GoalSlot& slot) const;
    // Plays "pause_out" on the window (its clip hides it); hides it at once when it has no such clip.
    void CloseWindow(const ObjectRef& window) const;
    void SwitchPause(bool p, bool with_sound);
    void PauseWhileAway();
    void GoToMap(bool show_advert);
    ResumableTask LoseWhenIconsLand();
    void OpenLoseWindow();
    void OpenWaitingLoseWindow();
    // What follows the opening camera move, once any dialogue is over: the start boosters.
    void AfterOpening();
    std::string LevelEvent(const char* code) const;

    ObjectRef start_card_;
    Handle<RectTransform> meter_fill_;
    std::array<ObjectRef, 3> meter_marks_;
    LevelLayout layout_;
    ScreenSize laid_out_for_;
    bool window_away_ = false;
    bool paused_for_focus_ = false;
    LevelSave level_;
    std::vector<TutorialMoves> tutorial_;
    bool tutorial_started_ = false;
    // The level was handed over (LevelToPlay) rather than taken from the collection.
    bool given_level_ = false;
    int32_t collection_index_ = -1;
    LevelBoosters given_boosters_;
    // The record of a level that has none in the map progress (no loading_manager in the scene).
    MapData own_map_data_;

    booster_bar bar_{*this};
    // By LevelBooster: the buttons, and the words of the help panel (scene setting "booster_help_locs").
    std::array<BoosterButton, 4> booster_buttons_;
    std::vector<int32_t> booster_help_locs_;
    ObjectRef boosters_help_;
    Handle<UiText> boosters_help_text_;
    // A handed-over level's own boosters (the simulator's, a recording's).
    BoosterCounts given_stock_{};
    // A shop window is open over the level.
    bool held_by_shop_ = false;
    // The lose window waits for the pause menu to close, or for the goal icons in flight to land.
    bool lose_waiting_ = false;
    bool lose_after_icons_ = false;
};

} // namespace teatime
