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
#include <string_view>
#include <vector>

#include "audio/audio_type.h"
#include "board/board_records.h"
#include "board/board_reports.h"
#include "board/level_records.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/dialogue_stage.h"
#include "level_screen/booster_bar.h"
#include "level_screen/level_goals.h"
#include "level_screen/level_layout.h"
#include "level_screen/level_outcome.h"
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

// What the level screen is doing. Input reaches the board only in `game`; every window's open and close
// operations test and set it.
enum class ScreenState : uint8_t {
    // Until the level has started.
    wait,
    game,
    // A character dialogue is open over the level.
    dialog,
    pause,
    // The pause menu's "leave the level" window (it costs a life).
    lose_life,
    lose,
    win,
    // The level is being left: every button is dead, so a double tap cannot cost two lives.
    leaving,
};

// "wait", "game", "dialog", "pause", "lose_life", "lose", "win", "leaving".
const char* ScreenStateName(ScreenState s);
std::optional<ScreenState> ScreenStateNamed(std::string_view name);

class gui_manager : public board_reports,
                    public counters_view,
                    public dialogue_stage,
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

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    // A window that changes size lays the level out again at once.
    void Update() override;
    // A frame skipped while the screen stays the size the level was laid out for.
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;
    // The window went to the background or was minimised: a level in play (or one that starts while
    // the window is away) waits under its pause window, without a sound. When the window is back that
    // pause closes again; a pause the player opened stays open.
    void OnFocusChanged(bool focused) override;

    // ---- How the level stands ----
    ScreenState State() const { return state_; }
    // The goal, what is left of it, the score and the stars it earns.
    const level_goals& Goals() const { return goals_; }
    int32_t GetSteps() const override { return steps_; }
    // The level is over for the player once its win or lose window is up.
    bool ResultWindowOpen() const { return state_ == ScreenState::win || state_ == ScreenState::lose; }
    // The lose window's frame while it is up (the shop's coin panel hangs on its top edge), else null.
    const SceneObject* LoseWindowFrame() const;
    // The player has left the level (the map is on its way): nothing more happens in it.
    bool LevelLeft() const { return state_ == ScreenState::leaving; }
    // The result window is up, or the level is being left.
    bool LevelOver() const { return ResultWindowOpen() || LevelLeft(); }
    // Nothing more happens without the player: the board waits for a turn, the level is still on, and no
    // goal icon is on its way to the panel.
    bool AtRest() const;
    // The result, score, steps and stars as the panel has them (stars only for a win); a level the player
    // left is "running".
    LevelOutcome Outcome() const;
    // The level record of this attempt, as the board was built from it.
    const LevelSave& PlayedLevel() const { return level_; }
    // The forced moves of this level's tutorial; none for a level without one.
    const std::vector<TutorialMoves>& PlayedTutorial() const { return tutorial_; }
    // The level's place in the collection; -1 for a level from elsewhere.
    int32_t CollectionIndex() const { return collection_index_; }
    // The level's record in the map progress (its best stars and score) as read at the start and raised
    // by a win, or the level's own record when it is no part of the progress (a handed-over level, no
    // progress in the scene).
    const MapData& ProgressRecord() const { return record_; }
    // The dialogue the level at `collection_index` opens with, if any.
    std::optional<int32_t> DialogOf(int32_t collection_index) const;
    // Where the board and the interface stand in the window now (empty before the level is read).
    const LevelLayout& Layout() const { return layout_; }
    // A dialogue stands over the board's room, clear of the goal panel and the booster bar.
    Rect DialogueStage() const override;
    // Whether `part` belongs to the goal panel or the booster bar, which the layout places.
    bool IsPanelOrBar(const SceneObject& part) const;

    // ---- The level's opening ----
    // The opening camera move is over: the level's dialogue opens when it has one; then (at once, or when
    // the dialogue ends) the tutorial starts, or the start boosters are placed when there is none.
    void CameraAnimationEnd();
    // The dialogue is over: the board goes on from state `s` (a ScreenStateName), and the level's opening
    // continues.
    void DialogEnd(const std::string& s);

    // ---- Goals, score and steps (board_reports) ----
    void SetGoal(GoalType t, int32_t count, SceneObject* trs) override;
    // A goal event at a point of the world: an icon flies from there to its counter when the level asks
    // for it; points that do not fly count at once.
    void SetGoal(GoalType t, int32_t count, Vec2 world_position);
    // An icon of kind `t` landed on its counter: the goal counts down, and a met goal wins the level.
    void GetGoal(GoalType t, int32_t count);
    // Points that count at once.
    void AddLevelScore(int32_t c);
    // A completed swap: one step less; the last one loses the level.
    void SetStep() override;
    // A remaining step turned into a bonus after a win.
    void MinusStep() override;
    void SetAward(int32_t c) override;

    // ---- The booster bar ----
    // A press arms the booster (or disarms it when armed); the mix acts at once. With none in stock the
    // shop's purchase window opens and the level waits under it. Refused while a tutorial runs, while
    // the board is busy and once the level is decided.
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
    // counters_view: the booster bar's counts after the player's counters change. Only redraws: the
    // board is let go by whoever held it.
    void RefreshBoosters() override;

    // ---- Win and loss ----
    // The goal is met: the board finishes its cascades and plays the level end.
    void LevelWin();
    void WinAnimationEnded() override;
    void NextLevelButton();
    // The win and lose windows' Retry: the level again, for what starting it costs. Giving up a lost
    // level takes its life first; the new start needs a life left, or the lives window opens instead and
    // nothing is taken.
    void RetryButton();
    // The steps ran out: the board settles first.
    void LevelLose();
    // The board has settled on a lost level and a second has passed: the lose window opens, unless a goal
    // icon still in flight wins the level, and only once the pause menu is closed.
    void LevelLoseEnd() override;
    void GetStepsForMoney();
    void GetStepsForADS();
    void ADSResult(const AdsStateResult& r) override;
    void LeaveLevelButton();

    // ---- Pause and the shop over the level ----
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

  private:
    // One goal kind on the panel: its panel, its count text, its checkmark and the picture icons fly to.
    struct GoalSlot {
        ObjectRef panel;
        Handle<UiText> count;
        ObjectRef checkmark;
        ObjectRef ico;
    };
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

    game_logic* Board() const { return gameplay_manager_.get(); }
    // The board is held while a window of the level or of the shop is over it.
    void HoldBoard() const;
    void Play(AudioType sound) const;
    coin_panel* Coins() const;
    bool IconsInFlight() const;

    // Level start.
    ResumableTask StartLevel();
    void InitGoals(const LevelSave& ls);
    void SetHardLevel(bool h);
    // Starts the level's tutorial, once per level: true when it has one and it has started now.
    bool CheckTutorial();
    // The level's dialogue, when the table has one for it: the board waits under the window until
    // DialogEnd. True when a dialogue opened.
    bool CheckDialog();
    // What follows the opening camera move, once any dialogue is over: the start boosters.
    void AfterOpening();

    // The goal panel.
    void BindGoalSlot(GoalSlot& slot, SceneObject* panel, const std::string& inner);
    const GoalSlot* SlotOf(GoalType t) const;
    void ShowCount(const GoalSlot& slot, int32_t count) const;
    void Tick(const GoalSlot& slot) const;
    // Spaces the shown panels of a row evenly about its centre, so that two goals do not sit apart.
    void LayOutRow(const std::vector<const GoalSlot*>& row) const;
    void StartGoalAnimation(GoalType t, int32_t count, Vec2 world_position);
    // The counter an icon of kind `t` flies to; null when the panel has none.
    SceneObject* GetGoalTrs(GoalType t) const;
    void ShowScore();
    void ShowSteps();
    // The score bar's star meter: its fill follows the score up to the three-star score, and each of
    // its three marks, standing at its star's score, turns gold once the score has reached it.
    void PlaceStarMarks();
    void ShowStarMeter();
    // The card that opens a level: its number and its goal, shown until the board has come in.
    void ShowStartCard(const LevelSave& level, int32_t number);
    void HideStartCard();

    // Layout.
    void FitBackground() const;
    // Fits the camera to the board and places the goal panel, the booster bar, the banner and the help
    // for the window's size, and masks the board's pieces to the board.
    void LayOut();
    // The window changed size, or the damaged-file notice came or went, since the last layout.
    bool LayoutOutdated() const;
    void LogLayout(ScreenSize screen) const;
    bool NoticeShown() const;

    // Windows.
    ResumableTask OpenWinWindowWhenIconsLand();
    void OpenWinWindow();
    // Stores the won level's record in the map progress and saves it.
    void RecordWin();
    ResumableTask StarsAnimation(int32_t sc);
    ResumableTask LoseWhenIconsLand();
    void OpenLoseWindow();
    void OpenWaitingLoseWindow();
    void ShowADSButton(bool b);
    void CancelLose();
    // Plays "pause_out" on the window (its clip hides it); hides it at once when it has no such clip.
    void CloseWindow(const ObjectRef& window) const;
    void SwitchPause(bool p, bool with_sound);
    void PauseWhileAway();
    void GoToMap(bool show_advert);
    void GetPlayerDataTexts();
    std::string LevelEvent(const char* code) const;

    // Found at start.
    Handle<game_logic> gameplay_manager_;
    Handle<audio_manager> aud_;
    Handle<localizator> loc_;
    Handle<Camera> cam_;
    ObjectRef main_camera_;
    Handle<loading_manager> load_man_;
    Handle<ads> ads_man_;
    Handle<billing> bill_;
    // The character dialogue window, kept from the lobby.
    Handle<character_dialoges> character_;

    // Scene settings.
    TemplateRef goal_animation_obj_;
    // Words of the award banner: combos of 3, 4 and 5, then the level complete.
    std::vector<int32_t> award_text_locs_;
    // The backdrop behind the board; it is sized to cover the view once the camera is fitted.
    Handle<SpriteRenderer> background_;
    // Canvas pixels between the centres of neighbouring goal panels of one row.
    float goal_spacing_ = 150.0f;
    // Which level opens with which dialogue; a level has at most one row (the first is shown, and a
    // second is reported when the scene loads).
    std::vector<LevelDialoges> level_dialoges_;

    // What the map coin a first three-star win lays on the path is worth: the map's own `map_coin_value`.
    int32_t map_coin_value_ = 10;
    // Bound at creation, by child path.
    ObjectRef game_gui_;
    ObjectRef pause_menu_;
    ObjectRef lose_life_window_;
    Handle<RectTransform> goals_anim_rect_;
    ObjectRef win_window_;
    Handle<UiText> win_score_count_;
    ObjectRef win_one_star_;
    ObjectRef win_two_star_;
    ObjectRef win_three_star_;
    ObjectRef win_coins_;
    Handle<UiText> win_coins_count_;
    ObjectRef win_retry_;
    ObjectRef lose_window_;
    ObjectRef lose_steps_for_video_button_;
    ObjectRef lose_retry_;
    ObjectRef goals_root_;
    ObjectRef goals_fruits_;
    GoalSlot goal_cherry_;
    GoalSlot goal_apple_;
    ObjectRef goal_score_;
    Handle<UiText> goal_score_text_;
    ObjectRef goals_elements_;
    std::array<GoalSlot, 6> goal_colours_;
    GoalSlot goal_ice_;
    Handle<UiText> score_text_;
    Handle<UiText> staps_text_;
    ObjectRef award_root_;
    Handle<Animation> award_anim_;
    Handle<UiText> award_text_;
    ObjectRef start_card_;
    Handle<RectTransform> meter_fill_;
    std::array<ObjectRef, 3> meter_marks_;

    // The level.
    ScreenState state_ = ScreenState::wait;
    // The "LevelForLoad" index the level was started with.
    int32_t cur_level_ = 0;
    LevelSave level_;
    std::vector<TutorialMoves> tutorial_;
    bool tutorial_started_ = false;
    // The level was handed over (LevelToPlay) rather than taken from the collection.
    bool given_level_ = false;
    int32_t collection_index_ = -1;
    LevelBoosters given_boosters_;
    level_goals goals_;
    int32_t steps_ = 0;
    // This level's record: a copy of the map progress's, read again when the win window opens, raised by
    // the win and stored back at once (the progress may have moved its records meanwhile); a level that
    // has no place in the progress keeps its own.
    MapData record_;

    // Layout and the window.
    LevelLayout layout_;
    ScreenSize laid_out_for_;
    bool watch_notice_ = false;
    bool laid_out_with_notice_ = false;
    bool window_away_ = false;
    bool paused_for_focus_ = false;

    // The bar.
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
