#include "level_screen/gui_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/audio_manager.h"
#include "board/game_logic.h"
#include "board/tutorial_check.h"
#include "dialogs/character_dialoges.h"
#include "level_screen/animation_to_goal.h"
#include "level_screen/level_to_play.h"
#include "localisation/level_textures.h"
#include "localisation/localizator.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"
#include "progress/counters_view.h"
#include "progress/loading_manager.h"
#include "services/ads.h"
#include "services/analitics.h"
#include "services/analytics_events.h"

namespace teatime {

namespace {

constexpr std::array<std::pair<ScreenState, const char*>, 8> kStateNames = {{
    {ScreenState::wait, "wait"},
    {ScreenState::game, "game"},
    {ScreenState::dialog, "dialog"},
    {ScreenState::pause, "pause"},
    {ScreenState::lose_life, "lose_life"},
    {ScreenState::lose, "lose"},
    {ScreenState::win, "win"},
    {ScreenState::leaving, "leaving"},
}};

// Words of the start card (the localisation tables' order).
constexpr int32_t kWordLevel = 7;
constexpr int32_t kWordTargetScore = 11;
constexpr int32_t kWordBringFruit = 12;
constexpr int32_t kWordClearIce = 13;
constexpr int32_t kWordCollect = 14;

constexpr std::array<const char*, 6> kColourNames = {"pink", "violet", "red", "orange", "cyan", "blue"};

// The bar's buttons under "down", by LevelBooster.
constexpr std::array<const char*, 4> kBoosterButtons = {"remove_element", "without_step", "black_cookie",
                                                        "mix_level"};

// The player's counter that stocks each booster of the bar, and what the shop sells of it.
BoosterType StockType(LevelBooster b) {
    switch (b) {
    case LevelBooster::hammer:
        return BoosterType::hammer;
    case LevelBooster::free_swap:
        return BoosterType::unstep;
    case LevelBooster::black_cookie:
        return BoosterType::cookie;
    case LevelBooster::mix:
        return BoosterType::max;
    }
    return BoosterType::hammer;
}

bool IsColour(GoalType t) {
    return t >= GoalType::pink && t <= GoalType::blue;
}

size_t ColourIndex(GoalType t) {
    return static_cast<size_t>(static_cast<int32_t>(t) - static_cast<int32_t>(GoalType::pink));
}

SceneObject* ChildOf(const ObjectRef& root, const std::string& path) {
    SceneObject* r = root.get();
    return r != nullptr ? r->FindChild(path, true) : nullptr;
}

template <class T> Handle<T> ComponentAt(SceneObject* object) {
    return Handle<T>(object != nullptr ? object->GetComponent<T>() : nullptr);
}

void SetText(const Handle<UiText>& text, int32_t value) {
    if (UiText* t = text.get()) {
        t->text = std::to_string(value);
    }
}

void SetActive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.get()) {
        o->SetActive(active);
    }
}

// The centre of a UI object's rectangle, in canvas space.
Vec2 CanvasCentre(const SceneObject& object) {
    if (const RectTransform* rect = object.GetRectTransform()) {
        return rect->LocalToCanvas(rect->LocalRect().Centre());
    }
    return object.GetTransform().WorldPosition();
}

// A point of `parent`'s rectangle as the anchored position of its child `child`.
Vec2 AsAnchoredPosition(const SceneObject& child, Vec2 parent_local) {
    if (const RectTransform* rect = child.GetRectTransform()) {
        return parent_local - rect->AnchorReference();
    }
    return parent_local;
}

} // namespace

const char* ScreenStateName(ScreenState s) {
    for (const auto& [state, name] : kStateNames) {
        if (state == s) {
            return name;
        }
    }
    return "wait";
}

std::optional<ScreenState> ScreenStateNamed(std::string_view name) {
    for (const auto& [state, text] : kStateNames) {
        if (name == text) {
            return state;
        }
    }
    return std::nullopt;
}

std::string gui_manager::BoosterButtonPath(LevelBooster b) {
    return std::string("game/down/") + kBoosterButtons[LevelBoosterIndex(b)];
}

void gui_manager::ReadSettings(SettingsReader& settings) {
    settings.Get("goal_animation_obj", goal_animation_obj_);
    settings.Get("award_text_locs", award_text_locs_);
    settings.Get("background", background_);
    settings.Get("goal_spacing", goal_spacing_);
    settings.Get("map_coin_value", map_coin_value_);
    for (SettingsReader& row : settings.Items("level_dialoges")) {
        LevelDialoges d;
        row.Require("level_num", d.level_num);
        row.Require("dialog_num", d.dialog_num);
        level_dialoges_.push_back(d);
    }
    for (int32_t level : DuplicateDialogLevels(level_dialoges_)) {
        Log("gui_manager: level " + std::to_string(level) +
                " has more than one dialogue; only the first is shown",
            LogSeverity::warning);
    }
    settings.Get("booster_help_locs", booster_help_locs_);
}

