#pragma once

// A fault in scene data, named precisely enough for a level designer to find it.

#include <stdexcept>
#include <string>

namespace teatime {

struct SceneError {
    std::string file;        // "scenes/game.json"
    std::string object_path; // "canvas/window/stars/1", or empty for the file as a whole
    std::string component;   // "game_logic", or empty
    std::string field;       // "cells_offcet", "items[2].price", or empty
    std::string message;     // "expected a number, found a string"

    // "scenes/game.json: object "canvas/window": component "game_logic": field "cells_offcet": expected ..."
    std::string What() const;
};

// Thrown while scene data is read and turned into a SceneError at the loading call; never escapes it.
class SceneDataError : public std::runtime_error {
  public:
    explicit SceneDataError(SceneError error) : std::runtime_error(error.What()), error_(std::move(error)) {}
    const SceneError& Error() const { return error_; }

  private:
    SceneError error_;
};

} // namespace teatime
