#pragma once

// editor_session: what the level editor keeps from its start until the program ends, across the scene
// changes of a play-test: the collection with its history, the folder it is saved to, and the bot's
// playouts. The program that starts the editor owns it and provides it to the engine; the editor scene
// finds it there.

#include "editor/collection_files.h"
#include "editor/difficulty_run.h"
#include "editor/editor_model.h"
#include "level_screen/level_to_play.h"

#include <memory>
#include <optional>
#include <string>

namespace teatime {

class editor_session {
  public:
    // Playouts the difficulty panel makes of a level, and on how many threads.
    static constexpr int32_t kPlayouts = 60;
    static constexpr int kThreads = 3;

    // The collection of `folder` (nothing: an empty one that cannot be saved). Without a bot the
    // difficulty panel stays empty.
    editor_session(std::optional<CollectionFolder> folder, const level_bot* bot);

    editor_model& Model() { return model_; }
    const editor_model& Model() const { return model_; }
    const std::optional<CollectionFolder>& Folder() const { return folder_; }
    difficulty_run* Difficulty() { return difficulty_.get(); }
    // Why the collection could not be read, when it could not (the editor then starts empty).
    const std::string& LoadError() const { return load_error_; }

    // The level being play-tested, handed to the game scene.
    LevelToPlay& PlayTest() { return play_test_; }

    // What the status line says, kept across a play-test.
    std::string status;

  private:
    std::optional<CollectionFolder> folder_;
    std::string load_error_;
    editor_model model_;
    std::unique_ptr<difficulty_run> difficulty_;
    LevelToPlay play_test_;
};

} // namespace teatime