void gui_manager::Awake() {
    SceneObject& self = Object();
    game_gui_ = ObjectRef(self.FindChild("game", true));
    pause_menu_ = ObjectRef(ChildOf(game_gui_, "pause"));
    lose_life_window_ = ObjectRef(ChildOf(game_gui_, "lose_life"));
    goals_anim_rect_ = ComponentAt<RectTransform>(ChildOf(game_gui_, "goals_rect"));
    win_window_ = ObjectRef(ChildOf(game_gui_, "win"));
    win_score_count_ = ComponentAt<UiText>(ChildOf(win_window_, "window/score/count"));
    win_one_star_ = ObjectRef(ChildOf(win_window_, "window/stars/1"));
    win_two_star_ = ObjectRef(ChildOf(win_window_, "window/stars/2"));
    win_three_star_ = ObjectRef(ChildOf(win_window_, "window/stars/3"));
    lose_window_ = ObjectRef(ChildOf(game_gui_, "lose"));
    lose_steps_for_video_button_ = ObjectRef(ChildOf(lose_window_, "window/steps_for_ads"));
    lose_retry_ = ObjectRef(ChildOf(lose_window_, "window/retry"));
    win_coins_ = ObjectRef(ChildOf(win_window_, "window/coins"));
    win_coins_count_ = ComponentAt<UiText>(ChildOf(win_window_, "window/coins/count"));
    win_retry_ = ObjectRef(ChildOf(win_window_, "window/retry"));

    goals_root_ = ObjectRef(ChildOf(game_gui_, "top/goals"));
    goals_fruits_ = ObjectRef(ChildOf(goals_root_, "fruits"));
    BindGoalSlot(goal_cherry_, ChildOf(goals_fruits_, "cheery"), "");
    BindGoalSlot(goal_apple_, ChildOf(goals_fruits_, "apple"), "");
    goal_score_ = ObjectRef(ChildOf(goals_root_, "score"));
    goal_score_text_ = ComponentAt<UiText>(goal_score_.get());
    goals_elements_ = ObjectRef(ChildOf(goals_root_, "elements"));
    for (size_t i = 0; i < kColourNames.size(); ++i) {
        BindGoalSlot(goal_colours_[i], ChildOf(goals_elements_, kColourNames[i]), "");
    }
    BindGoalSlot(goal_ice_, ChildOf(goals_root_, "ice"), "ice/");
    score_text_ = ComponentAt<UiText>(ChildOf(game_gui_, "top/score/count"));
    staps_text_ = ComponentAt<UiText>(ChildOf(game_gui_, "top/steps/count"));
    meter_fill_ = ComponentAt<RectTransform>(ChildOf(game_gui_, "top/score/fill"));
    for (size_t i = 0; i < meter_marks_.size(); ++i) {
        meter_marks_[i] = ObjectRef(ChildOf(game_gui_, "top/score/stars/" + std::to_string(i + 1)));
    }

    const ObjectRef bar(ChildOf(game_gui_, "down"));
    for (const LevelBooster b : kLevelBoosters) {
        const std::string button = kBoosterButtons[LevelBoosterIndex(b)];
        booster_buttons_[LevelBoosterIndex(b)] = {ObjectRef(ChildOf(bar, button)),
                                                  ComponentAt<UiText>(ChildOf(bar, button + "/count"))};
    }
    boosters_help_ = ObjectRef(ChildOf(game_gui_, "booster_help"));
    boosters_help_text_ = ComponentAt<UiText>(ChildOf(boosters_help_, "Text"));

    start_card_ = ObjectRef(self.FindChild("start_card", true));
    award_root_ = ObjectRef(self.FindChild("awards", true));
    award_anim_ = ComponentAt<Animation>(award_root_.get());
    award_text_ = ComponentAt<UiText>(ChildOf(award_root_, "Text"));

    // What the scene's buttons and animation events call by name.
    RegisterOperation("Pause", [this](const OperationArg& arg) { Pause(arg.Int(1) != 0); });
    RegisterOperation("DialogEnd", [this](const OperationArg& arg) { DialogEnd(arg.String()); });
    RegisterOperation("GoHome", [this] { GoHome(); });
    RegisterOperation("OpenSettings", [this] { OpenSettings(); });
    RegisterOperation("LoseLifeGoHome", [this] { LoseLifeGoHome(); });
    RegisterOperation("LoseLifeCancel", [this] { LoseLifeCancel(); });
    RegisterOperation("NextLevelButton", [this] { NextLevelButton(); });
    RegisterOperation("RetryButton", [this] { RetryButton(); });
    RegisterOperation("GetStepsForMoney", [this] { GetStepsForMoney(); });
    RegisterOperation("GetStepsForADS", [this] { GetStepsForADS(); });
    RegisterOperation("LeaveLevelButton", [this] { LeaveLevelButton(); });
    RegisterOperation("ShopClosed", [this] { ShopClosed(); });
    RegisterOperation("EndLevel", [this] { EndLevel(); });
    RegisterOperation("ActivateRemoveElement", [this] { ActivateRemoveElement(); });
    RegisterOperation("ActivateChangeWithotStep", [this] { ActivateChangeWithotStep(); });
    RegisterOperation("ActivateBlackCookie", [this] { ActivateBlackCookie(); });
    RegisterOperation("ActivateMixField", [this] { ActivateMixField(); });
}

void gui_manager::BindGoalSlot(GoalSlot& slot, SceneObject* panel, const std::string& inner) {
    slot.panel = ObjectRef(panel);
    if (panel == nullptr) {
        return;
    }
    slot.count = ComponentAt<UiText>(panel->FindChild(inner + "count", true));
    slot.checkmark = ObjectRef(panel->FindChild(inner + "checkmark", true));
    slot.ico = ObjectRef(panel->FindChild(inner + "ico", true));
}

void gui_manager::Start() {
    Engine& engine = GetEngine();
    gameplay_manager_ = Handle<game_logic>(engine.FindObjectOfType<game_logic>(true));
    aud_ = Handle<audio_manager>(engine.FindObjectOfType<audio_manager>(true));
    loc_ = Handle<localizator>(engine.FindObjectOfType<localizator>(true));
    cam_ = Handle<Camera>(engine.MainCamera());
    main_camera_ = ObjectRef(cam_ ? &cam_->Object() : nullptr);
    load_man_ = Handle<loading_manager>(engine.FindObjectOfType<loading_manager>(true));
    // A damaged stored file is told over the level when the game starts on it: the board keeps clear of
    // the notice while it is up, and is laid out again when it goes.
    watch_notice_ = load_man_ && load_man_->StoredFilesNotice().has_value();
    ads_man_ = Handle<ads>(engine.FindObjectOfType<ads>(true));
    bill_ = Handle<billing>(engine.FindObjectOfType<billing>(true));
    character_ = Handle<character_dialoges>(engine.FindObjectOfType<character_dialoges>(true));
    GetPlayerDataTexts();
    SetPause(false);
    // The table cloth covers the view from the first frame, while the curtain opens; the level
    // start fits it again once the camera has been fitted to the board.
    FitBackground();
    StartTask(StartLevel());
}

bool gui_manager::IconsInFlight() const {
    return GetEngine().FindObjectOfType<animation_to_goal>() != nullptr;
}

bool gui_manager::AtRest() const {
    const game_logic* board = Board();
    return board != nullptr && board->State() == TurnState::wait_turn && !board->LevelWon() &&
           state_ == ScreenState::game && !IconsInFlight();
}

LevelOutcome gui_manager::Outcome() const {
    LevelOutcome o;
    if (ResultWindowOpen()) {
        o.result = ScreenStateName(state_);
    }
    o.score = goals_.Score();
    o.steps = steps_;
    o.stars = state_ == ScreenState::win ? goals_.StarsFor(goals_.Score()) : 0;
    return o;
}

std::optional<int32_t> gui_manager::DialogOf(int32_t collection_index) const {
    return FindLevelDialog(level_dialoges_, collection_index);
}

coin_panel* gui_manager::Coins() const {
    return GetEngine().FindObjectOfType<coin_panel>(true);
}

void gui_manager::Play(AudioType sound) const {
    if (audio_manager* a = aud_.get()) {
        a->PlaySound(sound);
    }
}

std::string gui_manager::LevelEvent(const char* code) const {
    return std::to_string(cur_level_) + code;
}

// ---- Level start ----

