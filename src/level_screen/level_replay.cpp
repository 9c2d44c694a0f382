#include "level_screen/level_replay.h"

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_layout.h"
#include "level_screen/level_outcome.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/render/canvas.h"

namespace teatime {

std::optional<level_replay> level_replay::Load(const std::filesystem::path& file, std::string& error) {
    std::optional<InputRecording> recording = InputRecording::Load(file, error);
    if (!recording) {
        return std::nullopt;
    }
    std::optional<RecordedLevel> recorded = RecordedLevelFromHeader(recording->header, error);
    if (!recorded) {
        error = file.string() + ": " + error;
        return std::nullopt;
    }
    level_replay replay;
    replay.recorded_ = std::move(*recorded);
    replay.recording_ = std::move(*recording);
    return replay;
}

void level_replay::Prepare(Engine& engine, Random& random) {
    random.Seed(recorded_.seed);
    engine.Provide<LevelToPlay>(&recorded_.play);
}

void level_replay::Feed(Input& input, const Engine& engine) {
    if (engine.GetScreenSize() == kRecordedScreen) {
        recording_.Apply(input.Frame(), input);
        return;
    }
    recording_.Apply(input.Frame(), input, [&](InputEvent& e) { Place(engine, e); });
}

void level_replay::Place(const Engine& engine, InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::move:
    case Kind::touch_move:
    case Kind::touch_up:
        if (!pressed_part_) {
            pointer_part_ = PartAt(engine, e.at);
        }
        e.at = InWindow(engine, e.at, pressed_part_.value_or(pointer_part_));
        if (e.kind == Kind::touch_up) {
            pressed_part_.reset();
        }
        break;
    case Kind::touch_down:
        pointer_part_ = PartAt(engine, e.at);
        pressed_part_ = pointer_part_;
        e.at = InWindow(engine, e.at, pointer_part_);
        break;
    case Kind::button:
        if (static_cast<MouseButton>(e.code) == MouseButton::left) {
            pressed_part_ = e.pressed ? std::optional<Part>(pointer_part_) : std::nullopt;
        }
        break;
    case Kind::touch_cancel:
        pressed_part_.reset();
        break;
    case Kind::wheel:
    case Kind::key:
    case Kind::text:
        break;
    }
}

namespace {

Vec2 OnCanvas(ScreenSize screen, Vec2 recorded) {
    return CanvasFit::For(screen).CanvasToScreen(CanvasFit::For(level_replay::kRecordedScreen).ScreenToCanvas(recorded));
}

// From a point of a part as laid out then to the same point as laid out now.
Vec2 Moved(Vec2 recorded, Vec2 from, Vec2 to, float scale) {
    return to + (recorded - from) * scale;
}

Vec2 TopMiddle(const Rect& r) {
    return {r.x + r.w * 0.5f, r.y};
}

} // namespace

level_replay::Part level_replay::PartAt(const Engine& engine, Vec2 recorded) const {
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    if (gui == nullptr || gui->Layout().cell <= 0.0f) {
        return Part::canvas;
    }
    // A window, its shade or the dialogue: the canvas places those alike in every window.
    if (const SceneObject* hit = engine.UiHitTest(OnCanvas(engine.GetScreenSize(), recorded));
        hit != nullptr && !gui->IsPanelOrBar(*hit)) {
        return Part::canvas;
    }
    // A button of the panel or the bar; the bar's background and the space around its buttons are the
    // board's, which may lie under them.
    const LevelLayout then = LayOutLevel(kRecordedScreen, BoardShape::Of(recorded_.play.level.field));
    for (const Part part : {Part::panel, Part::bar}) {
        const Rect& area = part == Part::panel ? then.goal_panel : then.booster_bar;
        const SceneObject* hit = area.Contains(recorded) ? engine.UiHitTest(InWindow(engine, recorded, part)) : nullptr;
        if (hit != nullptr && gui->IsPanelOrBar(*hit)) {
            return part;
        }
    }
    return Part::board;
}

Vec2 level_replay::InWindow(const Engine& engine, Vec2 recorded, Part part) const {
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    if (part == Part::canvas || gui == nullptr || gui->Layout().cell <= 0.0f) {
        return OnCanvas(engine.GetScreenSize(), recorded);
    }
    const LevelLayout& now = gui->Layout();
    const LevelLayout then = LayOutLevel(kRecordedScreen, BoardShape::Of(recorded_.play.level.field));
    switch (part) {
    case Part::panel:
        return Moved(recorded, TopMiddle(then.goal_panel), TopMiddle(now.goal_panel), now.ui_scale / then.ui_scale);
    case Part::bar:
        return Moved(recorded, then.booster_bar.Centre(), now.booster_bar.Centre(), now.ui_scale / then.ui_scale);
    default:
        // The camera stands where the layout puts the board's middle; its own moves are in world units,
        // the same in both, so a world point keeps its place about that middle at the scale of the cells.
        return Moved(recorded, then.board.Centre(), now.board.Centre(), now.cell / then.cell);
    }
}

bool level_replay::Over(const Engine& engine) const {
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    const game_logic* board = engine.FindObjectOfType<game_logic>(true);
    if (gui == nullptr || board == nullptr) {
        return true;
    }
    if (gui->LevelOver()) {
        return true;
    }
    return recording_.Finished() && engine.FrameCount() >= recording_.LastFrame() && gui->AtRest();
}

std::string level_replay::EndLines(const Engine& engine) const {
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    const game_logic* board = engine.FindObjectOfType<game_logic>(true);
    if (gui == nullptr || board == nullptr) {
        return {};
    }
    return teatime::EndLines(engine.FrameCount(), *board, *gui);
}

} // namespace teatime
