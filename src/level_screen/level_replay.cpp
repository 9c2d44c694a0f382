#include "level_screen/level_replay.h"

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_outcome.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/random/random.h"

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

void level_replay::Feed(Input& input) {
    recording_.Apply(input.Frame(), input);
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
