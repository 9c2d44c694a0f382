#include "board/game_logic.h"

#include "audio/audio_manager.h"
#include "board/board_reports.h"
#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/element_visual.h"
#include "board/grid_element.h"
#include "board/level_json.h"
#include "board/lighting.h"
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

#include <algorithm>
#include <string>

namespace teatime {

namespace {

// A board that has no line-free colouring (one colour in play, or a preset layout that forces a line)
// would be re-coloured for ever; past this many passes it starts with its lines, which the first
// settling then clears.
constexpr int kMaxLineFreePasses = 1000;

constexpr int32_t kScorePerLine = 60;

} // namespace

void game_logic::ReadSettings(SettingsReader& s) {
    s.Get("cells_offcet", cells_offcet);
    s.Get("hint_time", hint_time);
    s.Require("grid_elem", grid_elem);
    s.Get("grid_root", grid_root);
    s.Require("element_template", element_template);
    s.Get("element_textures", element_textures);
    s.Get("custom_icos", custom_icos);
    s.Get("linear_bonuses_textures", linear_bonuses_textures);
    s.Get("bomb_bonuses_textures", bomb_bonuses_textures);
    s.Get("jely_bomb_texture", jely_bomb_texture);
    s.Get("linear_vertical_lines", linear_vertical_lines);
    s.Get("linear_horizontal_lines", linear_horizontal_lines);
    s.Get("cells_icos", cells_icos);
    s.Get("destroy_effect", destroy_effect);
    s.Get("line_effect", line_effect);
    s.Get("big_line_effect", big_line_effect);
    s.Get("bomb_effect", bomb_effect);
    s.Get("lighting_effect", lighting_effect);
    s.Get("wood_effect", wood_effect);
    s.Get("ice_effect", ice_effect);
    s.Get("cookie_effect", cookie_effect);
    s.Get("cartoon_box_effect", cartoon_box_effect);
    s.Get("cake_box_effect", cake_box_effect);
    s.Get("blot_effect", blot_effect);
    s.Get("tutorial_fog", tutorial_fog);
    s.Get("fireworcks", fireworcks);
    s.Get("level_resource", level_resource);
    if (cells_offcet <= 0.0f) {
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
    if (!level_resource.empty() && max_x == 0 && !main_gui) {
        ReadLevelResource();
    }
}

void game_logic::ReadLevelResource() {
    const files::ResourceLoader* loader = GetEngine().Get<files::ResourceLoader>();
    const std::optional<std::string> text =
        loader != nullptr ? loader->LoadText(level_resource) : std::nullopt;
    if (!text) {
        Log("game_logic: level " + level_resource + " not found", LogSeverity::warning);
        return;
    }
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text, nullptr, false);
    std::string error;
    if (json.is_discarded() || !LevelFromJson(json, own_level_, error)) {
        Log("game_logic: level " + level_resource +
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
        cam = Handle<Camera>(camera->GetComponent<Camera>());
    }
    if (!cam) {
        cam = Handle<Camera>(engine.MainCamera());
    }
    selector = ObjectRef(engine.FindWithTag("select", true));
    if (selector) {
        selector->SetActive(false);
    }
    main_gui = Handle<board_reports>(engine.FindObjectOfType<board_reports>());
    aud = Handle<audio_manager>(engine.FindObjectOfType<audio_manager>(true));
    trace_ = engine.Get<board_trace>();
    model_.SetTrace(trace_);
}

void game_logic::StartSequence(ResumableTask sequence) {
    model_.StartSequence(std::move(sequence));
}

// The board's clock goes on in the engine's tasks step, where its sequences have always been resumed.
ResumableTask game_logic::BoardClock() {
    for (;;) {
        co_await NextFrame();
        if (!pause_) {
            model_.AdvanceClock(GetEngine().DeltaTime());
        }
    }
}

void game_logic::OnDestroy() {
    // The sequences' last acts (their bolts going, the bomb's sound loop ending) use the scene, which is
    // still whole now.
    model_.StopSequences();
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
    const float c = cells_offcet;
    return Vec2{(static_cast<float>(x) + 0.5f) * c - c * static_cast<float>(max_x) / 2.0f,
                (static_cast<float>(y) + 0.5f) * c - c * static_cast<float>(max_y) / 2.0f};
}

element_visual* game_logic::ElementView(const FieldElement& e) const {
    if (e.id < first_view_id_ || e.id - first_view_id_ >= views_.size()) {
        return nullptr;
    }
    return views_[e.id - first_view_id_].get();
}

SceneObject* game_logic::ElementObject(const FieldElement& e) const {
    element_visual* visual = ElementView(e);
    return visual != nullptr ? &visual->Object() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Setup

LevelSave& game_logic::ReadLevel(LevelSave& l) {
    Bind();
    // A second level replaces the first; the old views refer to cells about to go.
    if (max_x > 0) {
        RemoveLevel();
    }
    if (l.steps == 0) {
        l.steps = 30;
    }
    // A new board starts its first turn: nothing won, lost or combined yet.
    level_end = false;
    level_lose = false;
    bosters_spawned = false;
    combo_count = 0;
    hint_timer = 0.0f;
    level = l;
    max_x = l.field.width;
    max_y = l.field.height;
    model_.Reset(l, Rng());
    views_.clear();
    first_view_id_ = model_.NextElementId();
    field = Grid2D<Handle<grid_element>>(max_x, max_y);
    cleared_ = Grid2D<uint8_t>(max_x, max_y);
    GetEngine().StartTask(Object(), board_life_, BoardClock());
    Engine& engine = GetEngine();
    for (int32_t y = 0; y < max_y; ++y) {
        for (int32_t x = 0; x < max_x; ++x) {
            SceneObject* view = engine.Instantiate(grid_elem, CellPosition(x, y), grid_root.get());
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
            field.at(x, y) = Handle<grid_element>(ge);
            PaintObjToType(*ge, l.field.at(x, y));
        }
    }
    GenerateLevel(level);
    return l;
}

void game_logic::PaintObjToType(grid_element& o, CellType t) {
    o.ShowCellType(t, cells_icos);
}

void game_logic::GenerateLevel(const LevelSave& ls) {
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            FieldCell& cell = model_.Cell(GridPos{x, y});
            if (cell.element) {
                continue;
            }
            const int32_t p = ls.elements.contains(x, y) ? ls.elements.at(x, y) : 0;
            if (p == 0) {
                if (CheckCellOpen(cell) || cell.type == CellType::wood_box ||
                    cell.type == CellType::wood_ice) {
                    GenerateElement(cell, false, false, 0);
                }
            } else {
                GenerateElement(cell, false, false, p);
                // A preset fruit is one of the level's fruits: the next is released only after it has left.
                if (IsFruit(p)) {
                    model_.CountPresetFruit();
                }
            }
        }
    }
    ClearLevelFormDoubles();
    model_.StartFillWait();
}

void game_logic::ClearLevelFormDoubles() {
    for (int pass = 0;; ++pass) {
        const LineGroups& lines = CheckDoubles(false);
        if (lines.empty()) {
            return;
        }
        if (pass == kMaxLineFreePasses) {
            Log("ClearLevelFormDoubles: no board without lines found; the level starts with lines");
            return;
        }
        for (const LineGroup& line : lines) {
            FieldCell& cell = model_.Cell(line[1]);
            DisposeElement(cell);
            GenerateElement(cell, false, false, 0);
        }
    }
}

void game_logic::GenerateElement(FieldCell& cell, bool animate, bool scaleup, int32_t t) {
    model_.AddElement(GridPos{cell.x, cell.y}, t == 0 ? GenElementType() : t, bonus_code::none, animate,
                      scaleup);
}

void game_logic::ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) {
    Vec2 position = CellPosition(at.x, at.y);
    if (drops_in) {
        position.y += cells_offcet;
    }
    SceneObject* o = GetEngine().Instantiate(element_template, position, grid_root.get());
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
        visual->SetCellSize(cells_offcet);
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
    if (SceneObject* o = ElementObject(element)) {
        GetEngine().Destroy(o);
    }
}

