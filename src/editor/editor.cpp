/*
 * Runs the level editing screen: buttons, text fields, mouse and keys become edits of the
 * session's editor_model, and the grid, fields, problem list and difficulty figures are then
 * redrawn from that model. The model and the status line belong to editor_session; the editor
 * itself holds what is on screen and the values for the next level to be made. Awake() binds the
 * fields before Start() opens a level and calls Show(), the common redraw after a change. Update()
 * handles the board while state_ is "input", and Layout() gives the camera the area the panels
 * leave free.
 */
#include "editor/editor.h"

#include "board/grid_element.h"
#include "board/level_check.h"
#include "board/level_file.h"
#include "editor/editor_playtest.h"
#include "editor/editor_session.h"
#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_text.h"
#include "platform/render/ui_text_input.h"
#include "platform/render/ui_toggle.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

namespace teatime {

namespace {

// Root object of the panels; FieldAt(), SetText() and the other lookups put it before their
// relative paths.
constexpr const char* kUi = "ui";

// The panels' size on the layout, and the gaps between them (layout units).
constexpr float kPanelWidth = 520.0f;
// The level and goals panels are tall; actions, difficulty, problems and keys are short. Layout()
// adds up its columns from these two heights, so a change here also moves the point where it
// switches between wide and tall.
constexpr float kTallPanel = 620.0f;
constexpr float kShortPanel = 330.0f;
constexpr float kGap = 16.0f;
// The tabs over the lower panels of a tall window, two to a panel's width.
constexpr float kTabHeight = 56.0f;
constexpr float kTabGap = 8.0f;

// A decimal 32-bit number and nothing else, as the fields give it.
std::optional<int32_t> Number(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be used up: "12" and "-3" pass, while "", "12a", " 5" and "+5" are
    // refused, the last because from_chars takes no plus sign. 99999999999 sets the out-of-range
    // error and is refused too, instead of being cut to 32 bits.
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

std::string Percent(double share) {
    // Rounds to the nearest whole percent, so a share of 0.456 becomes "46%".
    return std::to_string(static_cast<int>(std::lround(share * 100.0))) + "%";
}

// The level's own fields and the members they set, in the order of the panels.
const std::vector<std::pair<std::string, std::optional<LevelNumber>>>& FieldList() {
    // The keys are object paths under the ui root and also the names OnFieldDone() and
    // ShowFields() compare. The first three have no LevelNumber, because those methods handle the
    // level's number and its two sides by key; a new entry without a LevelNumber needs a branch of
    // its own in both.
    static const std::vector<std::pair<std::string, std::optional<LevelNumber>>> list = {
        {"level/level", std::nullopt},
        {"level/size_x", std::nullopt},
        {"level/size_y", std::nullopt},
        {"level/max_types", LevelNumber::max_types},
        {"level/steps", LevelNumber::steps},
        {"level/1_star", LevelNumber::one_star_score},
        {"level/2_stars", LevelNumber::two_star_score},
        {"level/3_stars", LevelNumber::three_star_score},
        {"goals/score", LevelNumber::goal_score},
        {"goals/apple", LevelNumber::goal_apples},
        {"goals/cherry", LevelNumber::goal_cherrys},
        {"goals/pink", LevelNumber::goal_pink},
        {"goals/violet", LevelNumber::goal_violet},
        {"goals/red", LevelNumber::goal_red},
        {"goals/orange", LevelNumber::goal_orange},
        {"goals/cyan", LevelNumber::goal_cyan},
        {"goals/blue", LevelNumber::goal_blue},
    };
    return list;
}

} // namespace

// A missing Levels resource is an empty collection, not an error, so a new collection can be
// started from nothing. A file that is there but cannot be read gives nullopt, with its path and
// reason in error when the caller passed one; callers have to keep the two outcomes apart.
std::optional<AllLevels> editor::LoadLevels(const files::ResourceLoader& resources, std::string* error) {
    const auto path = resources.Locate("Levels");
    if (!path) {
        return AllLevels{};
    }
    auto levels = ReadLevelsFile(*path);
    if (!levels) {
        if (error != nullptr) {
            *error = path->string() + ": " + levels.error().Describe();
        }
        return std::nullopt;
    }
    // The read result is a different type from the return value, so the levels are moved out
    // explicitly to avoid copying the collection.
    return std::move(*levels);
}

const LevelSave* editor::GetLevelByName(const AllLevels& ls, int32_t n) {
    return FindLevelByName(ls, n);
}

void editor::ReadSettings(SettingsReader& s) {
    s.Require("grid_element", grid_element_);
    s.Get("grid_root", grid_root_);
    s.Get("camera", camera_);
    s.Get("elements_sprites", elements_sprites_);
    s.Get("cells_icos", cells_icos_);
    s.Get("boxes_icos", boxes_icos_);
    s.Get("fruit_icos", fruit_icos_);
    s.Get("colour_bomb_sprite", colour_bomb_sprite_);
}

// Looked up on every call and null when the engine holds no session, so callers test it before
// use. ShowGrid() and ShowProblems() are the exceptions and rely on Show() having done so.
editor_session* editor::Session() const {
    return GetEngine().Get<editor_session>();
}

// Null both when the object is missing and when it carries no text input; BindFields() treats the
// two alike.
UiTextInput* editor::FieldAt(const std::string& path) {
    SceneObject* o = Object().FindChild(std::string(kUi) + "/" + path, true);
    return o != nullptr ? o->GetComponent<UiTextInput>() : nullptr;
}

// Ties operation names to methods; "Spawn" and "LoadCurLevel" are two names for the same one. The
// four Show operations switch one pair of lower panels and pass on the other pair's current flag,
// so choosing a tab on one side leaves the other side as it was.
void editor::Awake() {
    RegisterOperation("Spawn", [this] { Spawn(); });
    RegisterOperation("LoadCurLevel", [this] { Spawn(); });
    RegisterOperation("NexTLevel", [this] { NexTLevel(); });
    RegisterOperation("InsertLevel", [this] { InsertLevel(); });
    RegisterOperation("RemoveLevel", [this] { RemoveLevel(); });
    RegisterOperation("MoveEarlier", [this] { MoveEarlier(); });
    RegisterOperation("MoveLater", [this] { MoveLater(); });
    RegisterOperation("Generate", [this] { Generate(); });
    RegisterOperation("Undo", [this] { Undo(); });
    RegisterOperation("Redo", [this] { Redo(); });
    RegisterOperation("PlayTest", [this] { PlayTest(); });
    RegisterOperation("SaveAll", [this] { SaveAll(); });
    RegisterOperation("SaveAnyway", [this] { SaveAnyway(); });
    RegisterOperation("LoseGoalOk", [this] { LoseGoalOk(); });
    RegisterOperation("ShowActions", [this] { ShowLowerPanels(false, show_keys_); });
    RegisterOperation("ShowDifficulty", [this] { ShowLowerPanels(true, show_keys_); });
    RegisterOperation("ShowProblems", [this] { ShowLowerPanels(show_difficulty_, false); });
    RegisterOperation("ShowKeys", [this] { ShowLowerPanels(show_difficulty_, true); });
    // Has to come before the first Show(), since ShowFields() writes only to the inputs listed in
    // fields_.
    BindFields();
}

void editor::BindFields() {
    for (const auto& [key, number] : FieldList()) {
        UiTextInput* input = FieldAt(key);
        if (input == nullptr) {
            // A missing input costs a warning and its own binding; the remaining fields still
            // work.
            Log("editor: no field " + key, LogSeverity::warning);
            continue;
        }
        // The callback holds its own copy of the key, which tells OnFieldDone() which input was
        // finished.
        input->on_end_edit = [this, key = key](const std::string& text) { OnFieldDone(key, text); };
        fields_.push_back({key, NumberField{Handle<UiTextInput>(input), number}});
    }
    if (SceneObject* o = Object().FindChild(std::string(kUi) + "/level/is_hard", true)) {
        if (UiToggle* toggle = o->GetComponent<UiToggle>()) {
            is_hard_ = Handle<UiToggle>(toggle);
            toggle->on_value_changed = [this](bool on) {
                // SetHard() reports whether it changed anything, and the redraw is skipped when it
                // did not.
                if (editor_session* session = Session(); session != nullptr && session->Model().SetHard(on)) {
                    Show();
                }
            };
        }
    }
}

// Picks up whatever the session already holds: a level that is open stays open and a status line
// that is set stays set. Otherwise the first level of the collection is opened, if there is one,
// and the status tells where saves will go.
void editor::Start() {
    editor_session* session = Session();
    if (session == nullptr) {
        Log("editor: no editor session; nothing can be edited", LogSeverity::error);
        return;
    }
    editor_model& model = session->Model();
    if (!model.Current() && !model.Levels().levels.empty()) {
        model.Open(model.Levels().levels.front().level_name);
    }
    if (const LevelSave* level = model.Current()) {
        // The open level's number, sides and colour count become the starting values for the next
        // Spawn() or InsertLevel(), so a level made afterwards has the same shape unless the
        // fields are changed.
        cur_level_ = level->level_name;
        size_x_ = level->field.width;
        size_y_ = level->field.height;
        max_tupes_ = level->max_types;
    }
    if (session->status.empty()) {
        // A load error comes first because it explains why the collection may look empty; the
        // folder is named only when there was no such error.
        session->status = !session->LoadError().empty() ? "Not read: " + session->LoadError()
                          : session->Folder() ? "Saving to " + session->Folder()->Root().string()
                                              : "No collection folder: saving is off";
    }
    Show();
}

// Update() asks this before reading the board's keys, so digits typed into a field do not also
// paint the cell under the pointer.
bool editor::AnyFieldFocused() const {
    for (const auto& [key, field] : fields_) {
        if (const UiTextInput* input = field.input.get(); input != nullptr && input->IsFocused()) {
            return true;
        }
    }
    return false;
}

// Takes the text of a finished field. Text that is not a number changes nothing, and ShowFields()
// puts the current value back. The level number is just remembered for Spawn(), a side resizes the
// open level, and other keys go to the model through their LevelNumber.
void editor::OnFieldDone(const std::string& key, const std::string& text) {
    editor_session* session = Session();
    const std::optional<int32_t> value = Number(text);
    if (session == nullptr || !value) {
        ShowFields();
        return;
    }
    editor_model& model = session->Model();
    bool changed = false;
    if (key == "level/level") {
        cur_level_ = *value;
    } else if (key == "level/size_x" || key == "level/size_y") {
        (key == "level/size_x" ? size_x_ : size_y_) = *value;
        // The side is remembered even with no level open, for Create() and Insert() to use. With
        // one open, the other side comes from the level itself: typing 9 for size_x on a 7 by 8
        // level asks for 9 by 8.
        if (const LevelSave* level = model.Current()) {
            changed = model.Resize(key == "level/size_x" ? *value : level->field.width,
                                   key == "level/size_y" ? *value : level->field.height);
        }
    } else {
        for (const auto& [name, field] : fields_) {
            if (name == key && field.number) {
                // The copy kept for new levels is limited to 1 up to kMaxColours, so 0 is
                // remembered as 1; the model receives the number as typed.
                if (*field.number == LevelNumber::max_types) {
                    max_tupes_ = std::clamp(*value, 1, kMaxColours);
                }
                changed = model.SetNumber(*field.number, *value);
            }
        }
    }
    if (changed) {
        Show();
    } else {
        // Reached when the model took no change, so the input may hold a number the level does not
        // have; rewriting the fields shows the real one again.
        ShowFields();
    }
}

// Board input comes first because an edit may rebuild the grid, which clears laid_out_for_; the
// test below then lays the screen out again in the same frame. The difficulty panel is polled
// every sixth frame, about ten times a second at 60 frames per second, since the playouts finish
// on other threads and do not notify the editor.
void editor::Update() {
    if (state_ == "input" && !AnyFieldFocused()) {
        HandleGrid();
    }
    if (GetEngine().GetScreenSize() != laid_out_for_) {
        Layout();
    }
    if (GetEngine().FrameCount() % 6 == 0) {
        ShowDifficulty();
    }
}

// Null without a camera, over the panels, or where no cell is hit. The test for the panels keeps a
// click on a button from also reaching a cell behind it.
grid_element* editor::CellUnderPointer() const {
    const Engine& engine = GetEngine();
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr || engine.IsPointerOverUi()) {
        return nullptr;
    }
    SceneObject* hit = engine.OverlapPoint(camera->ScreenToWorld(engine.GetInput().MousePosition()));
    return hit != nullptr ? hit->GetComponent<grid_element>() : nullptr;
}

void editor::HandleGrid() {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    const Input& in = GetEngine().GetInput();
    editor_model& model = session->Model();
    const bool ctrl = in.GetKey(Key::left_ctrl) || in.GetKey(Key::right_ctrl);
    const bool shift = in.GetKey(Key::left_shift) || in.GetKey(Key::right_shift);
    // With Ctrl held the method ends here whether or not a shortcut matched, so no painting key is
    // read in the same frame. Ctrl+Shift+Z and Ctrl+Y both redo.
    if (ctrl) {
        if (in.GetKeyDown(Key::z)) {
            shift ? Redo() : Undo();
        } else if (in.GetKeyDown(Key::y)) {
            Redo();
        } else if (in.GetKeyDown(Key::s)) {
            SaveAll();
        }
        return;
    }
    if (in.GetKeyDown(Key::f5)) {
        PlayTest();
        // PlayTest() may already have asked for the game scene, so no edit follows it in this
        // frame.
        return;
    }
    bool changed = false;
    grid_element* cell = nullptr;
    // The colour cycle, then the painting keys, then the print key, as a designer would expect when two
    // come in one frame.
    if (in.GetMouseButtonDown(MouseButton::middle) && (cell = CellUnderPointer()) != nullptr) {
        // The model call stands to the left of || so that it runs even when an earlier action in
        // this frame has already set changed.
        changed = model.CycleColour({cell->x, cell->y}) || changed;
    }
    if (in.GetMouseButtonDown(MouseButton::right) && (cell = CellUnderPointer()) != nullptr) {
        changed = model.ClearElement({cell->x, cell->y}) || changed;
    }
    // The digits that went down in this frame are gathered in ascending order and judged together
    // by PaintForKeys(), which may answer that they paint nothing.
    std::vector<int32_t> digits;
    static constexpr Key kDigits[] = {Key::num0, Key::num1, Key::num2, Key::num3, Key::num4,
                                      Key::num5, Key::num6, Key::num7, Key::num8, Key::num9};
    for (int32_t d = 0; d < 10; ++d) {
        if (in.GetKeyDown(kDigits[d])) {
            digits.push_back(d);
        }
    }
    if (const std::optional<CellPaint> paint = PaintForKeys(digits)) {
        if ((cell = CellUnderPointer()) != nullptr) {
            // Current() is used without a null test because ShowGrid() makes cells only for an
            // open level. The old element has to be read before Paint() replaces it, and the log
            // line then asks the model again for the new one.
            const LevelSave* level = model.Current();
            const int32_t was = level->elements.at(cell->x, cell->y);
            changed = model.Paint({cell->x, cell->y}, *paint) || changed;
            Log("editor: cell " + std::to_string(cell->x) + "," + std::to_string(cell->y) + " element " +
                std::to_string(was) + " -> " + std::to_string(model.Current()->elements.at(cell->x, cell->y)));
        }
    }
    if (in.GetKeyDown(Key::p) && (cell = CellUnderPointer()) != nullptr) {
        Log("editor: cell " + std::to_string(cell->x) + "," + std::to_string(cell->y) + " holds element " +
            std::to_string(model.Current()->elements.at(cell->x, cell->y)));
    }
    // One redraw covers whatever this frame changed, however many actions came together.
    if (changed) {
        Show();
    }
}

// Opens level cur_level_, or makes it with the remembered sides and colour count when it cannot be
// opened. It also returns state_ to "input". Show() runs in all three outcomes, so the fields and
// grid match the model even after a refusal.
void editor::Spawn() {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    state_ = "input";
    editor_model& model = session->Model();
    if (model.Open(cur_level_)) {
        SetStatus("Level " + std::to_string(cur_level_) + " opened");
    } else if (model.Create(cur_level_, size_x_, size_y_, max_tupes_)) {
        Log("add");
        SetStatus("Level " + std::to_string(cur_level_) + " made: " + std::to_string(size_x_) + " x " +
                  std::to_string(size_y_) + ", " + std::to_string(max_tupes_) + " colours");
    } else {
        SetStatus("Level " + std::to_string(cur_level_) + " cannot be made: the sides go from " +
                  std::to_string(kMinBoardSide) + " to " + std::to_string(kMaxBoardSide));
    }
    Show();
}

// Going past the last level makes a new one: with levels 1 to 12 and cur_level_ at 12, Spawn()
// fails to open 13 and creates it.
void editor::NexTLevel() {
    ++cur_level_;
    Spawn();
}

// Shared frame for operations that alter the order of the levels. The callback does the change and
// returns the status line; it is given the open level's number from before the change, as the
// number may differ afterwards. With no level open the callback is not run.
void editor::ChangeOrder(const std::function<std::string(editor_model&, int32_t open)>& change) {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    editor_model& model = session->Model();
    if (const std::optional<int32_t> open = model.CurrentName()) {
        SetStatus(change(model, *open));
        // The open level may have been renumbered or replaced, so cur_level_ follows it. If none
        // is open any more, the old number stays, ready for Spawn().
        cur_level_ = model.CurrentName().value_or(cur_level_);
    } else {
        SetStatus("Open a level first");
    }
    Show();
}

void editor::InsertLevel() {
    ChangeOrder([this](editor_model& model, int32_t) {
        // The new level is the open one once Insert() succeeds, so CurrentName() holds a number
        // here. The condition is evaluated before the text, which therefore names the new level.
        return model.Insert(size_x_, size_y_, max_tupes_)
                   ? "Level " + std::to_string(*model.CurrentName()) + " made here: " + std::to_string(size_x_) +
                         " x " + std::to_string(size_y_) + ", the rest moved on"
                   : "A level cannot be made: the sides go from " + std::to_string(kMinBoardSide) + " to " +
                         std::to_string(kMaxBoardSide);
    });
}

void editor::RemoveLevel() {
    ChangeOrder([](editor_model& model, int32_t open) {
        model.Remove();
        // Uses the number passed in, because after Remove() the model's current level is no longer
        // the one removed.
        return "Level " + std::to_string(open) + " removed (Undo brings it back)";
    });
}

void editor::MoveEarlier() {
    MoveLevel(-1);
}

void editor::MoveLater() {
    MoveLevel(1);
}

void editor::MoveLevel(int32_t by) {
    ChangeOrder([by](editor_model& model, int32_t open) {
        // Move() runs before either text is built, so CurrentName() already gives the new place:
        // moving level 5 by -1 reads "Level 5 is now level 4". When the move is refused, the sign
        // of by tells which end of the list was reached.
        return model.Move(by) ? "Level " + std::to_string(open) + " is now level " +
                                    std::to_string(*model.CurrentName())
                              : "Level " + std::to_string(open) + " is already the " + (by < 0 ? "first" : "last");
    });
}

void editor::Generate() {
    editor_session* session = Session();
    if (session == nullptr || session->Model().Current() == nullptr) {
        return;
    }
    Random* random = GetEngine().Get<Random>();
    // Stands in when the engine provides no Random; seeding it from the frame count gives presses
    // in different frames different seeds.
    Random fallback(GetEngine().FrameCount());
    if (!session->Model().RandomFill(random != nullptr ? *random : fallback)) {
        SetStatus("No colouring without a line was found for this level");
        return;
    }
    Show();
}

// Redraws only if the model had a step to take back; Redo() mirrors this.
void editor::Undo() {
    if (editor_session* session = Session(); session != nullptr && session->Model().Undo()) {
        Show();
    }
}

void editor::Redo() {
    if (editor_session* session = Session(); session != nullptr && session->Model().Redo()) {
        Show();
    }
}

// Starts the game scene on a copy of the open level, without saving it first. A level that
// CheckLevel() finds problems with is not started, and the first problem goes to the status line,
// which has room for one.
void editor::PlayTest() {
    editor_session* session = Session();
    const LevelSave* level = session != nullptr ? session->Model().Current() : nullptr;
    if (level == nullptr) {
        return;
    }
    if (const std::vector<std::string> problems = CheckLevel(*level); !problems.empty()) {
        SetStatus("Cannot play-test: " + problems.front());
        return;
    }
    Engine& engine = GetEngine();
    // The engine is given the address of the session's copy, so that copy must stay in place while
    // the game scene uses it. Being a copy, it does not depend on the model's pointer to the
    // current level.
    session->PlayTest() = LevelToPlay{*level, {}};
    engine.Provide<LevelToPlay>(&session->PlayTest());
    SceneObject& watcher = engine.CreateObject("editor_playtest");
    watcher.AddComponent<editor_playtest>();
    // The watcher must be marked before LoadScene(), or it would be destroyed with the editor's
    // scene.
    engine.DontDestroyOnLoad(&watcher);
    Log("editor: play-test of level " + std::to_string(level->level_name));
    engine.LoadScene("game");
}

// Saves at once when no level has a problem. Otherwise it fills and opens the confirm window and
// leaves the saving to SaveAnyway(); nothing is written until then.
void editor::SaveAll() {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    const std::vector<LevelProblem> problems = CheckLevels(session->Model().Levels());
    if (problems.empty()) {
        Save();
        return;
    }
    // A collection the game cannot play in full is saved only when the designer says so.
    std::string list;
    // Keeps the text short enough for the window: with 11 problems, 8 are listed and the next line
    // says "... and 3 more".
    constexpr size_t kShown = 8;
    for (size_t i = 0; i < std::min(problems.size(), kShown); ++i) {
        list += "Level " + std::to_string(problems[i].level_name) + ": " + problems[i].message + "\n";
    }
    if (problems.size() > kShown) {
        list += "... and " + std::to_string(problems.size() - kShown) + " more\n";
    }
    list += "\nThe game leaves these levels out until they are mended.";
    SetText("confirm/text", list);
    if (SceneObject* window = Object().FindChild(std::string(kUi) + "/confirm", true)) {
        window->SetActive(true);
    }
    // While state_ is "wait", Update() skips HandleGrid(), so the board and its shortcuts are idle
    // until LoseGoalOk() closes the window.
    state_ = "wait";
}

// Acts only as the answer to an open question; in another state the call does nothing. The window
// is closed before saving, so a failed save also leaves the editor usable, with the reason in the
// status line.
void editor::SaveAnyway() {
    if (state_ != "wait") {
        return;
    }
    LoseGoalOk();
    Save();
}

// Closes the confirm window and hands input back to the board. Called directly it declines the
// save; SaveAnyway() uses it as its first step.
void editor::LoseGoalOk() {
    if (SceneObject* window = Object().FindChild(std::string(kUi) + "/confirm", true)) {
        window->SetActive(false);
    }
    state_ = "input";
}

// Writes the whole collection, not just the open level, and makes no checks of its own; those
// belong to SaveAll(). Both a missing folder and a failed write end in a "Not saved" status, and
// the levels in the model are untouched.
void editor::Save() {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    if (!session->Folder()) {
        SetStatus("Not saved: no collection folder");
        return;
    }
    std::string error;
    const auto saved = session->Folder()->Save(session->Model().Levels(), std::chrono::system_clock::now(), &error);
    if (!saved) {
        Log("editor: not saved: " + error, LogSeverity::error);
        SetStatus("Not saved: " + error);
        return;
    }
    const size_t count = session->Model().Levels().levels.size();
    // An empty backup path means there was no older copy to mention, so that part of the line is
    // left out.
    const std::string line = "Saved " + std::to_string(count) + (count == 1 ? " level" : " levels") +
                             (saved->backup.empty() ? "" : "; old copy " + saved->backup.filename().string());
    Log("editor: " + line + " to " + session->Folder()->JsonPath().string());
    SetStatus(line);
}

// The line is kept in the session as well as on screen, so Show() can write it again and Start()
// does not replace it with its own.
void editor::SetStatus(std::string line) {
    if (editor_session* session = Session()) {
        session->status = std::move(line);
        SetText("actions/status", session->status);
    }
}

// Does nothing if the object or its text component is absent, so a panel may lack a line without
// harm to the rest.
void editor::SetText(const std::string& path, const std::string& text) {
    if (SceneObject* o = Object().FindChild(std::string(kUi) + "/" + path, true)) {
        if (UiText* t = o->GetComponent<UiText>()) {
            t->text = text;
        }
    }
}

// Brings the screen in line with the model after a change. The bot's run is tied to the model's
// revision: a new revision restarts it if the level passes CheckLevel() and cancels it if not,
// while a redraw for a mere status change leaves it running.
void editor::Show() {
    editor_session* session = Session();
    if (session == nullptr) {
        return;
    }
    ShowGrid();
    ShowFields();
    ShowProblems();
    SetText("level/all", "All Levels " + std::to_string(session->Model().Levels().levels.size()));
    SetText("actions/status", session->status);
    const editor_model& model = session->Model();
    difficulty_run* difficulty = session->Difficulty();
    const LevelSave* level = model.Current();
    if (difficulty != nullptr && model.Revision() != shown_revision_) {
        shown_revision_ = model.Revision();
        if (level != nullptr && CheckLevel(*level).empty()) {
            // The run belongs to the session while shown_revision_ belongs to this editor, so an
            // editor that has just started may find figures for this very revision. They are kept
            // rather than played again.
            if (difficulty->Report().revision != model.Revision()) {
                difficulty->Start(*level, model.Revision());
            }
        } else {
            difficulty->Cancel();
        }
    }
    // The highest 64-bit number is no revision in practice, so the comparison in ShowDifficulty()
    // cannot match and the panel is rewritten even if no playout has finished since.
    shown_report_revision_ = ~uint64_t{0}; // draw the panel anew
    ShowDifficulty();
}

// Makes new cell objects only when the board's sides change; otherwise the existing ones are
// repainted. With no level the sides count as 0, so els_ is emptied and the last loop has no cell
// for which to read the null level. Show() has already tested the session.
void editor::ShowGrid() {
    const LevelSave* level = Session()->Model().Current();
    const int32_t width = level != nullptr ? level->field.width : 0;
    const int32_t height = level != nullptr ? level->field.height : 0;
    Engine& engine = GetEngine();
    if (width != shown_width_ || height != shown_height_) {
        for (const Handle<grid_element>& view : els_) {
            if (grid_element* v = view.get()) {
                engine.Destroy(&v->Object());
            }
        }
        els_.clear();
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                SceneObject* o = engine.Instantiate(grid_element_, Vec2{5.0f * static_cast<float>(x), 5.0f * static_cast<float>(y)},
                                                    grid_root_.get());
                grid_element* view = o != nullptr ? o->GetComponent<grid_element>() : nullptr;
                if (view == nullptr) {
                    Log("editor: the cell template could not be made", LogSeverity::error);
                    continue;
                }
                // The cell carries its own board position, which HandleGrid() uses to tell the
                // model which cell was hit.
                view->x = x;
                view->y = y;
                els_.emplace_back(view);
            }
        }
        shown_width_ = width;
        shown_height_ = height;
        // Makes the stored size differ from the screen's, so the next test in Update() calls
        // Layout() and the camera is fitted to the new board.
        laid_out_for_ = {};
    }
    for (const Handle<grid_element>& handle : els_) {
        if (grid_element* view = handle.get()) {
            PaintCell(*view, level->field.at(view->x, view->y), level->elements.at(view->x, view->y));
        }
    }
}

