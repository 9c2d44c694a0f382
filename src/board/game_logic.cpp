#include "board/game_logic.h"

#include "audio/audio_manager.h"
#include "board/board_reports.h"
#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/element_visual.h"
#include "board/grid_element.h"
#include "board/level_json.h"
#include "board/swap_filter.h"
#include "board/lighting.h"
#include "options/player_options.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/settings_reader.h"
#include "platform/settings/settings.h"

#include <algorithm>
#include <string>

namespace teatime {

void game_logic::ReadSettings(SettingsReader& s) {
    s.Get("cells_offcet", cells_offcet_);
    s.Get("hint_time", hint_time_);
    s.Get("hint_glow", hint_glow_);
    s.Require("grid_elem", grid_elem_);
    s.Get("grid_root", grid_root_);
    s.Require("element_template", element_template_);
    s.Get("element_textures", element_textures_);
    s.Get("custom_icos", custom_icos_);
    s.Get("linear_bonuses_textures", linear_bonuses_textures_);
    s.Get("bomb_bonuses_textures", bomb_bonuses_textures_);
    s.Get("jely_bomb_texture", jely_bomb_texture_);
    s.Get("linear_vertical_lines", linear_vertical_lines_);
    s.Get("linear_horizontal_lines", linear_horizontal_lines_);
    s.Get("cells_icos", cells_icos_);
    s.Get("destroy_effect", destroy_effect_);
    s.Get("line_effect", line_effect_);
    s.Get("big_line_effect", big_line_effect_);
    s.Get("bomb_effect", bomb_effect_);
    s.Get("charge_effect", charge_effect_);
    s.Get("flash_effect", flash_effect_);
    s.Get("lighting_effect", lighting_effect_);
    s.Get("wood_effect", wood_effect_);
    s.Get("ice_effect", ice_effect_);
    s.Get("cookie_effect", cookie_effect_);
    s.Get("cartoon_box_effect", cartoon_box_effect_);
    s.Get("cake_box_effect", cake_box_effect_);
    s.Get("blot_effect", blot_effect_);
    s.Get("fireworcks", fireworcks_);
    s.Get("level_resource", level_resource_);
    if (cells_offcet_ <= 0.0f) {
        s.Fail("cells_offcet", "must be greater than 0");
    }
}

void game_logic::Awake() {
    RegisterOperation("FastCollapse", [this] { FastCollapse(); });
}

void game_logic::Start() {
    Bind();
    // Beside a level screen the board waits for the level it hands over: building one of its own first
    // would spend draws of the random source that a replay of the level does not make.
    if (!level_resource_.empty() && max_x_ == 0 && !main_gui_) {
        ReadLevelResource();
    }
}

void game_logic::OnDestroy() {
    // The sequences' last acts (their bolts going, the lightning's sound ending) use the scene, which is
    // still whole now.
    model_.StopSequences();
}

void game_logic::ReadLevelResource() {
    const files::ResourceLoader* loader = GetEngine().Get<files::ResourceLoader>();
    const std::optional<std::string> text =
        loader != nullptr ? loader->LoadText(level_resource_) : std::nullopt;
    if (!text) {
        Log("game_logic: level " + level_resource_ + " not found", LogSeverity::warning);
        return;
    }
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text, nullptr, false);
    std::string error;
    if (json.is_discarded() || !LevelFromJson(json, own_level_, error)) {
        Log("game_logic: level " + level_resource_ +
            " cannot be read: " + (error.empty() ? "not JSON" : error));
        return;
    }
    ReadLevel(own_level_);
}

// The scene's camera, selection marker and level screen; looked up once, when the board first needs them.
void game_logic::Bind() {
    if (bound_) {
        return;
    }
    bound_ = true;
    Engine& engine = GetEngine();
    if (SceneObject* camera = engine.FindWithTag("MainCamera")) {
        cam_ = Handle<Camera>(camera->GetComponent<Camera>());
    }
    if (!cam_) {
        cam_ = Handle<Camera>(engine.MainCamera());
    }
    selector_ = ObjectRef(engine.FindWithTag("select", true));
    if (selector_) {
        selector_->SetActive(false);
    }
    main_gui_ = Handle<board_reports>(engine.FindObjectOfType<board_reports>());
    aud_ = Handle<audio_manager>(engine.FindObjectOfType<audio_manager>(true));
    trace_ = engine.Get<board_trace>();
    model_.SetTrace(trace_);
    // The run may ask for the hint sooner or later than the scene does (a test watching for it).
    if (const Settings* run = engine.Get<Settings>()) {
        std::optional<std::int64_t> seconds;
        if (run->Number("hint-seconds", 1, 600, seconds, nullptr) && seconds) {
            hint_time_ = static_cast<float>(*seconds);
        }
    }
}

