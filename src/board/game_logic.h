#pragma once

// game_logic: the board of a level on the scene. Its `board_model` holds the cells, the elements, their
// moves, the turn and its timed sequences; game_logic turns the player's input into the model's commands
// and shows what the model does with scene objects: one cell view per cell, one element object per
// element, the effects, the sounds, and the level screen's goals and windows.

#include "audio/audio_type.h"
#include "board/board_model.h"
#include "board/board_records.h"
#include "board/bonus_effects.h"
#include "platform/random/random.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "platform/tasks/resumable_task.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace teatime {

class Camera;
class PrefsStore;
class audio_manager;
class board_reports;
class board_trace;
class element_visual;
class grid_element;
class swap_filter;

class game_logic : public Component, private board_model_events {
  public:
    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    // Every timed sequence of the board runs on the board's model and ends with the board it works on;
    // the object's own tasks would outlive a board replaced under them.
    TaskHandle StartTask(ResumableTask task) = delete;
    void Start() override;
    void Update() override;
    // A frame skipped: nothing moves, falls, shakes or waits for the player's input.
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;
    void SkipFrames(const FrameSteps& steps, uint64_t frames) override;
    void OnDestroy() override;

    // Setup.
    // A new board for the level `l` (30 steps when it gives none), replacing the board in play.
    LevelSave& ReadLevel(LevelSave& l);
    // Leaving the level takes the whole board away: every element and every cell view.
    void RemoveLevel();
    // Builds the board from the scene's `level_resource`; the level screen asks for it when it has no
    // level to give.
    void ReadLevelResource();
    // The board takes no turn until its start boosters are on it (none: it does not wait).
    void AwaitStartBoosters(const LevelBoosters& boosters);
    // The start boosters the one-shot keys the map wrote ask for, keys left as they are.
    LevelBoosters PendingLevelBoosters() const;
    // The player's start boosters, from the one-shot keys the map wrote; each key is used up.
    void CheckForLevelBoosters();
    // Puts the start boosters on the board, which then takes turns.
    void PlaceLevelBoosters(const LevelBoosters& boosters);
    // Which start boosters the one-shot keys in `prefs` ask for.
    static LevelBoosters LevelBoostersIn(const PrefsStore& prefs);
    void FastCollapse() { model_.SetFastCollapse(); }

    // The level in play.
    bool HasLevel() const { return max_x_ > 0; }
    const LevelSave& Level() const { return level_; }
    int32_t Width() const { return max_x_; }
    int32_t Height() const { return max_y_; }
    // The size of a cell in world units.
    float CellSize() const { return cells_offcet_; }
    // Every picture (sprite name) the scene's settings give the board to paint its elements and cells.
    std::vector<std::string> Pictures() const;

    // The turn state, and its name for the logs and the trace.
    TurnState State() const { return model_.State(); }
    std::string_view StateName() const { return TurnStateName(model_.State()); }
    void SetState(TurnState state) { model_.SetState(state); }
    const board_model& Model() const { return model_; }

    // Commands: what the player's input, the boosters, the tutorial's filter and the editor ask of the
    // board (see board_model). Each one is refused (false) unless the board waits for it.
    bool Swap(GridPos a, GridPos b);
    bool FreeSwap(GridPos a, GridPos b);
    bool RemoveAt(GridPos at) { return !IsTutorial() && model_.RemoveAt(at); }
    bool BlackCookieAt(GridPos at) { return !IsTutorial() && model_.BlackCookieAt(at); }
    bool ColourBombAt(GridPos at) { return !IsTutorial() && model_.ColourBombAt(at); }
    bool Mix() { return model_.Mix(); }
    void MixField() { Mix(); }
    bool EditCell(GridPos at, CellType type, int32_t element) { return model_.EditCell(at, type, element); }
    // Puts a bonus in a cell at once, and clears a cell as a hit does (the editor's and the tests' tools).
    void GenerateBonusElements(Bonuse bon, bool animate, bool scaleup) { model_.PlaceBonus(bon, animate, scaleup); }
    void DestroyElement(const FieldCell& cell) { model_.DestroyElement(GridPos{cell.x, cell.y}); }
    const LineGroups& CheckDoubles(bool remove) { return model_.CheckDoubles(remove); }

