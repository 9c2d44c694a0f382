#include "sim/playout.h"

#include "sim/board_invariants.h"

#include "audio/audio_type_name.h"
#include "board/board_reports.h"
#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/element_visual.h"
#include "board/game_logic.h"
#include "build_info.h"
#include "dialogs/character_dialoges.h"
#include "dialogs/dialog_trace.h"
#include "dialogs/lobby_dialogue.h"
#include "game/register.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_outcome.h"
#include "level_screen/level_to_play.h"
#include "platform/anim/animation.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/files/atomic_file.h"
#include "platform/files/game_files.h"
#include "platform/files/resource_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "tutorial/board_tutorial.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>

namespace teatime::sim {

namespace {

// The trace lines: {"f":frame,"ev":name,...}.
class trace_writer : public board_trace, public dialog_trace {
  public:
    trace_writer(const Engine& engine, std::ostream* out, int32_t width, int32_t height)
        : engine_(engine), out_(out), fired_(width, height) {}

    std::ostream* Begin(std::string_view ev) {
        if (out_ != nullptr) {
            *out_ << "{\"f\":" << engine_.FrameCount() << ",\"ev\":\"" << ev << "\"";
        }
        return out_;
    }
    void End() { *out_ << "}\n"; }
    static void Pos(std::ostream& o, GridPos p) { o << '[' << p.x << ',' << p.y << ']'; }

    void Swap(GridPos from, GridPos to) override {
        if (std::ostream* o = Begin("swap")) {
            *o << ",\"from\":";
            Pos(*o, from);
            *o << ",\"to\":";
            Pos(*o, to);
            End();
        }
    }
    void Group(const LineGroup& cells) override {
        if (std::ostream* o = Begin("group")) {
            *o << ",\"cells\":[";
            for (size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) {
                    *o << ',';
                }
                Pos(*o, cells[i]);
            }
            *o << ']';
            End();
        }
    }
    void Destroyed(GridPos at, int32_t type, int32_t bonus_type) override {
        // A bonus is used up just before its clear reaches its own element; the trace names what it was.
        if (fired_.contains(at.x, at.y) && fired_.at(at.x, at.y) != 0) {
            if (bonus_type == 0) {
                bonus_type = fired_.at(at.x, at.y);
            }
            fired_.at(at.x, at.y) = 0;
        }
        if (std::ostream* o = Begin("destroy")) {
            *o << ",\"at\":";
            Pos(*o, at);
            *o << ",\"type\":" << type << ",\"bonus_type\":" << bonus_type;
            End();
        }
    }
    void CellChanged(GridPos at, CellType type) override {
        if (std::ostream* o = Begin("cell")) {
            *o << ",\"at\":";
            Pos(*o, at);
            *o << ",\"type\":" << static_cast<int32_t>(type);
            End();
        }
    }
    void BonusPlaced(GridPos at, int32_t type, int32_t bonus_type) override {
        if (std::ostream* o = Begin("bonus")) {
            *o << ",\"at\":";
            Pos(*o, at);
            *o << ",\"type\":" << type << ",\"bonus_type\":" << bonus_type;
            End();
        }
    }
    void Fired(GridPos at, int32_t bonus_type) override {
        if (fired_.contains(at.x, at.y)) {
            fired_.at(at.x, at.y) = bonus_type;
        }
        if (std::ostream* o = Begin("fire")) {
            *o << ",\"at\":";
            Pos(*o, at);
            *o << ",\"kind\":" << bonus_type;
            End();
        }
    }
    void Goal(GoalType goal, int32_t count) override {
        if (std::ostream* o = Begin("goal")) {
            *o << ",\"goal\":" << static_cast<int32_t>(goal) << ",\"count\":" << count;
            End();
        }
    }
    void Sound(AudioType sound) override {
        if (std::ostream* o = Begin("sound")) {
            *o << ",\"sound\":\"" << AudioTypeName(sound) << '"';
            End();
        }
    }
    void TurnSound(int32_t) override {
        if (std::ostream* o = Begin("sound")) {
            *o << ",\"sound\":\"turn\"";
            End();
        }
    }
    void TutorialShown(int32_t step, GridPos first, GridPos second) override {
        if (std::ostream* o = Begin("tutorial")) {
            *o << ",\"step\":" << step << ",\"cells\":[";
            Pos(*o, first);
            *o << ',';
            Pos(*o, second);
            *o << ']';
            End();
        }
    }
    void TutorialEnded(int32_t step) override {
        if (std::ostream* o = Begin("tutorial")) {
            *o << ",\"step\":" << step << ",\"end\":true";
            End();
        }
    }
    void DialogLine(int32_t dialog, int32_t line) override {
        if (std::ostream* o = Begin("dialog")) {
            *o << ",\"index\":" << dialog << ",\"line\":" << line;
            End();
        }
    }
    void Booster(LevelBooster kind, const std::vector<GridPos>& cells, int32_t steps_left) override {
        if (std::ostream* o = Begin("booster")) {
            *o << ",\"kind\":\"" << LevelBoosterName(kind) << "\",\"cells\":[";
            for (size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) {
                    *o << ',';
                }
                Pos(*o, cells[i]);
            }
            *o << "],\"steps\":" << steps_left;
            End();
        }
    }
    void Score(int32_t score) {
        if (std::ostream* o = Begin("score")) {
            *o << ",\"score\":" << score;
            End();
        }
    }
    void Steps(int32_t left) {
        if (std::ostream* o = Begin("steps")) {
            *o << ",\"steps\":" << left;
            End();
        }
    }
    void State(const std::string& state) {
        if (std::ostream* o = Begin("state")) {
            *o << ",\"state\":\"" << state << '"';
            End();
        }
    }
    void Board(const BoardCells& cells) {
        if (out_ != nullptr) {
            WriteBoardLine(*out_, engine_.FrameCount(), cells);
        }
    }
    void Outcome(const LevelOutcome& outcome) {
        if (out_ != nullptr) {
            WriteEndLine(*out_, engine_.FrameCount(), outcome);
        }
    }