// The board's clock goes on in the engine's tasks step, where its sequences have always been resumed.
ResumableTask game_logic::BoardClock() {
    // When frames are skipped, the clock lets pass the frames in which its sequences sleep, and counts
    // them; a paused clock stands still.
    struct Skip final : FrameSkipper {
        explicit Skip(game_logic& logic) : board(logic) {}
        uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override {
            return board.pause_ ? limit : board.model_.ClockIdleFrames(steps.delta, limit);
        }
        void SkipFrames(const FrameSteps& steps, uint64_t frames) override {
            if (!board.pause_) {
                board.model_.SkipClock(steps.delta, frames);
            }
        }
        game_logic& board;
    };
    Skip skip(*this);
    for (;;) {
        co_await NextFrame(skip);
        if (!pause_) {
            model_.AdvanceClock(GetEngine().DeltaTime());
        }
    }
}

Random& game_logic::Rng() {
    if (Random* shared = GetEngine().Get<Random>()) {
        return *shared;
    }
    if (!own_random_) {
        own_random_.emplace(0);
    }
    return *own_random_;
}

bool game_logic::DevelopmentEnvironment() const {
    const Device* device = GetEngine().Get<Device>();
    return device != nullptr && device->development_environment();
}

Vec2 game_logic::CellPosition(int32_t x, int32_t y) const {
    const float c = cells_offcet_;
    return Vec2{(static_cast<float>(x) + 0.5f) * c - c * static_cast<float>(max_x_) / 2.0f,
                (static_cast<float>(y) + 0.5f) * c - c * static_cast<float>(max_y_) / 2.0f};
}

std::vector<std::string> game_logic::Pictures() const {
    std::vector<std::string> pictures = element_textures_;
    for (const auto* list : {&custom_icos_, &linear_bonuses_textures_, &bomb_bonuses_textures_, &cells_icos_}) {
        pictures.insert(pictures.end(), list->begin(), list->end());
    }
    pictures.insert(pictures.end(), {jely_bomb_texture_, linear_vertical_lines_, linear_horizontal_lines_});
    return pictures;
}

grid_element* game_logic::CellView(GridPos at) const {
    return field_.contains(at.x, at.y) ? field_.at(at.x, at.y).get() : nullptr;
}

element_visual* game_logic::View(const FieldElement& e) const {
    if (e.id < first_view_id_ || e.id - first_view_id_ >= views_.size()) {
        return nullptr;
    }
    return views_[e.id - first_view_id_].get();
}

element_visual* game_logic::ElementView(const FieldElement& e) const {
    element_visual* visual = View(e);
    if (visual != nullptr) {
        visual->CatchUp();
    }
    return visual;
}

SceneObject* game_logic::ViewObject(const FieldElement& e) const {
    element_visual* visual = View(e);
    return visual != nullptr ? &visual->Object() : nullptr;
}

SceneObject* game_logic::ElementObject(const FieldElement& e) const {
    element_visual* visual = ElementView(e);
    return visual != nullptr ? &visual->Object() : nullptr;
}