    // Turn and input.
    // A paused board holds every move and every timed sequence until the pause ends.
    void SetPause(bool p) { pause_ = p; }
    bool Paused() const { return pause_; }
    // While a tutorial runs, its filter decides which cells and which swap the player may take, and the
    // boosters' commands are refused; null ends it.
    void SetSwapFilter(swap_filter* filter);
    bool IsTutorial() const { return static_cast<bool>(swap_filter_); }
    // Whether the player's next swap costs a step (false: the free swap booster is armed).
    bool GetUseStep() const { return use_step_; }
    void SetUseStep(bool use_step) { use_step_ = use_step; }
    // The bar's boosters on the board. The hammer and the black cookie are armed by the board waiting
    // for their target ("wait_remove_boster", "wait_black_coockie") instead of a swap, which the
    // pointer's next press on a cell gives; the free swap is armed by the next swap being free. Each
    // arming is refused unless the board waits for a turn; each cancel puts back only its own arming.
    bool RemoveOneElement();
    void CancelRemoveOneElement();
    bool BlackCookieActivate();
    void CancelBlackCoockieBooster();
    bool ChangeElementsWithoutStep();
    void CancelChangeElementsWithoutStep();
    // The target of an armed hammer or black cookie under a screen point; an invalid target (nothing
    // there, a hole, a box or cookie cell, a fruit, for the black cookie anything without a colour)
    // leaves the booster armed.
    bool RemoveBoster(Vec2 screen_pos);
    bool BlackCookieBoster(Vec2 screen_pos);
    // The press on the view of a cell (none: a press beside the board).
    void SelectItem(SceneObject* collider_object);
    // A press on the cell at `at`, from the pointer or the keyboard's cursor: while the board waits for a
    // swap it picks the cell, or swaps the picked neighbour with it; while a hammer or a black cookie is
    // armed it is their target. False when the board took nothing (paused, busy, refused).
    bool PressCell(GridPos at);
    // The picked cell is let go, with its mark.
    void DropPick();
    // Whether a press could pick the cell's sweet now, the tutorial's filter asked.
    bool CanPick(GridPos at) const;
    // The cell picked as the first of a swap, if any.
    std::optional<GridPos> Selected() const;
    // Seconds the board has waited for a swap since the last hint.
    float SecondsSinceHint() const { return hint_timer_; }
    // How long the board waits for a swap before it shows a hint.
    void SetHintTime(float seconds) { hint_time_ = seconds; }

    // The end of the level (see board_model).
    void CheckCombo() { model_.CheckCombo(); }
    int32_t ComboCount() const { return model_.ComboCount(); }
    void LevelEnd() { model_.LevelEnd(); }
    bool LevelWon() const { return model_.LevelWon(); }
    bool BoostersSpawned() const { return model_.BoostersSpawned(); }
    void LevelLose() { model_.LevelLose(); }
    bool LevelLost() const { return model_.LevelLost(); }
    void LevelLoseEnd() { model_.LevelLoseEnd(); }
    void CancelLevelLose() { model_.CancelLevelLose(); }
    int32_t CheckPossibleTurns(bool show);

    // The world position of the view of cell (x, y): the board is centred on the world origin.
    Vec2 CellPosition(int32_t x, int32_t y) const;
    const FieldCell& Cell(int32_t x, int32_t y) const { return model_.Cell(GridPos{x, y}); }
    const BoardCells& Cells() const { return model_.Cells(); }
    // The view of the cell at `at`, or null.
    grid_element* CellView(GridPos at) const;
    // The element's object and its movement, or null for an element without one; the object stands where
    // the element's steps have brought it.
    SceneObject* ElementObject(const FieldElement& e) const;
    element_visual* ElementView(const FieldElement& e) const;