// Draws the cell type first, then the element's picture in the "add_ico" child. An element without
// a sprite hides that child, so an old picture does not stay behind when a cell is cleared.
void editor::PaintCell(grid_element& view, CellType type, int32_t element) const {
    view.ShowCellType(type, cells_icos_);
    SceneObject* add = view.Object().FindChild("add_ico", true);
    SpriteRenderer* picture = add != nullptr ? add->GetComponent<SpriteRenderer>() : nullptr;
    if (picture == nullptr) {
        return;
    }
    const auto pick = [](const std::vector<std::string>& list, int32_t i) {
        // An index outside the list gives an empty name, so a settings list that is too short
        // leaves the cell without a picture instead of reading past the end.
        return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i)] : std::string();
    };
    std::string sprite;
    if (element >= element_code::pink && element <= element_code::blue) {
        // Colour code n takes entry n - 1 of its list, while boxes and fruit count from the first
        // code of their group. The order of the lists in the settings must therefore follow the
        // order of the element codes.
        sprite = pick(elements_sprites_, element - 1);
    } else if (element == element_code::colour_bomb) {
        sprite = colour_bomb_sprite_;
    } else if (element == element_code::carton_box || element == element_code::cake_box) {
        sprite = pick(boxes_icos_, element - element_code::carton_box);
    } else if (element == element_code::cherry || element == element_code::apple) {
        sprite = pick(fruit_icos_, element - element_code::cherry);
    }
    add->SetActive(!sprite.empty());
    picture->sprite = sprite;
}