ResumableTask gui_manager::StartLevel() {
    if (const PrefsStore* prefs = GetEngine().Get<PrefsStore>()) {
        cur_level_ = prefs->Get("LevelForLoad", 0);
    }
    if (const LevelToPlay* coming = GetEngine().Get<LevelToPlay>()) {
        ShowStartCard(coming->level, coming->level.level_name);
    } else if (const loading_manager* progress = load_man_.get();
               progress != nullptr && cur_level_ >= 0 &&
               static_cast<size_t>(cur_level_) < progress->all_levels.levels.size()) {
        ShowStartCard(progress->GetLevel(cur_level_), cur_level_ + 1);
    }
    co_await Wait(1.0f);
    Play(AudioType::level_start);

    loading_manager* lm = load_man_.get();
    game_logic* board = Board();
    const LevelToPlay* given = GetEngine().Get<LevelToPlay>();
    given_level_ = given != nullptr;
    const bool in_collection = !given_level_ && lm != nullptr && cur_level_ >= 0 &&
                               static_cast<size_t>(cur_level_) < lm->all_levels.levels.size();
    const bool board_has_own_level = board != nullptr && board->HasLevel();
    if (given_level_) {
        level_ = given->level;
        given_boosters_ = given->boosters;
        collection_index_ = given->collection_index;
        tutorial_ = given->tutorial;
        given_stock_ = given->bar_boosters;
        RefreshBoosters();
    } else if (in_collection) {
        level_ = lm->GetLevel(cur_level_);
        collection_index_ = cur_level_;
        if (const TutorialData* tutorial = TutorialOf(lm->all_levels.tutorials, cur_level_)) {
            tutorial_ = tutorial->moves;
        }
    } else {
        // No collection to take the level from: play the level the board sets up for itself.
        if (board != nullptr && !board_has_own_level) {
            board->ReadLevelResource();
        }
        if (board != nullptr && board->HasLevel()) {
            Log("gui_manager: level " + std::to_string(cur_level_) +
                " is not in the collection; playing the board's own");
            level_ = board->Level();
        } else {
            Log("gui_manager: level " + std::to_string(cur_level_) + " cannot be found",
                LogSeverity::warning);
        }
    }
    LayOut();
    // A level from outside the collection has no place in the player's progress: its record is its own.
    record_ = lm != nullptr && !given_level_ ? lm->GetLevelMapData(cur_level_) : MapData{};
    if (lm != nullptr && in_collection) {
        lm->SetLevelInProgress(true);
    }
    if (board != nullptr && (given_level_ || in_collection)) {
        if (board_has_own_level) {
            board->RemoveLevel();
        }
        board->ReadLevel(level_);
        // The start boosters land when the opening is over; the board takes no turn before they are on it.
        // A level with a tutorial places none (they wait for a later level).
        board->AwaitStartBoosters(!tutorial_.empty() ? LevelBoosters{}
                                  : given_level_     ? given_boosters_
                                                     : board->PendingLevelBoosters());
    }
    if (level_.steps == 0) {
        level_.steps = 30;
    }

    goals_.Start(level_);
    ShowScore();
    steps_ = level_.steps;
    ShowSteps();
    PlaceStarMarks();
    InitGoals(level_);

    SetActive(game_gui_, true);
    state_ = ScreenState::game;
    PauseWhileAway();
    Animation* camera_anim = main_camera_ ? main_camera_->GetComponent<Animation>() : nullptr;
    if (camera_anim == nullptr || !camera_anim->Play("level_start_camera")) {
        // Without the opening move there is no event to wait for.
        CameraAnimationEnd();
    }
    SetHardLevel(level_.hard_level);
    analitics::SendEvent(GetEngine(), analytics_event::LevelStarted(cur_level_));
}

void gui_manager::InitGoals(const LevelSave& ls) {
    SetActive(goal_score_, false);
    SetActive(goal_ice_.panel, false);
    SetActive(goals_fruits_, false);
    SetActive(goals_elements_, false);
    switch (goals_.Kind()) {
    case GoalType::score:
        if (goals_.Left(GoalType::score) > 0) {
            SetText(goal_score_text_, goals_.Left(GoalType::score));
            SetActive(goal_score_, true);
        }
        break;
    case GoalType::ice:
        ShowCount(goal_ice_, goals_.Left(GoalType::ice));
        SetActive(goal_ice_.panel, true);
        break;
    case GoalType::fruits:
        SetActive(goals_fruits_, true);
        SetActive(goal_cherry_.panel, ls.goal_cherrys > 0);
        SetActive(goal_apple_.panel, ls.goal_apples > 0);
        ShowCount(goal_cherry_, goals_.Left(GoalType::cheery));
        ShowCount(goal_apple_, goals_.Left(GoalType::apple));
        LayOutRow({&goal_cherry_, &goal_apple_});
        break;
    default: {
        SetActive(goals_elements_, true);
        std::vector<const GoalSlot*> row;
        for (size_t i = 0; i < goal_colours_.size(); ++i) {
            const int32_t left = goals_.Left(GoalForColour(static_cast<int32_t>(i) + 1));
            SetActive(goal_colours_[i].panel, left > 0);
            ShowCount(goal_colours_[i], left);
            row.push_back(&goal_colours_[i]);
        }
        LayOutRow(row);
        break;
    }
    }
}

void gui_manager::LayOutRow(const std::vector<const GoalSlot*>& row) const {
    std::vector<SceneObject*> shown;
    for (const GoalSlot* slot : row) {
        if (SceneObject* panel = slot->panel.get(); panel != nullptr && panel->ActiveSelf()) {
            shown.push_back(panel);
        }
    }
    const float middle = (static_cast<float>(shown.size()) - 1.0f) * 0.5f;
    for (size_t i = 0; i < shown.size(); ++i) {
        Vec2& position = shown[i]->GetTransform().local_position;
        position.x = (static_cast<float>(i) - middle) * goal_spacing_;
    }
}

void gui_manager::Update() {
    if (LayoutOutdated()) {
        LayOut();
    }
}

bool gui_manager::LayoutOutdated() const {
    return level_.field.width > 0 &&
           (GetEngine().GetScreenSize() != laid_out_for_ || (watch_notice_ && NoticeShown() != laid_out_with_notice_));
}

bool gui_manager::NoticeShown() const {
    const loading_manager* progress = load_man_.get();
    return progress != nullptr && progress->NoticeShown();
}