void game_logic::ElementStepped(const FieldElement& element, GridPos direction) {
    if (element_visual* visual = ElementView(element)) {
        visual->Step(direction);
    }
}

void game_logic::ElementLanded(const FieldElement& element, GridPos at) {
    // The steps add up to the move only up to rounding; a resting element sits exactly on its cell.
    if (element_visual* visual = ElementView(element)) {
        visual->GetTransform().SetWorldPosition(CellPosition(at.x, at.y));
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
    SetSprite(o, element_textures, t - 1);
}

void game_logic::InitCustomElement(SceneObject& o, int32_t t) {
    SetSprite(o, custom_icos, t - element_code::first_custom);
}

int32_t game_logic::GenElementType() {
    return Rng().Range(1, level.max_types + 1);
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

void game_logic::PlaceLevelBoosters(const LevelBoosters& boosters) {
    const auto place = [&](int32_t colour_or_zero, int32_t bonus_type_or_zero) {
        const std::optional<GridPos> at = GetPosForLevelBooster();
        if (!at) {
            Log("CheckForLevelBoosters: no cell to place a start booster on");
            return;
        }
        DisposeElement(model_.Cell(*at));
        Bonuse bonus{at->x, at->y, colour_or_zero, bonus_type_or_zero};
        if (bonus.element_type == 0) {
            bonus.element_type = GenElementType();
        }
        if (bonus.bonus_type == 0) {
            bonus.bonus_type = Rng().Range(bonus_code::line_row, bonus_code::line_column + 1);
        }
        GenerateBonusElements(bonus, false, true);
    };
    if (boosters.cup) {
        place(0, 0);
    }
    if (boosters.teapot) {
        place(0, bonus_code::bomb);
    }
    if (boosters.cookie) {
        place(element_code::colour_bomb, bonus_code::colour_bomb);
    }
}

std::optional<GridPos> game_logic::GetPosForLevelBooster() {
    std::vector<GridPos> candidates;
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            if (CellNotEmptyAndTochable(model_.Cell(GridPos{x, y}))) {
                candidates.push_back(GridPos{x, y});
            }
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates[static_cast<size_t>(Rng().Range(0, static_cast<int>(candidates.size())))];
}

// Leaving the level takes the whole board away: every element and every cell view.
void game_logic::RemoveLevel() {
    board_life_ = std::make_shared<char>(0);
    model_.StopSequences();
    renews_in_row_ = 0;
    model_.SetState(TurnState::wait);
    turn_first_grid_element.reset();
    turn_second_grid_element.reset();
    Engine& engine = GetEngine();
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            FieldCell& cell = model_.Cell(GridPos{x, y});
            if (cell.element) {
                DisposeElement(cell);
            }
            if (grid_element* view = field.at(x, y).get()) {
                engine.Destroy(&view->Object());
            }
        }
    }
}