  private:
    // The element's view and object as they are, with the steps the view may still owe: for what does
    // not look at where the object stands.
    element_visual* View(const FieldElement& e) const;
    SceneObject* ViewObject(const FieldElement& e) const;
    // board_model_events: the model's changes shown on the scene.
    void ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) override;
    void ElementRemoved(const FieldElement& element) override;
    void ElementStepped(const FieldElement& element, GridPos direction) override;
    void ElementLanded(const FieldElement& element, GridPos at) override;
    void Sound(AudioType sound) override;
    void Goal(GoalType goal, int32_t count, GridPos at) override;
    void Effect(ClearEffect effect, GridPos at) override;
    void BonusFired(int32_t kind, GridPos centre, std::optional<GridPos> partner) override;
    void CellBecame(GridPos at, CellType type) override;
    void ElementKilled(const FieldElement& element) override;
    void ElementRepainted(const FieldElement& element) override;
    void Bolt(int32_t lightning, GridPos from, GridPos to) override;
    void BoltsGone(int32_t lightning) override;
    void LightningSound(bool on) override;
    void TurnSound(int32_t combo) override;
    void ElementSlid(const FieldElement& element, GridPos towards) override;
    void SwapEnded(bool stayed) override;
    void BlotSpread(GridPos at) override;
    void CellEdited(GridPos at, CellType type) override;
    void Firework(GridPos at) override;
    void StepUsed() override;
    void BoosterActed(LevelBooster kind) override;
    void Award(int32_t award) override;
    int32_t StepsLeft() const override;
    void StepTakenOff() override;
    void WinSettled() override;
    void LoseSettled() override;

    void Bind();
    Random& Rng();
    // Advances the model's clock once a frame; started with each board, it ends with the board.
    ResumableTask BoardClock();
    void PaintObjToType(grid_element& o, CellType t);
    void InitElement(SceneObject& o, int32_t t);
    void InitCustomElement(SceneObject& o, int32_t t);
    // Paints the element's object as a bonus of kind `t` carrying colour `et`.
    void InitBonusElement(SceneObject& o, int32_t t, int32_t et);
    SceneObject* MakeEffectObject(const TemplateRef& tmpl, Vec2 at, float rotation);
    void SetSprite(SceneObject& o, const std::vector<std::string>& pictures, int32_t index);
    bool DevelopmentEnvironment() const;
    const FieldCell* CellUnderPointer(Vec2 screen_point);
    void PCInput();
    void MobileInput();
    void PCInputBoster();
    void MobileInputBoster();
    void Cheat();
    void HintTimer();
    void HilightPosibleMoves(const std::vector<PossibleMove>& pms);
    void HideSelector();
    bool SelectCell(grid_element& ge);
    // The view's own motion (game_logic_effects.cpp): nothing the board's rules or timing see.
    void MakeEffectPiece(EffectPiece piece, GridPos at, float rotation, float scale);
    void StartShake(float swing_in_cells);
    void ShakeCamera();
    // Sweets that ended a move last frame and did not go on falling squash as they land.
    void SquashLandings();
    // The hint: the move's sweets wiggle in a golden halo until the player acts.
    void ShowHint(const PossibleMove& move);
    void EndHint();
    bool PlayerActed() const;

    // Scene content: templates and pictures (sprite names).
    float cells_offcet_ = 5.0f;
    float hint_time_ = 10.0f;
    TemplateRef grid_elem_;
    ObjectRef grid_root_;
    TemplateRef element_template_;
    std::vector<std::string> element_textures_;
    std::vector<std::string> custom_icos_;
    std::vector<std::string> linear_bonuses_textures_;
    std::vector<std::string> bomb_bonuses_textures_;
    std::string jely_bomb_texture_;
    std::string linear_vertical_lines_;
    std::string linear_horizontal_lines_;
    std::vector<std::string> cells_icos_; // ice, cookie, wood box, wood box over ice, blot
    // A level to play when no level screen hands one over: a level JSON resource ("levels/first").
    std::string level_resource_;
    // A line bonus's beam, the wide beam of a line with a bomb, a bomb's blast, a colour bomb's charge and the
    // flash of two colour bombs.
    TemplateRef line_effect_, big_line_effect_, bomb_effect_, charge_effect_, flash_effect_;
    TemplateRef destroy_effect_, lighting_effect_, wood_effect_, ice_effect_, cookie_effect_, cartoon_box_effect_,
        cake_box_effect_, blot_effect_, fireworcks_;

    // Found on the scene.
    Handle<Camera> cam_;
    // The sound player, kept alive from the lobby; none in a silent world.
    Handle<audio_manager> aud_;
    ObjectRef selector_;
    Handle<board_reports> main_gui_;
    board_trace* trace_ = nullptr; // the watcher of board events, when one is provided

    // The level and its views.
    LevelSave level_;
    int32_t max_x_ = 0;
    int32_t max_y_ = 0;
    Grid2D<Handle<grid_element>> field_;
    LevelSave own_level_; // the record of a level read from `level_resource`

    // Input.
    bool use_step_ = true;
    Handle<swap_filter> swap_filter_;
    float hint_timer_ = 0.0f;
    Handle<grid_element> turn_first_grid_element_;

    bool pause_ = false;
    board_model model_{*this, [this](std::string_view line) { Log(line); }};
    // The element objects of this board, by element id from `first_view_id_` on.
    std::vector<Handle<element_visual>> views_;
    uint32_t first_view_id_ = 0;
    bool timing_read_ = false; // the element template's move timing has been handed to the model
    bool bound_ = false;
    std::optional<Random> own_random_; // when the game provides no shared random source
    // The screen's shake: seconds left of it, its first swing in world units, and where the camera rests.
    // Without a window its frames are skipped up to the one that ends it (the camera then stands where
    // the last frame skipped put it).
    static bool OpeningPlays(const Camera& camera);
    void PlaceShakenCamera(Camera& camera) const;
    uint64_t ShakeIdleFrames(float delta, uint64_t limit) const;
    void SkipShake(float delta, uint64_t frames);
    float shake_left_ = 0.0f;
    float shake_swing_ = 0.0f;
    Vec2 camera_rest_;
    // Sweets that ended a move in the last frame: their id and cell (kept, not reallocated, between frames).
    std::vector<std::pair<uint32_t, GridPos>> landed_;
    // The sweets of the hint on show, by id and cell, and the picture of their halo.
    std::vector<std::pair<uint32_t, GridPos>> hinted_;
    std::string hint_glow_;
    // What the player had armed and picked when the hint came: a change of either is the player acting.
    bool hint_use_step_ = true;
    bool hint_selection_ = false;
    // The bolts of each colour bomb's lightning on the scene.
    std::vector<std::pair<int32_t, ObjectRef>> bolts_;
    // The lifetime of the board in play: made anew whenever the board is taken away, and held by the board's
    // clock.
    std::shared_ptr<char> board_life_ = std::make_shared<char>(0);
};

} // namespace teatime