void gui_manager::LayOut() {
    const ScreenSize screen = GetEngine().GetScreenSize();
    const BoardShape shape = BoardShape::Of(level_.field);
    laid_out_for_ = screen;
    laid_out_with_notice_ = NoticeShown();
    layout_ = LayOutLevel(screen, shape, laid_out_with_notice_);
    const float fit = CanvasFit::For(screen).scale;
    if (layout_.cell <= 0.0f || fit <= 0.0f) {
        return;
    }
    LogLayout(screen);
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    // Window pixels to the canvas's own space (its centre at the window's, y up).
    const auto canvas_point = [&](Vec2 p) { return Vec2{(p.x - w * 0.5f) / fit, (h * 0.5f - p.y) / fit}; };
    const auto place = [&](SceneObject* part, Vec2 pivot, Vec2 size, Vec2 at, float scale) {
        RectTransform* rect = part != nullptr ? part->GetRectTransform() : nullptr;
        if (rect == nullptr) {
            return;
        }
        rect->anchor_min = rect->anchor_max = {0.5f, 0.5f};
        rect->pivot = pivot;
        rect->size_delta = size;
        rect->SetAnchoredPosition(canvas_point(at));
        part->GetTransform().local_scale = {scale / fit, scale / fit};
    };
    namespace design = level_layout_design;
    const Rect& panel = layout_.goal_panel;
    place(ChildOf(game_gui_, "top"), {0.5f, 1.0f}, design::kPanel, {panel.x + panel.w * 0.5f, panel.y},
          layout_.ui_scale);
    place(ChildOf(game_gui_, "down"), {0.5f, 0.5f}, design::kBar, layout_.booster_bar.Centre(),
          layout_.ui_scale);
    place(boosters_help_.get(), {0.5f, 0.5f}, design::kHelp, layout_.booster_help.Centre(), fit);
    if (loading_manager* progress = load_man_.get()) {
        progress->PlaceNotice(canvas_point(layout_.notice.Centre()));
    }
    if (SceneObject* banner = award_root_.get()) {
        // Its clip scales it; only its place is the layout's.
        if (RectTransform* rect = banner->GetRectTransform()) {
            rect->anchor_min = rect->anchor_max = {0.5f, 0.5f};
            rect->SetAnchoredPosition(canvas_point(layout_.banner.Centre()));
        }
    }

    Camera* camera = cam_.get();
    const game_logic* board = Board();
    if (camera == nullptr || board == nullptr) {
        return;
    }
    const float c = board->CellSize();
    const float ppu = layout_.cell / c;
    camera->orthographic_size = h / (2.0f * ppu);
    // The used cells' box in the world: the board is centred on the world's origin.
    const float left =
        (static_cast<float>(shape.first_column) - static_cast<float>(shape.columns) * 0.5f) * c;
    const float bottom = (static_cast<float>(shape.first_row) - static_cast<float>(shape.rows) * 0.5f) * c;
    camera->mask = {left, bottom, static_cast<float>(shape.UsedColumns()) * c,
                    static_cast<float>(shape.UsedRows()) * c};
    // The camera's holder stands where the board's centre shows at the layout's board centre; the
    // camera itself keeps its own position for the opening move.
    const Vec2 board_centre = camera->mask.Centre();
    const Vec2 on_screen = layout_.board.Centre();
    SceneObject& eye = camera->Object();
    SceneObject& holder = eye.Parent() != nullptr ? *eye.Parent() : eye;
    Vec2& position = holder.GetTransform().local_position;
    position.x = board_centre.x - (on_screen.x - w * 0.5f) / ppu;
    position.y = board_centre.y + (on_screen.y - h * 0.5f) / ppu;
    FitBackground();
}

// One line a layout, for the window tests and for a player's report: the parts' window rectangles
// (x y width height, whole pixels).
void gui_manager::LogLayout(ScreenSize screen) const {
    const auto rect = [](const char* name, const Rect& r) {
        return std::string(name) + " " + std::to_string(std::lround(r.x)) + " " + std::to_string(std::lround(r.y)) +
               " " + std::to_string(std::lround(r.w)) + " " + std::to_string(std::lround(r.h));
    };
    Log("Level layout " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": " +
        rect("board", layout_.board) + ", " + rect("panel", layout_.goal_panel) + ", " +
        rect("pause", layout_.pause_button) + ", " + rect("bar", layout_.booster_bar));
}