void game_logic::DisposeElement(FieldCell& cell) {
    model_.RemoveElement(GridPos{cell.x, cell.y});
}

// ---------------------------------------------------------------------------------------------------
// The per-frame step, input and the swap

void game_logic::Update() {
    model_.BeginFrame();
    if (!pause_) {
        if (model_.State() == TurnState::wait_turn) {
            HintTimer();
            PCInput();
            MobileInput();
            Cheat();
        } else {
            hint_timer = 0.0f;
            if (model_.State() == TurnState::wait_remove_boster ||
                model_.State() == TurnState::wait_black_coockie) {
                PCInputBoster();
                MobileInputBoster();
            }
        }
        if (model_.State() == TurnState::filling) {
            model_.DropInNewElements();
            ColapseElements();
        }
    }
    // A pause holds every move where it is.
    if (!pause_) {
        model_.StepMoves(GetEngine().DeltaTime());
    }
}

FieldCell* game_logic::CellUnderPointer(Vec2 screen_point) {
    if (!cam) {
        return nullptr;
    }
    SceneObject* hit = GetEngine().OverlapPoint(cam->ScreenToWorld(screen_point));
    grid_element* ge = hit != nullptr ? hit->GetComponent<grid_element>() : nullptr;
    return ge != nullptr && model_.Contains(GridPos{ge->x, ge->y}) ? &model_.Cell(GridPos{ge->x, ge->y})
                                                                   : nullptr;
}