// Copies the open level's values into the inputs. With no level open, the number, sides and colour
// count show what Spawn() would use and the other numbers show 0.
void editor::ShowFields() {
    const editor_session* session = Session();
    const LevelSave* level = session != nullptr ? session->Model().Current() : nullptr;
    for (auto& [key, field] : fields_) {
        UiTextInput* input = field.input.get();
        // An input being typed in is left alone, or a redraw would overwrite half-entered text.
        if (input == nullptr || input->IsFocused()) {
            continue;
        }
        int32_t value = 0;
        if (key == "level/level") {
            value = level != nullptr ? level->level_name : cur_level_;
        } else if (key == "level/size_x") {
            value = level != nullptr ? level->field.width : size_x_;
        } else if (key == "level/size_y") {
            value = level != nullptr ? level->field.height : size_y_;
        } else if (field.number) {
            value = level != nullptr ? NumberOf(*level, *field.number)
                    : *field.number == LevelNumber::max_types ? max_tupes_
                                                              : 0;
        }
        input->SetText(std::to_string(value));
    }
    if (UiToggle* toggle = is_hard_.get()) {
        toggle->SetIsOn(level != nullptr && level->hard_level, false);
    }
    SetText("goals/ice", level != nullptr && level->goal_ices > 0
                             ? "Ice: " + std::to_string(level->goal_ices) + " (from the grid)"
                             : "Ice: counted from the grid");
}