Rect gui_manager::DialogueStage() const {
    // Laid out afresh: the dialogue may ask in the frame the window changed size, before this screen's
    // own update has followed it.
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (level_.field.width <= 0) {
        return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    return LayOutLevel(screen, BoardShape::Of(level_.field), NoticeShown()).dialogue;
}

bool gui_manager::IsPanelOrBar(const SceneObject& part) const {
    const SceneObject* panel = ChildOf(game_gui_, "top");
    const SceneObject* bar = ChildOf(game_gui_, "down");
    for (const SceneObject* o = &part; o != nullptr; o = o->Parent()) {
        if (o == panel || o == bar) {
            return true;
        }
    }
    return false;
}

void gui_manager::FitBackground() const {
    SpriteRenderer* back = background_.get();
    Camera* camera = cam_.get();
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (back == nullptr || camera == nullptr || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    // Cover the whole view with the portrait picture, cropping what overhangs.
    const float view_h = camera->orthographic_size * 2.0f;
    const float view_w = view_h * static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float aspect = 1080.0f / 1920.0f;
    const float h = std::max(view_h, view_w / aspect);
    back->size = {h * aspect, h};
}

void gui_manager::ShowCount(const GoalSlot& slot, int32_t count) const {
    SetText(slot.count, count);
    if (UiText* text = slot.count.get()) {
        text->Object().SetActive(true);
    }
    SetActive(slot.checkmark, false);
}

void gui_manager::Tick(const GoalSlot& slot) const {
    SetActive(slot.checkmark, true);
    if (UiText* text = slot.count.get()) {
        text->Object().SetActive(false);
    }
}

void gui_manager::SetHardLevel(bool h) {
    for (level_textures* look : GetEngine().FindObjectsOfType<level_textures>(true)) {
        look->Init(h);
    }
}

void gui_manager::CameraAnimationEnd() {
    HideStartCard();
    if (!CheckDialog()) {
        AfterOpening();
    }
}

void gui_manager::AfterOpening() {
    game_logic* board = Board();
    if (board == nullptr) {
        return;
    }
    // A level that teaches its first moves starts its tutorial; the start boosters wait for a later
    // level (their keys stay).
    if (CheckTutorial()) {
        return;
    }
    if (given_level_) {
        // A handed-over level starts with its own boosters.
        board->PlaceLevelBoosters(given_boosters_);
    } else {
        board->CheckForLevelBoosters();
    }
}

bool gui_manager::CheckTutorial() {
    if (tutorial_started_ || tutorial_.empty()) {
        return false;
    }
    auto* tutorial = GetEngine().FindObjectOfType<level_tutorial>(true);
    if (tutorial == nullptr) {
        return false;
    }
    tutorial_started_ = true;
    tutorial->SetTutorial(tutorial_, level_.level_name);
    return true;
}

bool gui_manager::CheckDialog() {
    if (!character_) {
        character_ = Handle<character_dialoges>(GetEngine().FindObjectOfType<character_dialoges>(true));
    }
    character_dialoges* window = character_.get();
    const std::optional<int32_t> dialog =
        collection_index_ >= 0 ? FindLevelDialog(level_dialoges_, collection_index_) : std::nullopt;
    if (window == nullptr || !dialog) {
        return false;
    }
    window->SetDialog(*dialog, &Object(), ScreenStateName(state_));
    if (game_logic* board = Board()) {
        board->SetPause(true);
    }
    state_ = ScreenState::dialog;
    return true;
}

void gui_manager::DialogEnd(const std::string& s) {
    if (state_ != ScreenState::dialog) {
        return;
    }
    if (game_logic* board = Board()) {
        board->SetPause(false);
    }
    state_ = ScreenStateNamed(s).value_or(ScreenState::game);
    AfterOpening();
}

// ---- Goals, score and steps ----

void gui_manager::SetGoal(GoalType t, int32_t count, SceneObject* trs) {
    SetGoal(t, count, trs != nullptr ? trs->GetTransform().WorldPosition() : Vec2{});
}

void gui_manager::SetGoal(GoalType t, int32_t count, Vec2 world_position) {
    if (goals_.Wants(t)) {
        StartGoalAnimation(t, count, world_position);
    } else if (t == GoalType::score) {
        AddLevelScore(count);
    }
}

const gui_manager::GoalSlot* gui_manager::SlotOf(GoalType t) const {
    switch (t) {
    case GoalType::ice:
        return &goal_ice_;
    case GoalType::cheery:
        return &goal_cherry_;
    case GoalType::apple:
        return &goal_apple_;
    default:
        return IsColour(t) ? &goal_colours_[ColourIndex(t)] : nullptr;
    }
}

SceneObject* gui_manager::GetGoalTrs(GoalType t) const {
    switch (t) {
    case GoalType::score:
        return score_text_ ? &score_text_->Object() : nullptr;
    default: {
        const GoalSlot* slot = SlotOf(t);
        return slot != nullptr ? slot->ico.get() : nullptr;
    }
    }
}

void gui_manager::StartGoalAnimation(GoalType t, int32_t count, Vec2 world_position) {
    RectTransform* rect = goals_anim_rect_.get();
    SceneObject* target = GetGoalTrs(t);
    Camera* camera = cam_.get();
    SceneObject* icon = nullptr;
    if (rect != nullptr && target != nullptr && camera != nullptr && goal_animation_obj_) {
        icon = GetEngine().Instantiate(goal_animation_obj_, &rect->Object());
    }
    auto* flight = icon != nullptr ? icon->GetComponent<animation_to_goal>() : nullptr;
    if (flight == nullptr) {
        // Nothing can fly: the count lands at once.
        if (icon != nullptr) {
            GetEngine().Destroy(icon);
        }
        GetGoal(t, count);
        return;
    }
    const Vec2 start = rect->ScreenToLocal(camera->WorldToScreen(world_position));
    icon->GetTransform().local_position = AsAnchoredPosition(*icon, start);
    const Vec2 end = AsAnchoredPosition(*icon, rect->CanvasToLocal(CanvasCentre(*target)));

    std::string picture;
    if (t == GoalType::score) {
        if (auto* image = icon->GetComponent<UiImage>()) {
            image->SetEnabled(false);
        }
        if (SceneObject* label = icon->FindChild("score", true)) {
            label->SetActive(true);
            if (auto* text = label->GetComponent<UiText>()) {
                text->text = std::to_string(count);
            }
        }
    } else if (const auto* image = target->GetComponent<UiImage>()) {
        picture = image->sprite;
    }
    flight->Init(end, t, picture, this, count);
}

void gui_manager::GetGoal(GoalType t, int32_t count) {
    const level_goals::Landing landing = goals_.Land(t, count);
    if (!landing.counted) {
        return;
    }
    if (t == GoalType::score) {
        ShowScore();
    } else if (const GoalSlot* slot = SlotOf(t)) {
        SetText(slot->count, landing.left);
        if (landing.ticked) {
            Tick(*slot);
        }
    }
    if (landing.complete) {
        LevelWin();
    }
}

void gui_manager::AddLevelScore(int32_t c) {
    goals_.AddScore(c);
    ShowScore();
}

void gui_manager::ShowScore() {
    SetText(score_text_, goals_.Score());
    ShowStarMeter();
}

void gui_manager::ShowSteps() {
    SetText(staps_text_, steps_);
}

namespace {
// The meter's track inside the score bar, in the bar's units.
constexpr float kMeterWidth = 693.0f;

float MeterShare(int32_t value, int32_t full) {
    return full > 0 ? std::clamp(static_cast<float>(value) / static_cast<float>(full), 0.0f, 1.0f) : 0.0f;
}
} // namespace

void gui_manager::ShowStartCard(const LevelSave& level, int32_t number) {
    SceneObject* card = start_card_.get();
    if (card == nullptr) {
        return;
    }
    // The goal the panel will count (one kind, in the panel's order) and how much of it.
    const int32_t colours = std::max(level.goal_pink, 0) + std::max(level.goal_violet, 0) +
                            std::max(level.goal_red, 0) + std::max(level.goal_orange, 0) +
                            std::max(level.goal_cyan, 0) + std::max(level.goal_blue, 0);
    const int32_t fruit = std::max(level.goal_cherrys, 0) + std::max(level.goal_apples, 0);
    int32_t word = 0;
    int32_t count = 0;
    if (level.goal_score > 0) {
        word = kWordTargetScore;
        count = level.goal_score;
    } else if (level.goal_ices > 0) {
        word = kWordClearIce;
        count = level.goal_ices;
    } else if (fruit > 0) {
        word = kWordBringFruit;
        count = fruit;
    } else if (colours > 0) {
        word = kWordCollect;
        count = colours;
    }
    const localizator* words = loc_.get();
    const auto text_at = [&](const char* path) { return ComponentAt<UiText>(card->FindChild(path, true)); };
    if (UiText* title = text_at("title").get()) {
        title->text = (words != nullptr ? words->Word(kWordLevel) : std::string("Level")) + " " +
                      std::to_string(number);
    }
    if (UiText* goal = text_at("goal").get()) {
        goal->text = word != 0 && words != nullptr ? words->Word(word) : std::string();
    }
    if (UiText* amount = text_at("count").get()) {
        amount->text = count > 0 ? std::to_string(count) : std::string();
    }
    // Over the middle of the board that is about to come in.
    const ScreenSize screen = GetEngine().GetScreenSize();
    const float fit = CanvasFit::For(screen).scale;
    const LevelLayout coming = LayOutLevel(screen, BoardShape::Of(level.field), NoticeShown());
    if (RectTransform* rect = card->GetRectTransform(); rect != nullptr && fit > 0.0f && coming.cell > 0.0f) {
        const Vec2 centre = coming.board.Centre();
        rect->anchor_min = rect->anchor_max = {0.5f, 0.5f};
        rect->SetAnchoredPosition({(centre.x - static_cast<float>(screen.width) * 0.5f) / fit,
                                   (static_cast<float>(screen.height) * 0.5f - centre.y) / fit});
    }
    card->SetActive(true);
}

void gui_manager::HideStartCard() {
    SetActive(start_card_, false);
}

void gui_manager::PlaceStarMarks() {
    const std::array<int32_t, 3>& thresholds = goals_.StarScores();
    const int32_t three_star_score = thresholds[2];
    for (size_t i = 0; i < meter_marks_.size(); ++i) {
        SceneObject* mark = meter_marks_[i].get();
        if (mark == nullptr) {
            continue;
        }
        // A level without star scores has no meter.
        mark->SetActive(three_star_score > 0 && thresholds[i] > 0);
        mark->GetTransform().local_position.x =
            (MeterShare(thresholds[i], three_star_score) - 0.5f) * kMeterWidth;
    }
}

void gui_manager::ShowStarMeter() {
    if (RectTransform* fill = meter_fill_.get()) {
        const float share = MeterShare(goals_.Score(), goals_.StarScores()[2]);
        fill->size_delta.x = share * kMeterWidth;
        fill->Object().SetActive(share > 0.0f);
    }
    const std::array<int32_t, 3>& thresholds = goals_.StarScores();
    for (size_t i = 0; i < meter_marks_.size(); ++i) {
        if (auto* image = ComponentAt<UiImage>(meter_marks_[i].get()).get()) {
            image->sprite =
                thresholds[i] > 0 && goals_.Score() >= thresholds[i] ? "ui/star" : "ui/star_empty";
        }
    }
}

void gui_manager::SetStep() {
    steps_ = std::max(steps_ - 1, 0);
    ShowSteps();
    if (steps_ == 0) {
        LevelLose();
        if (audio_manager* a = aud_.get()) {
            a->LevelEnd();
        }
    }
}

void gui_manager::MinusStep() {
    --steps_;
    ShowSteps();
}

// ---- Award banner ----

void gui_manager::SetAward(int32_t c) {
    int index = -1;
    if (c >= 3 && c <= 5) {
        index = c - 3;
    } else if (c == kLevelCompleteAward) {
        index = 3;
    }
    if (index < 0 || static_cast<size_t>(index) >= award_text_locs_.size()) {
        return;
    }
    if (UiText* text = award_text_.get(); text != nullptr && loc_) {
        text->text = loc_->Word(award_text_locs_[static_cast<size_t>(index)]);
    }
    SetActive(award_root_, true);
    if (Animation* anim = award_anim_.get(); anim != nullptr && !anim->clips.empty()) {
        anim->Play(anim->clips.front()->name);
    }
}

// ---- Win ----

void gui_manager::LevelWin() {
    // An armed hammer or black cookie holds the board waiting for its target; the won board must settle.
    bar_.DisarmAll();
    if (game_logic* board = Board()) {
        board->LevelEnd();
    }
}

void gui_manager::WinAnimationEnded() {
    if (state_ == ScreenState::win || state_ == ScreenState::leaving) {
        return;
    }
    state_ = ScreenState::win;
    if (audio_manager* a = aud_.get()) {
        a->LevelEnd();
    }
    // The points of the last bonuses may still be flying to the score panel: the window waits for
    // them, so that its score, its stars and the record are those the panel ends on.
    if (!IconsInFlight()) {
        OpenWinWindow();
    } else {
        StartTask(OpenWinWindowWhenIconsLand());
    }
}

ResumableTask gui_manager::OpenWinWindowWhenIconsLand() {
    co_await WaitUntil([this] { return !IconsInFlight(); });
    OpenWinWindow();
}

void gui_manager::OpenWinWindow() {
    Play(AudioType::win);
    SetActive(win_window_, true);
    SetActive(win_one_star_, false);
    SetActive(win_two_star_, false);
    SetActive(win_three_star_, false);
    const int32_t score = goals_.Score();
    SetText(win_score_count_, score);
    const int32_t stars = goals_.StarsFor(score);
    const loading_manager* lm = load_man_.get();
    if (lm != nullptr && !given_level_) {
        record_ = lm->GetLevelMapData(cur_level_);
    }
    // The first three stars of a level lay a coin on the map's path; the window says what it is worth.
    const bool coin_won = stars == 3 && !given_level_ && record_.stars_count < 3 && !record_.coins_drop;
    SetActive(win_coins_, coin_won);
    if (UiText* count = win_coins_count_.get()) {
        count->text = "+" + std::to_string(map_coin_value_);
    }
    SetActive(win_retry_, !given_level_);
    record_.stars_count = std::max(record_.stars_count, stars);
    record_.score_count = std::max(record_.score_count, score);
    RecordWin();
    StartTask(StarsAnimation(stars));
    analitics::SendEvent(GetEngine(), analytics_event::LevelWon(cur_level_));
}

ResumableTask gui_manager::StarsAnimation(int32_t sc) {
    // The stars fill from the left: the first earned lights "1" (left), then "2" (the raised
    // middle), then "3" (right), so two stars never leave a gap in the row.
    co_await Wait(kFirstStarWait);
    Play(AudioType::one_star);
    SetActive(win_one_star_, true);
    if (sc <= 1) {
        co_return;
    }
    co_await Wait(kNextStarWait);
    Play(AudioType::two_star);
    SetActive(win_two_star_, true);
    if (sc == 2) {
        co_return;
    }
    co_await Wait(kNextStarWait);
    Play(AudioType::three_star);
    SetActive(win_three_star_, true);
}

void gui_manager::RecordWin() {
    loading_manager* lm = load_man_.get();
    if (lm == nullptr || given_level_) {
        return;
    }
    // Stored (and the next level opened) as the window opens, so that a game closed over the window
    // keeps the win.
    lm->SetMapData(record_, cur_level_);
    lm->SetLevelInProgress(false);
}

void gui_manager::NextLevelButton() {
    if (state_ != ScreenState::win) {
        return;
    }
    // The first two levels are left without an advert.
    GoToMap(cur_level_ > 1);
}

void gui_manager::RetryButton() {
    loading_manager* lm = load_man_.get();
    if ((state_ != ScreenState::win && state_ != ScreenState::lose) || lm == nullptr || given_level_) {
        return;
    }
    const int32_t cost = state_ == ScreenState::lose ? kLivesForLeaving : 0;
    Play(AudioType::button);
    if (lm->p_data.lifes - cost < 1) {
        if (lives_seller* seller = GetEngine().FindObjectOfType<lives_seller>(true)) {
            // Held while the shop's window is open; the shop lets the level go when it closes.
            SetPause(true);
            seller->OpenLifesShop();
        }
        return;
    }
    if (cost > 0) {
        lm->SetLevelInProgress(false);
        lm->SetLife(-cost, true);
    }
    if (coin_panel* coins = Coins()) {
        coins->HideMoney();
    }
    bar_.DisarmAll();
    state_ = ScreenState::leaving;
    if (PrefsStore* prefs = GetEngine().Get<PrefsStore>()) {
        prefs->Set("LevelForLoad", cur_level_);
    }
    lm->LoadLevelByName("game", true);
}

void gui_manager::GoToMap(bool show_advert) {
    bar_.DisarmAll();
    state_ = ScreenState::leaving;
    if (loading_manager* lm = load_man_.get()) {
        lm->LoadLevelByName("map", true);
    }
    Play(AudioType::button);
    if (show_advert) {
        if (ads* a = ads_man_.get()) {
            a->ShowADS(ADSType::ogury);
        }
    }
}

// ---- Loss ----

void gui_manager::LevelLose() {
    if (game_logic* board = Board()) {
        board->LevelLose();
    }
    if (coin_panel* coins = Coins()) {
        coins->RefreshMoney();
    }
}

void gui_manager::LevelLoseEnd() {
    if (state_ == ScreenState::lose || state_ == ScreenState::win || state_ == ScreenState::leaving) {
        return;
    }
    // Under the pause menu (or its leave window) the lose window waits until the player is back.
    if (state_ == ScreenState::pause || state_ == ScreenState::lose_life) {
        lose_waiting_ = true;
        return;
    }
    // Goal icons still in flight may complete the goal: the level is decided once they have landed.
    if (IconsInFlight()) {
        if (!lose_after_icons_) {
            lose_after_icons_ = true;
            StartTask(LoseWhenIconsLand());
        }
        return;
    }
    OpenLoseWindow();
}

ResumableTask gui_manager::LoseWhenIconsLand() {
    co_await WaitUntil([this] { return !IconsInFlight(); });
    lose_after_icons_ = false;
    // Won with the last icon: the board's level end plays out to the win window.
    const game_logic* board = Board();
    if (board == nullptr || !board->LevelWon()) {
        LevelLoseEnd();
    }
}

void gui_manager::OpenLoseWindow() {
    bar_.DisarmAll();
    state_ = ScreenState::lose;
    Play(AudioType::lose);
    SetActive(lose_window_, true);
    SetActive(lose_retry_, !given_level_);
    if (coin_panel* coins = Coins()) {
        coins->ShowMoney();
    }
    billing* b = bill_.get();
    ShowADSButton(b != nullptr && b->AdsReady());
    analitics::SendEvent(GetEngine(), analytics_event::LevelLost(cur_level_));
}

const SceneObject* gui_manager::LoseWindowFrame() const {
    const SceneObject* window = lose_window_.get();
    return state_ == ScreenState::lose && window != nullptr ? window->FindChild("window", true) : nullptr;
}

void gui_manager::ShowADSButton(bool b) {
    SetActive(lose_steps_for_video_button_, b);
}

void gui_manager::GetStepsForMoney() {
    loading_manager* lm = load_man_.get();
    if (state_ != ScreenState::lose || lm == nullptr || !lm->SetMoney(-kStepsPrice)) {
        return;
    }
    steps_ += kStepsForMoney;
    CancelLose();
    analitics::SendEvent(GetEngine(), analytics_event::StepsBought(cur_level_));
}

void gui_manager::GetStepsForADS() {
    if (state_ != ScreenState::lose) {
        return;
    }
    if (billing* b = bill_.get()) {
        b->GetForADS(kStepsVideoState, &Object());
    }
    analitics::SendEvent(GetEngine(), analytics_event::StepsVideoAsked(cur_level_));
}

void gui_manager::ADSResult(const AdsStateResult& r) {
    // A late answer after the window was left by another way must not hand out steps mid-game.
    if (!r.result || r.state != kStepsVideoState || state_ != ScreenState::lose) {
        return;
    }
    steps_ += kStepsForVideo;
    CancelLose();
}

void gui_manager::CancelLose() {
    state_ = ScreenState::game;
    if (audio_manager* a = aud_.get()) {
        a->CancelLose();
    }
    if (coin_panel* coins = Coins()) {
        coins->HideMoney();
    }
    ShowSteps();
    Play(AudioType::window_close);
    CloseWindow(lose_window_);
    if (game_logic* board = Board()) {
        board->CancelLevelLose();
    }
}

void gui_manager::LeaveLevelButton() {
    if (state_ != ScreenState::lose) {
        return;
    }
    if (loading_manager* lm = load_man_.get()) {
        lm->SetLevelInProgress(false);
        lm->SetLife(-kLivesForLeaving, true);
    }
    if (coin_panel* coins = Coins()) {
        coins->HideMoney();
    }
    GoToMap(true);
}

void gui_manager::CloseWindow(const ObjectRef& window) const {
    SceneObject* w = window.get();
    if (w == nullptr) {
        return;
    }
    auto* anim = w->GetComponent<Animation>();
    if (anim == nullptr || !anim->Play("pause_out")) {
        w->SetActive(false);
    }
}

// ---- Pause ----

void gui_manager::Pause(bool p) {
    SwitchPause(p, true);
}

void gui_manager::OnFocusChanged(bool focused) {
    window_away_ = !focused;
    if (!focused) {
        PauseWhileAway();
        return;
    }
    if (std::exchange(paused_for_focus_, false) && state_ == ScreenState::pause) {
        SwitchPause(false, false);
    }
}

void gui_manager::PauseWhileAway() {
    // A level screen made while the window was away has not heard it go.
    if ((window_away_ || !GetEngine().GetInput().Focused()) && state_ == ScreenState::game) {
        SwitchPause(true, false);
        paused_for_focus_ = state_ == ScreenState::pause;
    }
}

void gui_manager::SwitchPause(bool p, bool with_sound) {
    if (p) {
        // Once the goal is complete the win plays out: there is nothing left to leave by pausing.
        const game_logic* board = Board();
        if (state_ != ScreenState::game || (board != nullptr && board->LevelWon())) {
            return;
        }
        state_ = ScreenState::pause;
        if (with_sound) {
            Play(AudioType::window);
        }
        SetActive(pause_menu_, true);
        HoldBoard();
    } else {
        if (state_ != ScreenState::pause) {
            return;
        }
        state_ = ScreenState::game;
        if (with_sound) {
            Play(AudioType::window_close);
        }
        CloseWindow(pause_menu_);
        HoldBoard();
        OpenWaitingLoseWindow();
    }
}

// The pause window's settings button: the settings window opens over it, and the pause window is
// there again when it closes.
void gui_manager::OpenSettings() {
    if (state_ != ScreenState::pause) {
        return;
    }
    if (auto* window = GetEngine().FindObjectOfType<settings_screen>(true)) {
        window->OpenSettings(nullptr);
    }
}

void gui_manager::SetPause(bool p) {
    held_by_shop_ = p;
    HoldBoard();
}

void gui_manager::HoldBoard() const {
    if (game_logic* board = Board()) {
        board->SetPause(held_by_shop_ || state_ == ScreenState::pause || state_ == ScreenState::lose_life);
    }
}

void gui_manager::GoHome() {
    if (state_ != ScreenState::pause) {
        return;
    }
    state_ = ScreenState::lose_life;
    SetActive(pause_menu_, false);
    SetActive(lose_life_window_, true);
    Play(AudioType::button);
    Play(AudioType::lose_life);
}

void gui_manager::LoseLifeGoHome() {
    if (state_ != ScreenState::lose_life) {
        return;
    }
    if (loading_manager* lm = load_man_.get()) {
        lm->SetLevelInProgress(false);
        lm->SetLife(-kLivesForLeaving, true);
    }
    GoToMap(true);
    analitics::SendEvent(GetEngine(), analytics_event::LevelLeft(cur_level_));
}

void gui_manager::LoseLifeCancel() {
    if (state_ != ScreenState::lose_life) {
        return;
    }
    state_ = ScreenState::game;
    Play(AudioType::window_close);
    CloseWindow(lose_life_window_);
    HoldBoard();
    OpenWaitingLoseWindow();
}

void gui_manager::OpenWaitingLoseWindow() {
    if (std::exchange(lose_waiting_, false)) {
        // The lose window takes the place of the closing window at once, so nothing stands over it.
        SetActive(pause_menu_, false);
        SetActive(lose_life_window_, false);
        LevelLoseEnd();
    }
}

void gui_manager::ShopClosed() {
    SetPause(false);
}

void gui_manager::EndLevel() {
    if (game_logic* board = Board()) {
        board->RemoveLevel();
    }
}

// ---- Booster bar ----

void gui_manager::GetPlayerDataTexts() {
    for (const LevelBooster b : kLevelBoosters) {
        SetText(booster_buttons_[LevelBoosterIndex(b)].count, InStock(b));
    }
}

void gui_manager::RefreshBoosters() {
    GetPlayerDataTexts();
}

void gui_manager::ActivateRemoveElement() {
    PressBooster(LevelBooster::hammer);
}

void gui_manager::ActivateChangeWithotStep() {
    PressBooster(LevelBooster::free_swap);
}

void gui_manager::ActivateBlackCookie() {
    PressBooster(LevelBooster::black_cookie);
}

void gui_manager::ActivateMixField() {
    PressBooster(LevelBooster::mix);
}

void gui_manager::PressBooster(LevelBooster b) {
    Play(AudioType::button);
    // The player turned to the bar: a sweet picked before is not the first of a swap any more.
    if (game_logic* board = Board()) {
        board->DropPick();
    }
    bar_.Press(b);
}

void gui_manager::BoosterUsed(LevelBooster kind) {
    bar_.Used(kind);
}

bool gui_manager::TakesBoosters() const {
    const game_logic* board = Board();
    return state_ == ScreenState::game && !held_by_shop_ && board != nullptr && !board->Paused() &&
           board->State() == TurnState::wait_turn && !board->IsTutorial() && !board->LevelWon() &&
           !board->LevelLost();
}

int32_t gui_manager::InStock(LevelBooster b) const {
    if (given_level_) {
        return given_stock_[LevelBoosterIndex(b)];
    }
    const loading_manager* lm = load_man_.get();
    if (lm == nullptr) {
        return 0;
    }
    switch (b) {
    case LevelBooster::hammer:
        return lm->p_data.hammer_count;
    case LevelBooster::free_swap:
        return lm->p_data.unstep_count;
    case LevelBooster::black_cookie:
        return lm->p_data.black_cookie_count;
    case LevelBooster::mix:
        return lm->p_data.mix_field_count;
    }
    return 0;
}

void gui_manager::TakeFromStock(LevelBooster b) {
    if (given_level_) {
        --given_stock_[LevelBoosterIndex(b)];
        RefreshBoosters();
        return;
    }
    loading_manager* lm = load_man_.get();
    if (lm == nullptr) {
        return;
    }
    // Stored at once, and the bar redrawn through the profile's views.
    switch (b) {
    case LevelBooster::hammer:
        lm->ChangeHummers(-1);
        break;
    case LevelBooster::free_swap:
        lm->ChangeUnstep(-1);
        break;
    case LevelBooster::black_cookie:
        lm->ChangeCookie(-1);
        break;
    case LevelBooster::mix:
        lm->ChangeMix(-1);
        break;
    }
}

void gui_manager::OfferPurchase(LevelBooster b) {
    // A handed-over level buys nothing: it is no part of the player's progress.
    booster_seller* seller = given_level_ ? nullptr : GetEngine().FindObjectOfType<booster_seller>(true);
    if (seller == nullptr) {
        return;
    }
    Log("state wait");
    // Held before the window opens: the shop lets the level go when its last window closes.
    SetPause(true);
    seller->TryBuyBooster(StockType(b));
}

bool gui_manager::ArmOnBoard(LevelBooster b) {
    game_logic* board = Board();
    if (board == nullptr) {
        return false;
    }
    switch (b) {
    case LevelBooster::hammer:
        return board->RemoveOneElement();
    case LevelBooster::free_swap:
        return board->ChangeElementsWithoutStep();
    case LevelBooster::black_cookie:
        return board->BlackCookieActivate();
    case LevelBooster::mix:
        return false;
    }
    return false;
}

void gui_manager::DisarmOnBoard(LevelBooster b) {
    game_logic* board = Board();
    if (board == nullptr) {
        return;
    }
    switch (b) {
    case LevelBooster::hammer:
        board->CancelRemoveOneElement();
        break;
    case LevelBooster::free_swap:
        board->CancelChangeElementsWithoutStep();
        break;
    case LevelBooster::black_cookie:
        board->CancelBlackCoockieBooster();
        break;
    case LevelBooster::mix:
        break;
    }
}

bool gui_manager::MixBoard() {
    game_logic* board = Board();
    return board != nullptr && board->Mix();
}

void gui_manager::ShowArmed(LevelBooster b, bool armed) {
    if (auto* image = ComponentAt<UiImage>(booster_buttons_[LevelBoosterIndex(b)].button.get()).get()) {
        image->color = armed ? Color{1.0f, 0.0f, 0.0f, 1.0f} : Color::White();
    }
}

void gui_manager::ShowHelp(std::optional<LevelBooster> b) {
    SceneObject* help = boosters_help_.get();
    if (help == nullptr) {
        return;
    }
    auto* anim = help->GetComponent<Animation>();
    if (!b) {
        if (help->ActiveSelf() && (anim == nullptr || !anim->Play("out"))) {
            help->SetActive(false);
        }
        return;
    }
    const size_t i = LevelBoosterIndex(*b);
    if (UiText* text = boosters_help_text_.get(); text != nullptr && loc_ && i < booster_help_locs_.size()) {
        text->text = loc_->Word(booster_help_locs_[i]);
    }
    help->SetActive(true);
    if (anim != nullptr) {
        anim->Play("help_in");
    }
}

void gui_manager::SendArmed(LevelBooster b) {
    switch (b) {
    case LevelBooster::hammer:
        analitics::SendEvent(GetEngine(), analytics_event::HammerArmed(cur_level_));
        break;
    case LevelBooster::free_swap:
        analitics::SendEvent(GetEngine(), analytics_event::FreeSwapArmed(cur_level_));
        break;
    case LevelBooster::black_cookie:
        analitics::SendEvent(GetEngine(), analytics_event::BlackCookieArmed(cur_level_));
        break;
    case LevelBooster::mix:
        analitics::SendEvent(GetEngine(), analytics_event::MixUsed(cur_level_));
        break;
    }
}

uint64_t gui_manager::IdleFrames(const FrameSteps&, uint64_t limit) const {
    return LayoutOutdated() ? 0 : limit;
}

} // namespace teatime
