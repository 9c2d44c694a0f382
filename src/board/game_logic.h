#pragma once

// game_logic: the board of a level on the scene. Its `board_model` holds the cells, the elements, their
// moves and the turn state; game_logic turns the player's input into swaps, runs the timed sequences of a
// turn, and shows what the model does with scene objects: one cell view per cell, one element object per
// element, the effects. Each frame does the work of the current state.

#include "audio/audio_type.h"
#include "board/board_model.h"
#include "board/board_records.h"
#include "board/cell_clearing.h"
#include "board/line_search.h"
#include "board/possible_moves.h"
#include "platform/random/random.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "platform/tasks/resumable_task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace teatime {

class Camera;
class PrefsStore;
class audio_manager;
class board_reports;
class board_trace;
class element_visual;
class grid_element;

class game_logic : public Component, private board_model_events {
  public:
    // The level and its board.
    LevelSave level;
    int32_t max_x = 0;
    int32_t max_y = 0;
    Grid2D<Handle<grid_element>> field;
    float cells_offcet = 5.0f;

    // Board state and turn.
    bool use_step = true;
    bool is_tutorial = false;
    float hint_time = 10.0f;
    float hint_timer = 0.0f;
    int32_t tutorial_cur_step = -1;
    int32_t combo_count = 0;
    bool level_end = false;
    bool level_lose = false;
    bool bosters_spawned = false;
    Handle<grid_element> turn_first_grid_element;
    Handle<grid_element> turn_second_grid_element;

    // Found on the scene.
    Handle<Camera> cam;
    // The sound player, kept alive from the lobby; none in a silent world.
    Handle<audio_manager> aud;
    ObjectRef selector;
    Handle<board_reports> main_gui;

    // Scene content: templates and pictures (sprite names).
    TemplateRef grid_elem;
    ObjectRef grid_root;
    TemplateRef element_template;
    std::vector<std::string> element_textures;
    std::vector<std::string> custom_icos;
    std::vector<std::string> linear_bonuses_textures;
    std::vector<std::string> bomb_bonuses_textures;
    std::string jely_bomb_texture;
    std::string linear_vertical_lines;
    std::string linear_horizontal_lines;
    std::vector<std::string> cells_icos; // ice, cookie, wood box, wood box over ice, blot
    // A level to play when no level screen hands one over: a level JSON resource ("levels/first").
    std::string level_resource;
    TemplateRef destroy_effect, line_effect, big_line_effect, bomb_effect, lighting_effect, wood_effect,
        ice_effect, cookie_effect, cartoon_box_effect, cake_box_effect, blot_effect, tutorial_fog, fireworcks;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    // Every timed sequence of the board runs on the board's model (StartSequence) and ends with the board
    // it works on; the object's own tasks would outlive a board replaced under them.
    TaskHandle StartTask(ResumableTask task) = delete;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Setup.
    LevelSave& ReadLevel(LevelSave& l);
    void GenerateLevel(const LevelSave& ls);
    void PaintObjToType(grid_element& o, CellType t);
    void GenerateElement(FieldCell& cell, bool animate, bool scaleup, int32_t t);
    void InitElement(SceneObject& o, int32_t t);
    void InitCustomElement(SceneObject& o, int32_t t);
    int32_t GenElementType();
    void ClearLevelFormDoubles();
    // The player's start boosters, from the one-shot keys the map wrote; each key is used up.
    void CheckForLevelBoosters();
    void PlaceLevelBoosters(const LevelBoosters& boosters);
    // Which start boosters the one-shot keys in `prefs` ask for.
    static LevelBoosters LevelBoostersIn(const PrefsStore& prefs);
    std::optional<GridPos> GetPosForLevelBooster();
    void RemoveLevel();
    // Builds the board from `level_resource`; the level screen asks for it when it has no level to give.
    void ReadLevelResource();
    void FastCollapse() { model_.SetFastCollapse(); }

    // The turn state, and its name for the logs and the trace.
    TurnState State() const { return model_.State(); }
    std::string_view StateName() const { return TurnStateName(model_.State()); }
    void SetState(TurnState state) { model_.SetState(state); }
    const board_model& Model() const { return model_; }

    // Commands: what the player's input, the boosters, the tutorial's filter and the editor ask of the
    // board. Each one is refused (false) unless the board waits for it and its cells allow it.
    // The player's swap of two neighbouring cells: one step when it makes a line, undone when it makes none.
    bool Swap(GridPos a, GridPos b);
    // A swap that stays whether or not it makes a line and costs no step.
    bool FreeSwap(GridPos a, GridPos b);
    // The hammer's blow: clears one cell as a blast would, then the board settles. Only an element that
    // can be swapped and is no fruit can be hit.
    bool RemoveAt(GridPos at);
    // The black cookie's blow: a colour bomb goes off against the cell's element, as if swapped with it,
    // so a plain colour is cleared and a striped piece or a bomb turns its colour into its kind. Only an
    // element of a colour (plain or such a bonus) in a cell that can be swapped can be hit.
    bool BlackCookieAt(GridPos at);
    // A colour bomb in the place of the cell's element (the debug key).
    bool ColourBombAt(GridPos at);
    // The mix: regrows the plain elements.
    bool Mix();
    // The editor: the cell becomes `type` and holds a new element of `element` (0 for none, a colour at
    // random where the level deals one).
    bool EditCell(GridPos at, CellType type, int32_t element);