void editor::ShowProblems() {
    const LevelSave* level = Session()->Model().Current();
    if (level == nullptr) {
        SetText("problems/text", "No level open. Type a number and press Open to make one.");
        return;
    }
    std::string text;
    // Problems come before notes, although both go into one text. The "can be played" line appears
    // only when there is neither, so a level with just a note shows the note alone.
    for (const std::string& problem : CheckLevel(*level)) {
        text += "- " + problem + "\n";
    }
    for (const std::string& note : LevelNotes(*level)) {
        text += "- note: " + note + "\n";
    }
    SetText("problems/text", text.empty() ? "Level " + std::to_string(level->level_name) + " can be played."
                                          : text);
}

// Writes the bot's figures, and is cheap enough to call often because Progress() is compared first
// and the full report is copied only when something differs.
void editor::ShowDifficulty() {
    editor_session* session = Session();
    difficulty_run* difficulty = session != nullptr ? session->Difficulty() : nullptr;
    if (difficulty == nullptr) {
        SetText("difficulty/runs", "No bot in this build");
        return;
    }
    if (difficulty->Progress() == std::pair{shown_report_revision_, shown_runs_}) {
        return;
    }
    const DifficultyReport report = difficulty->Report();
    // Figures of an earlier revision do not describe the level as it is now. After an edit from
    // revision 7 to 8 that leaves the level unplayable, the report still says 7 and the panel
    // shows the waiting text. Revision 0 means no run was ever started.
    const bool current = report.revision == session->Model().Revision() && report.revision != 0;
    // Must use the same -1 for an error as Progress(). With 40 runs counted and then an error,
    // storing 40 would never match, and the panel would be rewritten at every poll.
    shown_runs_ = report.error.empty() ? report.runs : -1;
    shown_report_revision_ = report.revision;
    float bar = 0.0f;
    if (!report.error.empty()) {
        SetText("difficulty/runs", "The bot cannot play: " + report.error);
        SetText("difficulty/win_rate", "");
        SetText("difficulty/moves", "");
        SetText("difficulty/stars", "");
    } else if (!current) {
        SetText("difficulty/runs", "Waiting for a level that can be played");
        SetText("difficulty/win_rate", "");
        SetText("difficulty/moves", "");
        SetText("difficulty/stars", "");
    } else {
        SetText("difficulty/runs", std::to_string(report.runs) + " of " + std::to_string(report.planned) +
                                       " greedy games played" + (report.Complete() ? "" : " ..."));
        SetText("difficulty/win_rate", report.runs > 0 ? "Win rate " + Percent(report.WinRate()) + " (" +
                                                             std::to_string(report.wins) + " won)"
                                                       : "Win rate: playing");
        // The middle value is the median; the range in brackets runs from the 10th to the 90th
        // percentile, which leaves out the unusually short and long games. The percentiles are
        // read only once there are runs.
        SetText("difficulty/moves", report.runs > 0 ? "Moves used " + std::to_string(report.MovesPercentile(50)) +
                                                          " (most " +
                                                          std::to_string(report.MovesPercentile(10)) + " to " +
                                                          std::to_string(report.MovesPercentile(90)) + ")"
                                                    : "");
        SetText("difficulty/stars", report.runs > 0 ? "Stars 0/1/2/3: " + std::to_string(report.stars[0]) + " / " +
                                                          std::to_string(report.stars[1]) + " / " +
                                                          std::to_string(report.stars[2]) + " / " +
                                                          std::to_string(report.stars[3])
                                                    : "");
        bar = static_cast<float>(report.WinRate());
    }
    if (SceneObject* o = Object().FindChild(std::string(kUi) + "/difficulty/bar", true)) {
        if (RectTransform* r = o->GetComponent<RectTransform>()) {
            // The bar's full length is the panel less 40 units, or 480: a win rate of one half
            // makes it 240 long. In the error and waiting cases it shrinks to 0.
            r->size_delta.x = (kPanelWidth - 40.0f) * bar;
        }
    }
}

