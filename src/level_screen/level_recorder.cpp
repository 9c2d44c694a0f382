#include "level_screen/level_recorder.h"

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_outcome.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"

#include <utility>

namespace teatime {

namespace {
constexpr const char* kGameScene = "game";
} // namespace

level_recorder::level_recorder(Engine& engine, Random& random, uint64_t seed, std::filesystem::path file)
    : engine_(engine), random_(random), seed_(seed), file_(std::move(file)) {
    hook_ = engine_.AddEndOfFrameHook([this] { EndOfFrame(); });
}

level_recorder::~level_recorder() {
    engine_.RemoveEndOfFrameHook(hook_);
    engine_.SetInputRecorder(nullptr);
}

// Runs after the frame's scene change: a game scene that has just come in has woken up but not started.
void level_recorder::EndOfFrame() {
    if (state_ == State::waiting) {
        StartIfOnGameScene();
        return;
    }
    if (state_ != State::recording) {
        return;
    }
    if (!gui_ && !board_) {
        gui_ = Handle<gui_manager>(engine_.FindObjectOfType<gui_manager>(true));
        board_ = Handle<game_logic>(engine_.FindObjectOfType<game_logic>(true));
    }
    const gui_manager* gui = gui_.get();
    if (gui == nullptr) {
        // The player has left the level.
        Finish(error_);
        return;
    }
    if (!level_known_ && gui->State() != ScreenState::wait) {
        level_known_ = true;
        recorded_.play.level = gui->PlayedLevel();
        recorded_.play.collection_index = gui->CollectionIndex();
        recorded_.play.tutorial = gui->PlayedTutorial();
        // The bar's stock as the level began, so that a replay can spend what the player spent.
        for (const LevelBooster b : kLevelBoosters) {
            recorded_.play.bar_boosters[LevelBoosterIndex(b)] = gui->BoosterCount(b);
        }
    }
    if (gui->LevelOver()) {
        if (const game_logic* board = board_.get()) {
            end_lines_ = teatime::EndLines(engine_.FrameCount() - first_frame_, *board, *gui);
        }
        if (!Finish(error_)) {
            engine_.Log("the recording cannot be written: " + error_, LogSeverity::error);
        }
    }
}

void level_recorder::StartIfOnGameScene() {
    if (state_ == State::waiting && engine_.SceneName() == kGameScene) {
        Start();
    }
}

void level_recorder::Start() {
    state_ = State::recording;
    first_frame_ = engine_.FrameCount();
    random_.Seed(seed_);
    recorded_.seed = seed_;
    if (const PrefsStore* prefs = engine_.Get<PrefsStore>()) {
        recorded_.play.boosters = game_logic::LevelBoostersIn(*prefs);
    }
    engine_.SetInputRecorder(&recording_);
    engine_.Log("recording the level from frame " + std::to_string(first_frame_));
}

bool level_recorder::Finish(std::string& error) {
    if (state_ == State::finished) {
        return true;
    }
    const bool was_recording = state_ == State::recording;
    state_ = State::finished;
    engine_.SetInputRecorder(nullptr);
    if (!was_recording || !level_known_) {
        engine_.Log("no level was played: nothing recorded");
        return true;
    }
    // Frames counted from the game scene's first frame, as in a run that begins on it.
    for (InputEvent& e : recording_.events) {
        e.frame -= first_frame_;
    }
    recording_.header = RecordedLevelHeader(recorded_);
    if (!recording_.Save(file_, error)) {
        return false;
    }
    engine_.Log("recorded " + std::to_string(recording_.events.size()) + " input events to " +
                file_.string());
    return true;
}

} // namespace teatime