void game_logic::PCInput() {
    const Input& input = GetEngine().GetInput();
    if (!input.GetMouseButton(MouseButton::left) || !cam) {
        return;
    }
    SceneObject* hit = GetEngine().OverlapPoint(cam->ScreenToWorld(input.MousePosition()));
    if (is_tutorial) {
        TutorialInputSelector(hit);
    } else {
        SelectItem(hit);
    }
}

void game_logic::MobileInput() {
    const Input& input = GetEngine().GetInput();
    if (input.TouchCount() == 0 || !cam) {
        return;
    }
    SceneObject* hit = GetEngine().OverlapPoint(cam->ScreenToWorld(input.GetTouch(0).position));
    if (is_tutorial) {
        TutorialInputSelector(hit);
    } else {
        SelectItem(hit);
    }
}

void game_logic::SelectItem(SceneObject* collider_object) {
    // A press held over several frames reaches here once per frame; only a change of cell does anything.
    if (collider_object == nullptr || model_.State() != TurnState::wait_turn) {
        return;
    }
    grid_element* ge = collider_object->GetComponent<grid_element>();
    if (ge == nullptr || !model_.Contains(GridPos{ge->x, ge->y}) ||
        !CellNotEmptyAndTochable(model_.Cell(GridPos{ge->x, ge->y}))) {
        return;
    }
    grid_element* first = turn_first_grid_element.get();
    const auto mark = [&] {
        if (selector) {
            selector->GetTransform().SetWorldPosition(ge->GetTransform().WorldPosition());
            selector->SetActive(true);
        }
    };
    if (first == nullptr) {
        mark();
        turn_first_grid_element = Handle<grid_element>(ge);
        return;
    }
    if (first == ge) {
        return;
    }
    if (!IsCellNeighbor(GridPos{first->x, first->y}, GridPos{ge->x, ge->y})) {
        turn_first_grid_element = Handle<grid_element>(ge);
        mark();
        return;
    }
    const GridPos from{first->x, first->y};
    const GridPos to{ge->x, ge->y};
    if (use_step) {
        Swap(from, to);
    } else {
        FreeSwap(from, to);
    }
}

bool game_logic::CanSwap(GridPos a, GridPos b) const {
    return model_.State() == TurnState::wait_turn && model_.Contains(a) && model_.Contains(b) &&
           IsCellNeighbor(a, b) && CellNotEmptyAndTochable(model_.Cell(a)) &&
           CellNotEmptyAndTochable(model_.Cell(b));
}

void game_logic::BeginSwap(GridPos a, GridPos b) {
    // The cells of the swap decide where a bonus that it makes is placed.
    turn_first_grid_element = field.at(a.x, a.y);
    turn_second_grid_element = field.at(b.x, b.y);
    if (selector) {
        selector->SetActive(false);
    }
    model_.SetState(TurnState::wait);
}

bool game_logic::Swap(GridPos a, GridPos b) {
    if (!CanSwap(a, b)) {
        return false;
    }
    BeginSwap(a, b);
    StartSequence(ElementChangeAnimation(a, b, true));
    return true;
}

bool game_logic::ColourBombAt(GridPos at) {
    const TurnState state = model_.State();
    if ((state != TurnState::wait_turn && state != TurnState::wait_black_coockie) || !model_.Contains(at) ||
        !CellNotEmptyAndTochable(model_.Cell(at))) {
        return false;
    }
    GenerateBonusElements(Bonuse{at.x, at.y, element_code::colour_bomb, bonus_code::colour_bomb}, false,
                          true);
    model_.SetState(TurnState::wait_turn);
    return true;
}