void editor::Layout() {
    Engine& engine = GetEngine();
    const ScreenSize screen = engine.GetScreenSize();
    // Stored before the checks below, so a missing root or an empty window is not tried again each
    // frame, only when the size changes or a new grid clears it.
    laid_out_for_ = screen;
    SceneObject* root = Object().FindChild(kUi, true);
    RectTransform* root_rect = root != nullptr ? root->GetComponent<RectTransform>() : nullptr;
    if (root_rect == nullptr || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    const CanvasFit fit = CanvasFit::For(screen);
    // From here on sizes are in canvas units: pixels divided by the canvas's own scale, which is
    // multiplied back in at the end for the camera.
    const float window_w = static_cast<float>(screen.width) / fit.scale;
    const float window_h = static_cast<float>(screen.height) / fit.scale;
    // Two columns of panels: beside the grid on a wide window; above and below it on a tall one, where the
    // lower four share one row under their tabs so that the grid has the height between. The window takes
    // the layout that leaves the larger square for the grid.
    const float block_w = 3 * kGap + 2 * kPanelWidth;
    const float column_h = 4 * kGap + kTallPanel + 2 * kShortPanel;
    // Adds up what the tall layout below uses outside the grid: 32 + 620 above it, and 16 + 56 +
    // 330 + 16 from the gap over the tabs to the bottom edge, 1070 in total. If the tall branch
    // changes, this sum has to change with it.
    const float tall_panels_h = 2 * kGap + kTallPanel + kGap + kTabHeight + kShortPanel + kGap;
    // On a wide window the panels must fit the height and may take at most 55% of the width,
    // whichever makes them smaller.
    const float wide_scale = std::min(window_h / column_h, window_w * 0.55f / block_w);
    const float tall_scale = window_w / block_w;
    const float wide_grid = std::min(window_w - block_w * wide_scale, window_h);
    const float tall_grid = std::min(window_w, window_h - tall_panels_h * tall_scale);
    // For 1920 by 1080 canvas units, the wide scale is 0.80 and leaves about 1046 for the grid,
    // while the tall layout has no height left, so wide wins. For 1080 by 1920, wide leaves 486
    // and tall about 858, so tall wins.
    const bool wide = wide_grid > tall_grid;
    const float scale = wide ? wide_scale : tall_scale;
    // The root is sized in layout units and scaled as a whole, so the panels keep their fixed
    // sizes and positions below whatever the window's size.
    const float w = window_w / scale;
    const float h = window_h / scale;
    root_rect->size_delta = {w, h};
    root_rect->SetAnchoredPosition({0.0f, 0.0f});
    root->GetTransform().local_scale = {scale, scale};
    const auto find = [&](const char* name) { return root->FindChild(name, true); };
    const auto place = [&](const char* name, float x, float y, bool shown = true) {
        if (SceneObject* o = find(name)) {
            if (RectTransform* r = o->GetComponent<RectTransform>()) {
                // Positions are given downwards from the top, while the anchored y grows upwards,
                // hence the sign. The object is also shown or hidden here, so a panel hidden by
                // one layout comes back when another places it.
                r->SetAnchoredPosition({x, -y});
            }
            o->SetActive(shown);
        }
    };
    const float col1 = kGap;
    const float col2 = 2 * kGap + kPanelWidth;
    float grid_left = 0, grid_top = 0, grid_right = w, grid_bottom = h;
    if (wide) {
        place("level", col1, kGap);
        place("actions", col1, 2 * kGap + kTallPanel);
        place("difficulty", col1, 3 * kGap + kTallPanel + kShortPanel);
        place("goals", col2, kGap);
        place("problems", col2, 2 * kGap + kTallPanel);
        place("keys", col2, 3 * kGap + kTallPanel + kShortPanel);
        for (const char* tab : {"tab_actions", "tab_difficulty", "tab_problems", "tab_keys"}) {
            // The wide layout has room for all six panels, so the tabs are switched off and the
            // show flags have no effect on it.
            place(tab, 0.0f, 0.0f, false);
        }
        grid_left = block_w;
    } else {
        place("level", col1, kGap);
        place("goals", col2, kGap);
        // The lower row is measured up from the bottom edge: the panels stand one gap above it and
        // the tabs directly on top of them. The two panels of a pair share one place, and their
        // flag decides which is active.
        const float panels = h - kGap - kShortPanel;
        const float tabs = panels - kTabHeight;
        // Two tabs and the gap between them fill one panel's width: (520 - 8) / 2 = 256 each.
        const float tab_w = (kPanelWidth - kTabGap) / 2;
        place("actions", col1, panels, !show_difficulty_);
        place("difficulty", col1, panels, show_difficulty_);
        place("problems", col2, panels, !show_keys_);
        place("keys", col2, panels, show_keys_);
        place("tab_actions", col1, tabs);
        place("tab_difficulty", col1 + tab_w + kTabGap, tabs);
        place("tab_problems", col2, tabs);
        place("tab_keys", col2 + tab_w + kTabGap, tabs);
        // The tab of the panel shown is lit in the panel's colour, joined to it.
        for (const auto& [tab, lit] :
             {std::pair{"tab_actions", !show_difficulty_}, std::pair{"tab_difficulty", show_difficulty_},
              std::pair{"tab_problems", !show_keys_}, std::pair{"tab_keys", show_keys_}}) {
            if (SceneObject* o = find(tab)) {
                if (SceneObject* mark = o->FindChild("lit", true)) {
                    mark->SetActive(lit);
                }
            }
        }
        grid_top = 2 * kGap + kTallPanel;
        grid_bottom = tabs - kGap;
    }
    // Layout units to canvas units to pixels. The camera works from the screen size in pixels, so
    // the free area is converted before it is passed on.
    const float to_pixels = scale * fit.scale;
    FitCamera(grid_left * to_pixels, grid_top * to_pixels, grid_right * to_pixels, grid_bottom * to_pixels);
}

// Layout() is called directly because the window's size has not changed and Update() would not
// call it. The flags are kept on a wide window too and apply once the window becomes tall.
void editor::ShowLowerPanels(bool difficulty, bool keys) {
    show_difficulty_ = difficulty;
    show_keys_ = keys;
    Layout();
}

// Sets the camera so that the board fills and is centred in the given pixel rectangle, while the
// camera still draws the whole window. A rectangle without area is ignored, which also keeps the
// divisions below from meeting a zero scale.
void editor::FitCamera(float left, float top, float right, float bottom) {
    SceneObject* object = camera_.get();
    Camera* camera = object != nullptr ? object->GetComponent<Camera>() : nullptr;
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (camera == nullptr || right <= left || bottom <= top) {
        return;
    }
    // Cell (x, y) stands at (5x, 5y); a cell's width of margin all round.
    const float cells_w = 5.0f * static_cast<float>(std::max(shown_width_, 1) + 1);
    const float cells_h = 5.0f * static_cast<float>(std::max(shown_height_, 1) + 1);
    // Pixels per world unit, from the tighter direction. A board 8 cells wide takes 5 * 9 = 45
    // units: 35 between the outermost centres and 5 beyond each. In a 900 pixel square that gives
    // 20 pixels per unit for an 8 by 8 board.
    const float per_unit = std::min((right - left) / cells_w, (bottom - top) / cells_h);
    // The orthographic size is half the window's height in world units: 1000 pixels at 20 per unit
    // give 25. It uses the full window, not the rectangle, because the camera covers both.
    camera->orthographic_size = static_cast<float>(screen.height) / (2.0f * per_unit);
    // Centres run from 0 to 5 * (n - 1), so the middle for 8 cells is 2.5 * 7 = 17.5. With no
    // board the sides count as 1 and the middle is 0.
    const Vec2 centre{2.5f * static_cast<float>(std::max(shown_width_, 1) - 1),
                      2.5f * static_cast<float>(std::max(shown_height_, 1) - 1)};
    const float dx = ((left + right) * 0.5f - static_cast<float>(screen.width) * 0.5f) / per_unit;
    const float dy = ((top + bottom) * 0.5f - static_cast<float>(screen.height) * 0.5f) / per_unit;
    // The camera moves opposite to the way the board should appear to go: for a rectangle right of
    // the window's middle it moves left. The y sign is reversed because pixels count downwards
    // here and world y goes up.
    object->GetTransform().local_position = {centre.x - dx, centre.y + dy};
}

} // namespace teatime
