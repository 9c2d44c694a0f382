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
    const LevelSave& level = recorded_.play.level;
    recording_.Apply(input.Frame(), input, [&](Vec2 p) { return InWindow(engine, level, p); });
}

Vec2 level_replay::InWindow(const Engine& engine, const LevelSave& level, Vec2 recorded) {
    const ScreenSize screen = engine.GetScreenSize();
    const Vec2 on_canvas = CanvasFit::For(screen).CanvasToScreen(CanvasFit::For(kRecordedScreen).ScreenToCanvas(recorded));
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
    const LevelLayout* now = gui != nullptr ? &gui->Layout() : nullptr;
    if (now == nullptr || now->cell <= 0.0f) {
        return on_canvas;
    }
    // A window, its shade or the dialogue under the point: the canvas places those alike in every window.
    if (const SceneObject* hit = engine.UiHitTest(on_canvas); hit != nullptr && !gui->IsPanelOrBar(*hit)) {
        return on_canvas;
    }
    const LevelLayout then = LayOutLevel(kRecordedScreen, BoardShape::Of(level.field));
    // From a point of the part as laid out then to the same point as laid out now.
    const auto moved = [&](Vec2 from, Vec2 to, float scale) { return to + (recorded - from) * scale; };
    const auto top_middle = [](const Rect& r) { return Vec2{r.x + r.w * 0.5f, r.y}; };
    if (then.goal_panel.Contains(recorded)) {
        return moved(top_middle(then.goal_panel), top_middle(now->goal_panel), now->ui_scale / then.ui_scale);
    }
    if (then.booster_bar.Contains(recorded)) {
        return moved(then.booster_bar.Centre(), now->booster_bar.Centre(), now->ui_scale / then.ui_scale);
    }
    // The camera stands where the layout puts the board's middle; its own moves are in world units, the
    // same in both, so a world point keeps its place about that middle at the scale of the cells.
    return moved(then.board.Centre(), now->board.Centre(), now->cell / then.cell);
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