    // Turn and input.
    // A paused board holds every move and every timed sequence until the pause ends.
    void SetPause(bool p) { pause_ = p; }
    bool Paused() const { return pause_; }
    bool IsTutorial() const { return is_tutorial; }
    bool GetUseStep() const { return use_step; }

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
    void PCInputBoster();
    void MobileInputBoster();
    void PCInput();
    void MobileInput();
    void SelectItem(SceneObject* collider_object);
    ResumableTask ElementChangeAnimation(GridPos fe, GridPos se, bool check);
    void Cheat();

    // Lines and clearing.
    const LineGroups& CheckDoubles(bool r);
    void RemoveDoubles(const LineGroups& c);
    void DestroyElement(FieldCell& cell) { model_.DestroyElement(GridPos{cell.x, cell.y}); }
    void TestBlotCapture();

    // Bonuses.
    void GenerateBonusElements(Bonuse bon, bool animate, bool scaleup) { model_.PlaceBonus(bon, animate, scaleup); }
    // Paints the element's object as a bonus of kind `t` carrying colour `et`.
    void InitBonusElement(SceneObject& o, int32_t t, int32_t et);

    // Gravity and refill.
    void ColapseElements();
    void FillReady();

    // What the later stages of a turn decide: a combo wave, the level won or lost, a possible move.
    // The level end lives in level_end.cpp.
    void CheckCombo();
    ResumableTask CreateFireworcks();
    void LevelEnd();
    void EndStepsToBosters();
    ResumableTask SpawnBosters(int32_t c);
    ResumableTask RemoveBonus();
    void LevelLose();
    void LevelLoseEnd();
    ResumableTask WaitForLose();
    void CancelLevelLose();
    int32_t CheckPossibleTurns(bool show);
    void HilightPosibleMoves(const std::vector<PossibleMove>& pms);
    void HintTimer();
    void RenewField();
    void MixField() { Mix(); }
    void TutorialInputSelector(SceneObject* collider_object);
    void ClearTutorialFog();
    void TutorialStep();

    // The world position of the view of cell (x, y): the board is centred on the world origin.
    Vec2 CellPosition(int32_t x, int32_t y) const;
    FieldCell& Cell(int32_t x, int32_t y) { return model_.Cell(GridPos{x, y}); }
    const BoardCells& Cells() const { return model_.Cells(); }
    // The element's object and its movement, or null for an element without one.
    SceneObject* ElementObject(const FieldElement& e) const;
    element_visual* ElementView(const FieldElement& e) const;

  private:
    // board_model_events: the model's changes shown on the scene.
    void ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) override;
    void ElementRemoved(const FieldElement& element) override;
    void ElementStepped(const FieldElement& element, GridPos direction) override;
    void ElementLanded(const FieldElement& element, GridPos at) override;
    void Sound(AudioType sound) override;
    void Goal(GoalType goal, int32_t count, GridPos at) override;
    void Effect(ClearEffect effect, GridPos at) override;
    void Effect(BonusEffect effect, GridPos at, float rotation) override;
    void CellBecame(GridPos at, CellType type) override;
    void ElementKilled(const FieldElement& element) override;
    void ElementRepainted(const FieldElement& element) override;
    void Bolt(int32_t lightning, GridPos from, GridPos to) override;
    void BoltsGone(int32_t lightning) override;
    void LightningSound(bool on) override;

    void PlaySound(AudioType sound) { model_.PlaySound(sound); }

    void Bind();
    Random& Rng();
    // Starts a timed sequence on the model's clock: it is never resumed once another level has been read
    // in or the level has been taken away, and it stands still while the board is paused.
    void StartSequence(ResumableTask sequence);
    // Advances the model's clock once a frame; started with each board, it ends with the board.
    ResumableTask BoardClock();
    SceneObject* MakeEffectObject(const TemplateRef& tmpl, Vec2 at, float rotation);
    // Takes the element out of its cell (and out of the cell it is leaving) and disposes of its object at
    // once.
    void DisposeElement(FieldCell& cell);
    void PlayTurnSound(int32_t combo);
    void SetSprite(SceneObject& o, const std::vector<std::string>& pictures, int32_t index);
    bool DevelopmentEnvironment() const;
    FieldCell* CellUnderPointer(Vec2 screen_point);
    bool CanSwap(GridPos a, GridPos b) const;
    void BeginSwap(GridPos a, GridPos b);

    ResumableTask RenewTask();

    bool pause_ = false;
    LevelSave own_level_; // the record of a level read from `level_resource`
    board_model model_{*this, [this](std::string_view line) { Log(line); }};
    // The element objects of this board, by element id from `first_view_id_` on.
    std::vector<Handle<element_visual>> views_;
    uint32_t first_view_id_ = 0;
    bool timing_read_ = false; // the element template's move timing has been handed to the model
    bool bound_ = false;
    std::optional<Random> own_random_; // when the game provides no shared random source
    line_search search_;
    LineGroups groups_;
    std::vector<Bonuse> planned_;
    Grid2D<uint8_t> cleared_;
    std::vector<FieldCell*> blots_;
    std::vector<PossibleMove> possible_moves_;
    // The lifetime of the board in play: made anew whenever the board is taken away, and held by the board's
    // clock.
    std::shared_ptr<char> board_life_ = std::make_shared<char>(0);
    // The bolts of each colour bomb's lightning on the scene.
    std::vector<std::pair<int32_t, ObjectRef>> bolts_;
    int32_t renews_in_row_ = 0;    // reshuffles in a row that found no move
    board_trace* trace_ = nullptr; // the watcher of board events, when one is provided
};

} // namespace teatime
