#pragma once

// The player's input, frame by frame, as the input model received it: what a replay feeds back so that
// a run with the same random seed plays out exactly as it did. `header` carries what the program needs to
// start the same run again (the seed, the level).
//
// File form (JSON): {"header":{...},"events":[[frame,"kind",...],...]}, one event per array:
//   [f,"move",x,y] [f,"button",b,pressed] [f,"wheel",d] [f,"key",k,pressed] [f,"text","utf8"]
//   [f,"touch_down",id,x,y] [f,"touch_move",id,x,y] [f,"touch_up",id,x,y] [f,"touch_cancel",id]

#include "platform/input/input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace teatime {

struct InputEvent {
    enum class Kind : uint8_t {
        move,
        button,
        wheel,
        key,
        text,
        touch_down,
        touch_move,
        touch_up,
        touch_cancel
    };
    uint64_t frame = 0; // the input model's frame count when the event arrived, from 1
    Kind kind = Kind::move;
    int64_t code = 0; // button, key or touch id
    bool pressed = false;
    Vec2 at{};
    float wheel = 0.0f;
    std::string text{};
};

class InputRecording {
  public:
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    std::vector<InputEvent> events;

    void Add(InputEvent event) { events.push_back(std::move(event)); }
    // Feeds `input` every event of `frame`; events must be applied frame after frame, in order. `adjust`,
    // when given, sees a copy of each event first and may change it (a replay on a screen of another
    // shape places the pointer there).
    void Apply(uint64_t frame, Input& input, const std::function<void(InputEvent&)>& adjust = {});
    uint64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
    bool Finished() const { return next_ >= events.size(); }

    nlohmann::ordered_json ToJson() const;
    // Fails with a message naming the bad event on a malformed document.
    static std::optional<InputRecording> FromJson(const nlohmann::ordered_json& json, std::string& error);
    // Written atomically; read with a size limit.
    bool Save(const std::filesystem::path& path, std::string& error) const;
    static std::optional<InputRecording> Load(const std::filesystem::path& path, std::string& error);

  private:
    size_t next_ = 0;
};

} // namespace teatime