bool game_logic::EditCell(GridPos at, CellType type, int32_t element) {
    const TurnState state = model_.State();
    if ((state != TurnState::wait_turn && state != TurnState::wait) || !model_.Contains(at)) {
        return false;
    }
    FieldCell& cell = model_.Cell(at);
    if (cell.element) {
        DisposeElement(cell);
    }
    cell.type = type;
    if (grid_element* view = field.at(at.x, at.y).get()) {
        PaintObjToType(*view, type);
    }
    if (element != 0 && type != CellType::hole && type != CellType::cookie && type != CellType::blot) {
        GenerateElement(cell, false, true, element);
        if (IsFruit(element)) {
            model_.CountPresetFruit();
        }
    }
    return true;
}

ResumableTask game_logic::ElementChangeAnimation(GridPos a, GridPos b, bool check) {
    if (trace_ != nullptr) {
        trace_->Swap(a, b);
    }
    if (!model_.FireSwappedBonuses(a, b)) {
        const GridPos d{b.x - a.x, b.y - a.y};
        const Vec2 slide{static_cast<float>(d.x) * cells_offcet / 5.0f,
                         static_cast<float>(d.y) * cells_offcet / 5.0f};
        for (int i = 0; i < 5; ++i) {
            co_await Wait(0.01f);
            for (const auto& [at, sign] : {std::pair{a, 1.0f}, std::pair{b, -1.0f}}) {
                if (const FieldElement* e = model_.Cell(at).element.get()) {
                    if (SceneObject* o = ElementObject(*e)) {
                        o->GetTransform().SetWorldPosition(o->GetTransform().WorldPosition() +
                                                           Vec2{slide.x * sign, slide.y * sign});
                    }
                }
            }
        }
        model_.ExchangeElements(a, b);
        if (check) {
            model_.SetBlotRemoved(false);
            if (!CheckDoubles(true).empty()) {
                CheckCombo();
                if (main_gui) {
                    main_gui->SetStep();
                }
            } else {
                StartSequence(ElementChangeAnimation(b, a, false));
                PlaySound(AudioType::empty_turn);
            }
        } else {
            model_.SetBlotRemoved(true);
            model_.SetState(TurnState::filling);
        }
    }
    if (is_tutorial) {
        ClearTutorialFog();
        TutorialStep();
    }
    turn_first_grid_element.reset();
    turn_second_grid_element.reset();
}