std::optional<GridPos> game_logic::Selected() const {
    if (const grid_element* first = turn_first_grid_element_.get()) {
        return GridPos{first->x, first->y};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Setup

LevelSave& game_logic::ReadLevel(LevelSave& l) {
    Bind();
    // A second level replaces the first; the old views refer to cells about to go.
    if (max_x_ > 0) {
        RemoveLevel();
    }
    if (l.steps == 0) {
        l.steps = 30;
    }
    hint_timer_ = 0.0f;
    level_ = l;
    max_x_ = l.field.width;
    max_y_ = l.field.height;
    model_.Reset(l, Rng());
    views_.clear();
    first_view_id_ = model_.NextElementId();
    field_ = Grid2D<Handle<grid_element>>(max_x_, max_y_);
    GetEngine().StartTask(Object(), board_life_, BoardClock());
    Engine& engine = GetEngine();
    for (int32_t y = 0; y < max_y_; ++y) {
        for (int32_t x = 0; x < max_x_; ++x) {
            SceneObject* view = engine.Instantiate(grid_elem_, CellPosition(x, y), grid_root_.get());
            if (view == nullptr) {
                Log("game_logic: the cell template could not be made", LogSeverity::error);
                continue;
            }
            grid_element* ge = view->GetComponent<grid_element>();
            if (ge == nullptr) {
                ge = &view->AddComponent<grid_element>();
            }
            ge->x = x;
            ge->y = y;
            field_.at(x, y) = Handle<grid_element>(ge);
            PaintObjToType(*ge, l.field.at(x, y));
        }
    }
    model_.DealLevel(level_);
    return l;
}

void game_logic::RemoveLevel() {
    board_life_ = std::make_shared<char>(0);
    model_.StopSequences();
    model_.SetState(TurnState::wait);
    turn_first_grid_element_.reset();
    landed_.clear();
    hinted_.clear();
    Engine& engine = GetEngine();
    for (int32_t x = 0; x < max_x_; ++x) {
        for (int32_t y = 0; y < max_y_; ++y) {
            if (model_.Cell(GridPos{x, y}).element) {
                model_.RemoveElement(GridPos{x, y});
            }
            if (grid_element* view = field_.at(x, y).get()) {
                engine.Destroy(&view->Object());
            }
        }
    }
}

void game_logic::PaintObjToType(grid_element& o, CellType t) {
    o.ShowCellType(t, cells_icos_);
}

namespace {
constexpr const char* kCupKey = "GameLevelCup";
constexpr const char* kTeapotKey = "GameLevelTeapot";
constexpr const char* kCookieKey = "GameLevelCookie";
} // namespace

LevelBoosters game_logic::LevelBoostersIn(const PrefsStore& prefs) {
    return {prefs.Has(kCupKey), prefs.Has(kTeapotKey), prefs.Has(kCookieKey)};
}

void game_logic::CheckForLevelBoosters() {
    PrefsStore* prefs = GetEngine().Get<PrefsStore>();
    if (prefs == nullptr) {
        return;
    }
    const LevelBoosters boosters = LevelBoostersIn(*prefs);
    for (const char* key : {kCupKey, kTeapotKey, kCookieKey}) {
        prefs->Delete(key);
    }
    PlaceLevelBoosters(boosters);
}

void game_logic::AwaitStartBoosters(const LevelBoosters& boosters) {
    if (boosters != LevelBoosters{}) {
        model_.HoldTurns();
    }
}

LevelBoosters game_logic::PendingLevelBoosters() const {
    const PrefsStore* prefs = GetEngine().Get<PrefsStore>();
    return prefs != nullptr ? LevelBoostersIn(*prefs) : LevelBoosters{};
}

void game_logic::PlaceLevelBoosters(const LevelBoosters& boosters) {
    model_.PlaceStartBoosters(boosters);
    model_.ReleaseTurns();
}

// ---------------------------------------------------------------------------------------------------
// The per-frame step, input and the swap

void game_logic::Update() {
    model_.BeginFrame();
    if (!hinted_.empty() && PlayerActed()) {
        EndHint();
    }
    if (!pause_) {
        // The booster target input comes with the in-level boosters; these states wait for it.
        if (model_.State() == TurnState::wait_turn) {
            // The tutorial's hand shows the move to make; the hint would point elsewhere.
            if (!swap_filter_) {
                HintTimer();
            }
            // A press that began on a button, a window or any other interface over the board is not the
            // board's, whatever lies under it while it is held (the camera may be moving the board).
            if (!GetEngine().PressBeganOverUi()) {
                PCInput();
                MobileInput();
            }
            Cheat();
        } else {
            hint_timer_ = 0.0f;
            if ((model_.State() == TurnState::wait_remove_boster ||
                 model_.State() == TurnState::wait_black_coockie) &&
                !GetEngine().PressBeganOverUi()) {
                PCInputBoster();
                MobileInputBoster();
            }
        }
        model_.SettleFrame();
        SquashLandings();
        // A pause holds every move where it is.
        model_.StepMoves(GetEngine().DeltaTime());
        ShakeCamera();
    }
}

uint64_t game_logic::IdleFrames(const FrameSteps& steps, uint64_t limit) const {
    if (!hinted_.empty()) {
        return 0;
    }
    if (pause_) {
        return limit;
    }
    const TurnState state = model_.State();
    const bool takes_input = state == TurnState::wait_turn || state == TurnState::wait_remove_boster ||
                             state == TurnState::wait_black_coockie;
    if (takes_input || !landed_.empty()) {
        return 0;
    }
    // The moves in flight step on in frames that change no cell, and the screen shakes on.
    return model_.IdleFrames(steps.delta, ShakeIdleFrames(steps.delta, limit));
}

void game_logic::SkipFrames(const FrameSteps& steps, uint64_t frames) {
    model_.SkipFrames(frames);
    if (!pause_) {
        hint_timer_ = 0.0f;
        model_.SkipMoves(steps.delta, frames);
        SkipShake(steps.delta, frames);
    }
}

const FieldCell* game_logic::CellUnderPointer(Vec2 screen_point) {
    if (!cam_) {
        return nullptr;
    }
    SceneObject* hit = GetEngine().OverlapPoint(cam_->ScreenToWorld(screen_point));
    grid_element* ge = hit != nullptr ? hit->GetComponent<grid_element>() : nullptr;
    return ge != nullptr && model_.Contains(GridPos{ge->x, ge->y}) ? &model_.Cell(GridPos{ge->x, ge->y})
                                                                   : nullptr;
}

void game_logic::PCInput() {
    const Input& input = GetEngine().GetInput();
    if (!input.GetMouseButton(MouseButton::left) || !cam_) {
        return;
    }
    SelectItem(GetEngine().OverlapPoint(cam_->ScreenToWorld(input.MousePosition())));
}

void game_logic::MobileInput() {
    const Input& input = GetEngine().GetInput();
    if (input.TouchCount() == 0 || !cam_) {
        return;
    }
    SelectItem(GetEngine().OverlapPoint(cam_->ScreenToWorld(input.GetTouch(0).position)));
}

void game_logic::SelectItem(SceneObject* collider_object) {
    // A press held over several frames reaches here once per frame; only a change of cell does anything.
    if (collider_object == nullptr || model_.State() != TurnState::wait_turn) {
        return;
    }
    if (grid_element* ge = collider_object->GetComponent<grid_element>()) {
        SelectCell(*ge);
    }
}

bool game_logic::PressCell(GridPos at) {
    if (pause_ || !model_.Contains(at)) {
        return false;
    }
    switch (model_.State()) {
    case TurnState::wait_turn:
        if (grid_element* ge = CellView(at)) {
            return SelectCell(*ge);
        }
        return false;
    case TurnState::wait_remove_boster:
        return RemoveAt(at);
    case TurnState::wait_black_coockie:
        return BlackCookieAt(at);
    default:
        return false;
    }
}

void game_logic::DropPick() {
    turn_first_grid_element_.reset();
    HideSelector();
}

bool game_logic::CanPick(GridPos at) const {
    if (!model_.Contains(at) || !CellNotEmptyAndTochable(model_.Cell(at))) {
        return false;
    }
    // During a tutorial only the cells of the forced move can be picked.
    const swap_filter* filter = swap_filter_.get();
    return filter == nullptr || filter->TakesCell(at);
}

bool game_logic::SelectCell(grid_element& cell) {
    grid_element* ge = &cell;
    if (!CanPick(GridPos{ge->x, ge->y})) {
        return false;
    }
    grid_element* first = turn_first_grid_element_.get();
    const auto mark = [&] {
        if (selector_) {
            selector_->GetTransform().SetWorldPosition(ge->GetTransform().WorldPosition());
            selector_->SetActive(true);
        }
    };
    if (first == nullptr) {
        mark();
        turn_first_grid_element_ = Handle<grid_element>(ge);
        return true;
    }
    if (first == ge) {
        return false;
    }
    if (!IsCellNeighbor(GridPos{first->x, first->y}, GridPos{ge->x, ge->y})) {
        turn_first_grid_element_ = Handle<grid_element>(ge);
        mark();
        return true;
    }
    const GridPos from{first->x, first->y};
    const GridPos to{ge->x, ge->y};
    return use_step_ ? Swap(from, to) : FreeSwap(from, to);
}

void game_logic::HideSelector() {
    if (selector_) {
        selector_->SetActive(false);
    }
}

void game_logic::SetSwapFilter(swap_filter* filter) { swap_filter_ = Handle<swap_filter>(filter); }

bool game_logic::Swap(GridPos a, GridPos b) {
    if (!model_.CanSwap(a, b)) {
        return false;
    }
    if (const swap_filter* filter = swap_filter_.get(); filter != nullptr && !filter->TakesSwap(a, b)) {
        return false;
    }
    HideSelector();
    return model_.Swap(a, b);
}

bool game_logic::FreeSwap(GridPos a, GridPos b) {
    if (!model_.CanSwap(a, b) || IsTutorial()) {
        return false;
    }
    HideSelector();
    return model_.FreeSwap(a, b);
}

void game_logic::Cheat() {
    const Input& input = GetEngine().GetInput();
    const bool right = input.GetMouseButtonDown(MouseButton::right);
    const bool q = input.GetKeyDown(Key::q);
    const bool middle = input.GetMouseButtonDown(MouseButton::middle);
    if ((!right && !q && !middle) || !DevelopmentEnvironment() || model_.State() != TurnState::wait_turn) {
        return;
    }
    const FieldCell* cell = CellUnderPointer(input.MousePosition());
    if (cell == nullptr || !CellNotEmptyAndTochable(*cell)) {
        return;
    }
    if (right) {
        Log(std::to_string(cell->element->type));
    }
    if (q) {
        ColourBombAt(GridPos{cell->x, cell->y});
    }
    if (middle && model_.NextColourAt(GridPos{cell->x, cell->y})) {
        if (SceneObject* o = ElementObject(*cell->element)) {
            InitElement(*o, cell->element->type);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The hint

int32_t game_logic::CheckPossibleTurns(bool show) {
    const int32_t moves = model_.CheckPossibleTurns();
    if (show) {
        HilightPosibleMoves(model_.PossibleMoves());
    }
    return moves;
}

void game_logic::HilightPosibleMoves(const std::vector<PossibleMove>& pms) {
    if (pms.empty()) {
        return;
    }
    const PossibleMove& move = pms[static_cast<size_t>(Rng().Range(0, static_cast<int>(pms.size())))];
    ShowHint(move);
}

void game_logic::HintTimer() {
    hint_timer_ += GetEngine().DeltaTime();
    if (hint_timer_ >= hint_time_) {
        hint_timer_ = 0.0f;
        CheckPossibleTurns(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// board_model_events: the model's changes shown on the scene

void game_logic::ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) {
    Vec2 position = CellPosition(at.x, at.y);
    if (drops_in) {
        position.y += cells_offcet_;
    }
    SceneObject* o = GetEngine().Instantiate(element_template_, position, grid_root_.get());
    element_visual* visual = nullptr;
    if (o == nullptr) {
        Log("game_logic: the element template could not be made", LogSeverity::error);
    } else {
        visual = o->GetComponent<element_visual>();
        if (visual == nullptr) {
            visual = &o->AddComponent<element_visual>();
        }
        if (!timing_read_) {
            model_.SetMoveTiming(visual->Timing());
            timing_read_ = true;
        }
        visual->SetCellSize(cells_offcet_);
    }
    views_.emplace_back(visual);
    if (o == nullptr) {
        return;
    }
    if (element.bonus_type != bonus_code::none) {
        InitBonusElement(*o, element.bonus_type, element.type);
    } else if (element.type >= element_code::first_custom) {
        InitCustomElement(*o, element.type);
    } else {
        InitElement(*o, element.type);
    }
    if (scaleup) {
        if (Animator* animator = o->GetComponent<Animator>()) {
            animator->SetTrigger("scaleup");
        }
    }
}

void game_logic::ElementRemoved(const FieldElement& element) {
    if (SceneObject* o = ViewObject(element)) {
        GetEngine().Destroy(o);
    }
}

void game_logic::ElementStepped(const FieldElement& element, GridPos direction) {
    if (element_visual* visual = View(element)) {
        visual->Step(direction);
    }
}

void game_logic::ElementLanded(const FieldElement& element, GridPos at) {
    // The steps add up to the move only up to rounding; a resting element sits exactly on its cell.
    if (element_visual* visual = View(element)) {
        visual->Land(CellPosition(at.x, at.y));
        landed_.emplace_back(element.id, at);
    }
}

void game_logic::ElementSlid(const FieldElement& element, GridPos towards) {
    if (SceneObject* o = ElementObject(element)) {
        const Vec2 step{static_cast<float>(towards.x) * cells_offcet_ / 5.0f,
                        static_cast<float>(towards.y) * cells_offcet_ / 5.0f};
        o->GetTransform().SetWorldPosition(o->GetTransform().WorldPosition() + step);
    }
}

void game_logic::SwapEnded(bool stayed) {
    turn_first_grid_element_.reset();
    if (swap_filter* filter = swap_filter_.get(); filter != nullptr && stayed) {
        filter->SwapMade();
    }
}

void game_logic::SetSprite(SceneObject& o, const std::vector<std::string>& pictures, int32_t index) {
    SpriteRenderer* renderer = o.GetComponentInChildren<SpriteRenderer>(true);
    if (renderer == nullptr || index < 0 || index >= static_cast<int32_t>(pictures.size())) {
        return;
    }
    renderer->sprite = pictures[static_cast<size_t>(index)];
}

void game_logic::InitElement(SceneObject& o, int32_t t) {
    SetSprite(o, element_textures_, t - 1);
}

void game_logic::InitCustomElement(SceneObject& o, int32_t t) {
    SetSprite(o, custom_icos_, t - element_code::first_custom);
}

void game_logic::InitBonusElement(SceneObject& o, int32_t t, int32_t et) {
    if (t == bonus_code::line_row || t == bonus_code::line_column) {
        SetSprite(o, linear_bonuses_textures_, et - 1);
        SceneObject* ico = o.FindChild("ico", true);
        SceneObject& lines = GetEngine().CreateObject("lines", ico != nullptr ? ico : &o);
        SpriteRenderer& overlay = lines.AddComponent<SpriteRenderer>();
        overlay.sprite = t == bonus_code::line_row ? linear_horizontal_lines_ : linear_vertical_lines_;
        overlay.sorting_order = 1;
        if (const SpriteRenderer* picture = o.GetComponentInChildren<SpriteRenderer>(true)) {
            overlay.size = picture->size;
        }
    } else if (t == bonus_code::bomb) {
        SetSprite(o, bomb_bonuses_textures_, et - 1);
    } else if (t == bonus_code::colour_bomb) {
        if (SpriteRenderer* picture = o.GetComponentInChildren<SpriteRenderer>(true)) {
            picture->sprite = jely_bomb_texture_;
        }
    }
}

void game_logic::ElementRepainted(const FieldElement& element) {
    SceneObject* o = ViewObject(element);
    if (o == nullptr) {
        return;
    }
    // A partner that was a line bonus already wears stripes; it gets one set, not two.
    if (SceneObject* old_lines = o->FindChild("ico/lines")) {
        GetEngine().Destroy(old_lines);
    }
    InitBonusElement(*o, element.bonus_type, element.type);
}

void game_logic::ElementKilled(const FieldElement& element) {
    SceneObject* o = ViewObject(element);
    if (o == nullptr) {
        return;
    }
    Animator* animator = o->GetComponent<Animator>();
    if (animator != nullptr && animator->Play("death")) {
        return;
    }
    // Without a death animation nothing would ever dispose of the object.
    GetEngine().Destroy(o);
}

void game_logic::CellBecame(GridPos at, CellType type) {
    grid_element* view = CellView(at);
    if (view == nullptr || view->Ico() == nullptr) {
        return;
    }
    if (type == CellType::ice) {
        view->Ico()->SetActive(true);
        SetSprite(*view->Ico(), cells_icos_, 0);
    } else {
        view->Ico()->SetActive(false);
    }
}

void game_logic::BlotSpread(GridPos at) {
    grid_element* view = CellView(at);
    if (view == nullptr) {
        return;
    }
    PaintObjToType(*view, CellType::blot);
    if (view->Ico() != nullptr) {
        if (Animation* animation = view->Ico()->GetComponent<Animation>()) {
            animation->Play("scaleup");
        }
    }
}

void game_logic::CellEdited(GridPos at, CellType type) {
    if (grid_element* view = CellView(at)) {
        PaintObjToType(*view, type);
    }
}

SceneObject* game_logic::MakeEffectObject(const TemplateRef& tmpl, Vec2 at, float rotation) {
    if (!tmpl) {
        return nullptr;
    }
    SceneObject* effect = GetEngine().Instantiate(tmpl, at, grid_root_.get());
    if (effect != nullptr) {
        effect->GetTransform().local_rotation = rotation;
    }
    return effect;
}

void game_logic::Effect(ClearEffect effect, GridPos at) {
    const TemplateRef* tmpl = nullptr;
    switch (effect) {
    case ClearEffect::destroy:
        tmpl = &destroy_effect_;
        break;
    case ClearEffect::ice:
        tmpl = &ice_effect_;
        break;
    case ClearEffect::wood:
        tmpl = &wood_effect_;
        break;
    case ClearEffect::cookie:
        tmpl = &cookie_effect_;
        break;
    case ClearEffect::carton_box:
        tmpl = &cartoon_box_effect_;
        break;
    case ClearEffect::cake_box:
        tmpl = &cake_box_effect_;
        break;
    case ClearEffect::blot:
        tmpl = &blot_effect_;
        break;
    }
    MakeEffectObject(*tmpl, CellPosition(at.x, at.y), 0.0f);
}

// With the player's reduced motion a cascade's fireworks are not shown; the board drew their cells all
// the same, so nothing it does later depends on the option.
void game_logic::Firework(GridPos at) {
    if (!CurrentOptions(GetEngine()).reduced_motion) {
        MakeEffectObject(fireworcks_, CellPosition(at.x, at.y), 0.0f);
    }
}

void game_logic::Bolt(int32_t lightning_id, GridPos from, GridPos to) {
    if (SceneObject* bolt = MakeEffectObject(lighting_effect_, Vec2{}, 0.0f)) {
        if (lighting* l = bolt->GetComponent<lighting>()) {
            l->Init(CellPosition(from.x, from.y), CellPosition(to.x, to.y));
        }
        bolts_.emplace_back(lightning_id, ObjectRef(bolt));
    }
}

void game_logic::BoltsGone(int32_t lightning_id) {
    std::erase_if(bolts_, [&](const std::pair<int32_t, ObjectRef>& bolt) {
        if (bolt.first != lightning_id) {
            return false;
        }
        if (bolt.second) {
            GetEngine().Destroy(bolt.second.get());
        }
        return true;
    });
}

void game_logic::LightningSound(bool on) {
    if (audio_manager* a = aud_.get()) {
        if (on) {
            a->StartCoockieSound();
        } else {
            a->StopCoockieSound();
        }
    }
}

void game_logic::Sound(AudioType sound) {
    if (audio_manager* a = aud_.get()) {
        a->PlaySound(sound);
    }
}

void game_logic::TurnSound(int32_t combo) {
    if (audio_manager* a = aud_.get()) {
        a->PlayTurnSound(combo);
    }
}

// The level screen

void game_logic::Goal(GoalType goal, int32_t count, GridPos at) {
    if (!main_gui_) {
        return;
    }
    grid_element* view = CellView(at);
    main_gui_->SetGoal(goal, count, view != nullptr ? &view->Object() : nullptr);
}

void game_logic::StepUsed() {
    if (main_gui_) {
        main_gui_->SetStep();
    }
}

void game_logic::Award(int32_t award) {
    if (main_gui_) {
        main_gui_->SetAward(award);
    }
}

int32_t game_logic::StepsLeft() const {
    return main_gui_ ? main_gui_->GetSteps() : 0;
}

void game_logic::StepTakenOff() {
    if (main_gui_) {
        main_gui_->MinusStep();
    }
}

void game_logic::WinSettled() {
    if (main_gui_) {
        main_gui_->WinAnimationEnded();
    }
}

void game_logic::LoseSettled() {
    if (main_gui_) {
        main_gui_->LevelLoseEnd();
    }
}

} // namespace teatime