  private:
    const Engine& engine_;
    std::ostream* out_;
    Grid2D<int32_t> fired_;
};

std::string Describe(const ScriptedMove& m, size_t number) {
    const auto cell = [](GridPos p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    if (!m.booster) {
        return "swap " + std::to_string(number) + " (" + cell(m.swap.from) + " to " + cell(m.swap.to) + ")";
    }
    std::string text = std::string(LevelBoosterName(*m.booster)) + " " + std::to_string(number);
    if (*m.booster == LevelBooster::free_swap) {
        return text + " (" + cell(m.swap.from) + " to " + cell(m.swap.to) + ")";
    }
    return *m.booster == LevelBooster::mix ? text : text + " (" + cell(m.swap.from) + ")";
}

// Why the board cannot take the move now, or nothing when it can.
std::optional<std::string> WhyNot(const ScriptedMove& m, const BoardCells& cells, const gui_manager& gui) {
    const auto swappable = [&](GridPos p) {
        return cells.contains(p.x, p.y) && CellNotEmptyAndTochable(cells.at(p.x, p.y));
    };
    if (m.booster && gui.BoosterCount(*m.booster) <= 0) {
        return "none in stock";
    }
    if (!m.booster || *m.booster == LevelBooster::free_swap) {
        if (!IsCellNeighbor(m.swap.from, m.swap.to) || !swappable(m.swap.from) || !swappable(m.swap.to)) {
            return "not two neighbouring cells that can move";
        }
        return std::nullopt;
    }
    if (*m.booster == LevelBooster::mix) {
        return std::nullopt;
    }
    if (!swappable(m.swap.from)) {
        return "no element there that can be hit";
    }
    const int32_t type = cells.at(m.swap.from.x, m.swap.from.y).element->type;
    if (*m.booster == LevelBooster::hammer ? IsFruit(type)
                                           : type < element_code::pink || type > element_code::blue) {
        return *m.booster == LevelBooster::hammer ? "a fruit cannot be hit" : "no colour to take";
    }
    return std::nullopt;
}

// What the goal panel still asks for, as the bot weighs its moves.
GoalNeeds NeedsOf(const gui_manager& gui) {
    const level_goals& goals = gui.Goals();
    GoalNeeds n;
    n.ices = goals.Left(GoalType::ice);
    for (int32_t c = 1; c <= 6; ++c) {
        n.colours[c] = goals.Left(GoalForColour(c));
    }
    n.fruits = goals.Left(GoalType::cheery) > 0 || goals.Left(GoalType::apple) > 0;
    return n;
}

// The lobby's scene, for the texts and the dialogue window a level's dialogue needs.
const std::shared_ptr<const SceneData>& LobbyScene() {
    thread_local const std::shared_ptr<const SceneData> lobby = [] {
        const auto bytes = files::ReadAll(GameFilesFolder() / "scenes" / "lobby.json");
        if (!bytes) {
            throw std::runtime_error("cannot read the lobby scene");
        }
        return SceneData::Parse("lobby", std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }();
    return lobby;
}

// Seconds a dialogue line stays up before the run taps it away.
constexpr int kDialogTapFrames = 30;

} // namespace

const std::filesystem::path& GameFilesFolder() {
    static const std::filesystem::path folder =
        files::GameFileRoots(files::RunningProgram(), TEATIME_INSTALLED_DATA_DIR, {TEATIME_ASSETS_DIR})
            .front();
    return folder;
}

const std::string& GameSceneText() {
    static const std::string text = [] {
        const std::filesystem::path scenes = GameFilesFolder() / "scenes";
        const auto bytes = files::ReadAll(scenes / "game.json");
        if (!bytes) {
            throw std::runtime_error("cannot read the game scene from " + scenes.string());
        }
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }();
    return text;
}

const std::shared_ptr<const SceneData>& GameScene() {
    // One copy per thread: every object made from the scene holds a reference to it, and bot threads
    // sharing one copy would spend their time passing its reference count between processor caches.
    thread_local const std::shared_ptr<const SceneData> data = SceneData::Parse("game", GameSceneText());
    return data;
}

namespace {

// The engine a thread plays its playouts on, with its game's component types registered once. Between
// two playouts it is reset, keeping the templates it compiled: a playout begins as on a new engine.
struct Playground {
    HeadlessBackend backend;
    Engine engine{backend};
    Playground() { RegisterGameComponents(engine); }
};

Playground& ThreadPlayground() {
    thread_local Playground playground;
    return playground;
}

// Resets the engine as a playout ends, however it ends, while the services it was given still live.
class EngineReset {
  public:
    explicit EngineReset(Engine& engine) : engine_(engine) {}
    ~EngineReset() { engine_.Reset(); }
    EngineReset(const EngineReset&) = delete;
    EngineReset& operator=(const EngineReset&) = delete;

  private:
    Engine& engine_;
};

} // namespace

PlayoutResult Play(const PlayoutOptions& options) {
    PlayoutResult result;
    Playground& playground = ThreadPlayground();
    HeadlessBackend& backend = playground.backend;
    backend = HeadlessBackend();
    backend.SetWantsFrames(false);
    Engine& engine = playground.engine;
    Random random(options.seed);
    Device device;
    // The player's data is never touched: the preferences live in memory only and there is no progress.
    PrefsStore prefs;
    WritePlayerOptions(prefs, options.player);
    LevelToPlay given{options.level, options.boosters, options.bar_boosters};
    given.collection_index = options.collection_index;
    given.tutorial = options.tutorial;
    const LevelSave& level = given.level;
    trace_writer trace(engine, options.trace, level.field.width, level.field.height);
    // The texts of a level's dialogue come from the game's files, as the lobby reads them.
    files::ResourceLoader resources({GameFilesFolder()});
    const EngineReset reset(engine);
    engine.Provide<Random>(&random);
    engine.Provide<Device>(&device);
    engine.Provide<PrefsStore>(&prefs);
    engine.Provide<LevelToPlay>(&given);
    engine.SetLogSink(options.log ? options.log : [](std::string_view) {});
    engine.Provide<board_trace>(&trace);
    engine.Provide<dialog_trace>(&trace);

    SceneError error;
    if (!engine.LoadSceneData(GameScene(), &error)) {
        throw std::runtime_error("the game scene does not load: " + error.What());
    }
    game_logic* logic = engine.FindObjectOfType<game_logic>();
    gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    if (logic == nullptr || gui == nullptr) {
        throw std::runtime_error("the game scene has no board or no level screen");
    }
    const board_tutorial* tutorial = engine.FindObjectOfType<board_tutorial>(true);
    character_dialoges* window = nullptr;
    if (options.collection_index >= 0 && gui->DialogOf(options.collection_index)) {
        engine.Provide<files::ResourceLoader>(&resources);
        std::string why;
        window = MakeLobbyDialogue(engine, LobbyScene(), &why);
        if (window == nullptr) {
            throw std::runtime_error(why);
        }
    }
    int dialog_wait = 0;

    move_policy policy;
    // The bot draws from a stream of its own, made from the same seed: the board's draws are then those of
    // a player's game, and the recorded input of a bot's run replays the same board.
    Random bot_random(options.seed ^ 0x9e3779b97f4a7c15ull);
    engine.SetInputRecorder(options.record);
    std::deque<std::function<void()>> input;
    size_t next_swap = 0;
    std::string last_state;
    int busy_frames = 0;
    int32_t last_score = 0;
    std::optional<int32_t> last_steps;
    int32_t first_steps = 0;
    std::optional<int32_t> steps_at_level_end;
    const auto screen_of = [&](GridPos p) {
        const Camera* camera = engine.MainCamera();
        return camera != nullptr ? camera->WorldToScreen(logic->CellPosition(p.x, p.y)) : Vec2{};
    };
    const auto queue_swap = [&](Move m) {
        const Vec2 from = screen_of(m.from);
        const Vec2 to = screen_of(m.to);
        input.push_back([&backend, from] { backend.MouseDown(from); });
        input.push_back([&backend, to] { backend.MouseMove(to); });
        input.push_back([&backend, to] { backend.MouseUp(to); });
    };
    // A booster's button pressed and let go where the player would tap it, and a tap on a cell; both
    // found as the press is made, so that the opening camera move cannot shift them.
    const auto button_at = [gui](LevelBooster b) {
        const SceneObject* button = gui->Object().FindChild(gui_manager::BoosterButtonPath(b), true);
        const RectTransform* rect = button != nullptr ? button->GetRectTransform() : nullptr;
        return rect != nullptr ? rect->LocalToScreen(rect->LocalRect().Centre()) : Vec2{};
    };
    const auto queue_button = [&](LevelBooster b) {
        input.push_back([&backend, &button_at, b] { backend.MouseDown(button_at(b)); });
        input.push_back([&backend, &button_at, b] { backend.MouseUp(button_at(b)); });
    };
    const auto queue_tap = [&](GridPos p) {
        input.push_back([&backend, &screen_of, p] { backend.MouseDown(screen_of(p)); });
        input.push_back([&backend, &screen_of, p] { backend.MouseUp(screen_of(p)); });
    };
    const auto queue_move = [&](const ScriptedMove& m) {
        if (!m.booster) {
            queue_swap(m.swap);
            return;
        }
        queue_button(*m.booster);
        if (*m.booster == LevelBooster::free_swap) {
            queue_swap(m.swap);
        } else if (*m.booster != LevelBooster::mix) {
            queue_tap(m.swap.from);
        }
    };
    const auto settled = [&] { return input.empty() && gui->AtRest(); };
    // The level screen opens the level's dialogue, or starts its tutorial, when its opening camera move
    // ends, and the board takes turns before that. A player greeted by a dialogue reads it first, and one
    // taught by a tutorial makes its forced moves first; so does the bot. Otherwise it moves at the first
    // turn, as it always has (start boosters hold the board's first turn themselves).
    bool dialogue_due = window != nullptr || !options.tutorial.empty();
    const auto opening = [&] {
        const Camera* camera = engine.MainCamera();
        const Animation* clip = camera != nullptr ? camera->GetComponent<Animation>() : nullptr;
        return gui->State() != ScreenState::game ||
               (clip != nullptr && clip->IsPlaying("level_start_camera"));
    };

    const auto check_board = [&](uint64_t frame) {
        CheckBoard(
            logic->StateName(), logic->Cells(),
            [logic](const FieldElement& e) { return logic->ElementView(e) != nullptr; }, frame,
            result.violations);
        CheckChangeMarks(logic->Model(), frame, result.violations);
    };
    // While the bot waits for the board, the frames in which nothing is due pass without being run
    // (platform/tasks/frame_skip.h): nothing the run looks at changes in them, and each counts as a frame
    // it waited. A recording's input, a dialogue line to tap and a watcher of every frame keep them.
    const auto skip_idle_frames = [&] {
        if (options.replay != nullptr || options.after_frame || !input.empty() ||
            (window != nullptr && window->CanTap()) || busy_frames >= options.max_busy_frames) {
            return;
        }
        const uint64_t from = engine.FrameCount();
        const uint64_t skipped =
            engine.SkipIdleFrames(static_cast<uint64_t>(options.max_busy_frames - busy_frames));
        busy_frames += static_cast<int>(skipped);
        for (uint64_t frame = from + 1; options.check_invariants && frame <= from + skipped; ++frame) {
            check_board(frame);
        }
    };
    for (;;) {
        if (options.replay != nullptr) {
            backend.Script([replay = options.replay](Input& in) { replay->Apply(in.Frame(), in); });
        } else if (!input.empty()) {
            input.front()();
            input.pop_front();
        }
        engine.Step();
        if (options.after_frame) {
            options.after_frame(engine);
        }
        if (options.check_invariants) {
            check_board(engine.FrameCount());
        }
        if (logic->StateName() != last_state) {
            last_state = logic->StateName();
            trace.State(last_state);
            if (last_state == "wait_turn") {
                trace.Board(logic->Cells());
            }
        }
        if (gui->Goals().Score() != last_score) {
            last_score = gui->Goals().Score();
            trace.Score(last_score);
        }
        if (gui->State() != ScreenState::wait) {
            // The level screen shows its steps from the level's start on; only changes are traced.
            if (!last_steps) {
                first_steps = gui->GetSteps();
            } else if (gui->GetSteps() != *last_steps) {
                trace.Steps(gui->GetSteps());
            }
            last_steps = gui->GetSteps();
        }
        if (logic->LevelWon() && !steps_at_level_end) {
            // What is left when the goal is complete; the level end turns it into bonuses afterwards.
            steps_at_level_end = gui->GetSteps();
        }
        if (gui->LevelOver()) {
            break;
        }
        if (dialogue_due && !opening()) {
            dialogue_due = false;
        }
        // A dialogue line is tapped away a second after it comes up, unless a recording taps for itself.
        if (window != nullptr && options.replay == nullptr && window->CanTap() && input.empty()) {
            if (++dialog_wait >= kDialogTapFrames) {
                dialog_wait = 0;
                const ScreenSize size = engine.GetScreenSize();
                const Vec2 centre{static_cast<float>(size.width) * 0.5f, static_cast<float>(size.height) * 0.5f};
                input.push_back([&backend, centre] { backend.MouseDown(centre); });
                input.push_back([&backend, centre] { backend.MouseUp(centre); });
            }
        } else {
            dialog_wait = 0;
        }
        // Once the goal is complete the board turns the steps left into bonuses and opens the win window.
        if (logic->State() != TurnState::wait_turn || !input.empty() || gui->State() != ScreenState::game ||
            logic->LevelWon() || dialogue_due) {
            if (++busy_frames > options.max_busy_frames) {
                result.violations.push_back("frame " + std::to_string(engine.FrameCount()) +
                                            ": the board is still \"" + std::string(logic->StateName()) +
                                            "\" after " + std::to_string(options.max_busy_frames) +
                                            " frames");
                break;
            }
            skip_idle_frames();
            continue;
        }
        busy_frames = 0;
        if (options.replay != nullptr) {
            if (options.replay->Finished() && engine.FrameCount() >= options.replay->LastFrame() &&
                settled()) {
                break;
            }
            continue;
        }
        std::optional<ScriptedMove> move;
        // While the tutorial holds the board to its move, the bot follows the hand as a player does;
        // scripted swaps are made as given, and the tutorial refuses any other.
        const TutorialMoves* forced =
            tutorial != nullptr && tutorial->IsTutorial() ? tutorial->Steps().CurrentMove() : nullptr;
        if (forced != nullptr && next_swap >= options.swaps.size() && options.policy) {
            move = ScriptedMove(Move{forced->firs_element, forced->second_element});
        }
        while (!move && next_swap < options.swaps.size()) {
            const ScriptedMove& m = options.swaps[next_swap++];
            // A press on a cell that cannot move would leave a selection behind for the next swap, and a
            // booster armed on a target it cannot hit would stay armed.
            if (const std::optional<std::string> why = WhyNot(m, logic->Cells(), *gui)) {
                result.skipped_swaps.push_back(Describe(m, next_swap) + ": " + *why);
            } else {
                move = m;
            }
        }
        if (!move && options.policy) {
            if (const std::optional<Move> m =
                    policy.Choose(*options.policy, logic->Cells(), NeedsOf(*gui), bot_random)) {
                move = ScriptedMove(*m);
            }
        }
        if (move) {
            queue_move(*move);
        } else if (settled()) {
            break;
        }
    }

    const LevelOutcome outcome = gui->Outcome();
    result.result = outcome.result;
    result.score = outcome.score;
    result.steps_left = outcome.steps;
    result.stars = outcome.stars;
    result.moves_used = first_steps - steps_at_level_end.value_or(gui->GetSteps());
    result.frames = engine.FrameCount();
    trace.Board(logic->Cells());
    trace.Outcome(outcome);
    return result;
}

} // namespace teatime::sim