void game_logic::Cheat() {
    if (!DevelopmentEnvironment() || model_.State() != TurnState::wait_turn) {
        return;
    }
    const Input& input = GetEngine().GetInput();
    const bool right = input.GetMouseButtonDown(MouseButton::right);
    const bool q = input.GetKeyDown(Key::q);
    const bool middle = input.GetMouseButtonDown(MouseButton::middle);
    if (!right && !q && !middle) {
        return;
    }
    FieldCell* cell = CellUnderPointer(input.MousePosition());
    if (cell == nullptr || !CellNotEmptyAndTochable(*cell)) {
        return;
    }
    if (right) {
        Log(std::to_string(cell->element->type));
    }
    if (q) {
        ColourBombAt(GridPos{cell->x, cell->y});
    }
    if (middle) {
        FieldElement& e = *cell->element;
        if (e.type >= element_code::pink && e.type <= element_code::blue) {
            e.type = e.type + 1 > level.max_types ? 1 : e.type + 1;
            if (SceneObject* o = ElementObject(e)) {
                InitElement(*o, e.type);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Lines and clearing

const LineGroups& game_logic::CheckDoubles(bool r) {
    search_.Find(model_.Cells(), groups_);
    if (r && !groups_.empty()) {
        RemoveDoubles(groups_);
    }
    return groups_;
}

void game_logic::RemoveDoubles(const LineGroups& c) {
    PlayTurnSound(combo_count);
    SwapCells swap;
    if (const grid_element* first = turn_first_grid_element.get()) {
        swap.first = GridPos{first->x, first->y};
    }
    if (const grid_element* second = turn_second_grid_element.get()) {
        swap.second = GridPos{second->x, second->y};
    }
    CheckHaveBonuses(c, model_.Cells(), swap, planned_);
    // A cell that two crossing lines share is cleared once.
    std::fill(cleared_.cells.begin(), cleared_.cells.end(), uint8_t{0});
    for (const LineGroup& group : c) {
        if (trace_ != nullptr) {
            trace_->Group(group);
        }
        for (size_t i = 0; i < group.size(); ++i) {
            const GridPos p = group[i];
            if (i == 1) {
                model_.SetGoal(GoalType::score, kScorePerLine, p);
            }
            if (cleared_.at(p.x, p.y) != 0) {
                continue;
            }
            cleared_.at(p.x, p.y) = 1;
            if (model_.Cell(p).element) {
                DestroyElement(model_.Cell(p));
            }
        }
    }
    for (const Bonuse& bonus : planned_) {
        GenerateBonusElements(bonus, false, true);
    }
    model_.StartFillWait();
}

void game_logic::TestBlotCapture() {
    blots_.clear();
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            if (model_.Cell(GridPos{x, y}).type == CellType::blot) {
                blots_.push_back(&model_.Cell(GridPos{x, y}));
            }
        }
    }
    for (size_t i = blots_.size(); i-- > 0;) {
        if (!BlotCaptureTarget(model_.Cells(), GridPos{blots_[i]->x, blots_[i]->y})) {
            blots_.erase(blots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (blots_.empty()) {
        return;
    }
    const FieldCell& blot = *blots_[static_cast<size_t>(Rng().Range(0, static_cast<int>(blots_.size())))];
    const GridPos at = *BlotCaptureTarget(model_.Cells(), GridPos{blot.x, blot.y});
    FieldCell& captured = model_.Cell(at);
    // The element goes without a trace: a bonus does not go off, nothing is counted.
    DisposeElement(captured);
    captured.type = CellType::blot;
    if (trace_ != nullptr) {
        trace_->CellChanged(at, CellType::blot);
    }
    if (grid_element* view = field.at(at.x, at.y).get()) {
        PaintObjToType(*view, CellType::blot);
        if (view->Ico() != nullptr) {
            if (Animation* animation = view->Ico()->GetComponent<Animation>()) {
                animation->Play("scaleup");
            }
        }
    }
}

// board_model_events: what the rules show and play

SceneObject* game_logic::MakeEffectObject(const TemplateRef& tmpl, Vec2 at, float rotation) {
    if (!tmpl) {
        return nullptr;
    }
    SceneObject* effect = GetEngine().Instantiate(tmpl, at, grid_root.get());
    if (effect != nullptr) {
        effect->GetTransform().local_rotation = rotation;
    }
    return effect;
}

void game_logic::Effect(ClearEffect effect, GridPos at) {
    const TemplateRef* tmpl = nullptr;
    switch (effect) {
    case ClearEffect::destroy:
        tmpl = &destroy_effect;
        break;
    case ClearEffect::ice:
        tmpl = &ice_effect;
        break;
    case ClearEffect::wood:
        tmpl = &wood_effect;
        break;
    case ClearEffect::cookie:
        tmpl = &cookie_effect;
        break;
    case ClearEffect::carton_box:
        tmpl = &cartoon_box_effect;
        break;
    case ClearEffect::cake_box:
        tmpl = &cake_box_effect;
        break;
    case ClearEffect::blot:
        tmpl = &blot_effect;
        break;
    }
    MakeEffectObject(*tmpl, CellPosition(at.x, at.y), 0.0f);
}

void game_logic::Effect(BonusEffect effect, GridPos at, float rotation) {
    const TemplateRef& tmpl = effect == BonusEffect::line       ? line_effect
                              : effect == BonusEffect::big_line ? big_line_effect
                                                                : bomb_effect;
    MakeEffectObject(tmpl, CellPosition(at.x, at.y), rotation);
}

void game_logic::Sound(AudioType sound) {
    if (audio_manager* a = aud.get()) {
        a->PlaySound(sound);
    }
}

void game_logic::PlayTurnSound(int32_t combo) {
    if (trace_ != nullptr) {
        trace_->TurnSound(combo);
    }
    if (audio_manager* a = aud.get()) {
        a->PlayTurnSound(combo);
    }
}

void game_logic::Goal(GoalType goal, int32_t count, GridPos at) {
    if (!main_gui) {
        return;
    }
    grid_element* view = field.contains(at.x, at.y) ? field.at(at.x, at.y).get() : nullptr;
    main_gui->SetGoal(goal, count, view != nullptr ? &view->Object() : nullptr);
}

void game_logic::CellBecame(GridPos at, CellType type) {
    grid_element* view = field.at(at.x, at.y).get();
    if (view == nullptr || view->Ico() == nullptr) {
        return;
    }
    if (type == CellType::ice) {
        view->Ico()->SetActive(true);
        SetSprite(*view->Ico(), cells_icos, 0);
    } else {
        view->Ico()->SetActive(false);
    }
}

void game_logic::ElementKilled(const FieldElement& element) {
    SceneObject* o = ElementObject(element);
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

void game_logic::ElementRepainted(const FieldElement& element) {
    SceneObject* o = ElementObject(element);
    if (o == nullptr) {
        return;
    }
    // A partner that was a line bonus already wears stripes; it gets one set, not two.
    if (SceneObject* old_lines = o->FindChild("ico/lines")) {
        GetEngine().Destroy(old_lines);
    }
    InitBonusElement(*o, element.bonus_type, element.type);
}

void game_logic::Bolt(int32_t lightning_id, GridPos from, GridPos to) {
    if (SceneObject* bolt = MakeEffectObject(lighting_effect, Vec2{}, 0.0f)) {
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
    if (audio_manager* a = aud.get()) {
        if (on) {
            a->StartCoockieSound();
        } else {
            a->StopCoockieSound();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Bonuses

void game_logic::InitBonusElement(SceneObject& o, int32_t t, int32_t et) {
    if (t == bonus_code::line_row || t == bonus_code::line_column) {
        SetSprite(o, linear_bonuses_textures, et - 1);
        SceneObject* ico = o.FindChild("ico", true);
        SceneObject& lines = GetEngine().CreateObject("lines", ico != nullptr ? ico : &o);
        SpriteRenderer& overlay = lines.AddComponent<SpriteRenderer>();
        overlay.sprite = t == bonus_code::line_row ? linear_horizontal_lines : linear_vertical_lines;
        overlay.sorting_order = 1;
        if (const SpriteRenderer* picture = o.GetComponentInChildren<SpriteRenderer>(true)) {
            overlay.size = picture->size;
        }
    } else if (t == bonus_code::bomb) {
        SetSprite(o, bomb_bonuses_textures, et - 1);
    } else if (t == bonus_code::colour_bomb) {
        if (SpriteRenderer* picture = o.GetComponentInChildren<SpriteRenderer>(true)) {
            picture->sprite = jely_bomb_texture;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Gravity and refill

void game_logic::ColapseElements() {
    if (model_.Collapse()) {
        FillReady();
    }
}

void game_logic::FillReady() {
    // Elements may fall while a colour bomb still works, but the turn ends only once every one has finished.
    if (model_.BonusesAtWork()) {
        return;
    }
    if (!CheckDoubles(true).empty()) {
        CheckCombo();
        return;
    }
    if (level_end) {
        EndStepsToBosters();
        return;
    }
    if (level_lose) {
        LevelLoseEnd();
        return;
    }
    if (CheckPossibleTurns(false) == 0) {
        model_.SetState(TurnState::renew);
        RenewField();
        return;
    }
    if (!model_.BlotRemovedThisTurn()) {
        TestBlotCapture();
    }
    combo_count = 0;
    model_.SetState(TurnState::wait_turn);
}

// ---------------------------------------------------------------------------------------------------
// The later stages of a turn

// Until a tutorial restricts the cells, every cell may be picked.
void game_logic::TutorialInputSelector(SceneObject* collider_object) {
    SelectItem(collider_object);
}

void game_logic::ClearTutorialFog() {}

void game_logic::TutorialStep() {}

} // namespace teatime
