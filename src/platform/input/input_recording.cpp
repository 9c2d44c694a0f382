#include "platform/input/input_recording.h"

#include "platform/files/atomic_file.h"

#include <array>
#include <string_view>
#include <system_error>

namespace teatime {

namespace {

// A long session is a few megabytes; anything far beyond that is not a recording of ours.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

constexpr std::array<std::string_view, 9> kKindNames = {
    "move", "button", "wheel", "key", "text", "touch_down", "touch_move", "touch_up", "touch_cancel"};

std::string_view KindName(InputEvent::Kind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

} // namespace

void InputRecording::Apply(uint64_t frame, Input& input, const std::function<void(InputEvent&)>& adjust) {
    while (next_ < events.size() && events[next_].frame <= frame) {
        InputEvent e = events[next_++];
        if (e.frame < frame) {
            continue;
        }
        if (adjust) {
            adjust(e);
        }
        switch (e.kind) {
        case InputEvent::Kind::move:
            input.FeedMouseMove(e.at);
            break;
        case InputEvent::Kind::button:
            input.FeedMouseButton(static_cast<MouseButton>(e.code), e.pressed);
            break;
        case InputEvent::Kind::wheel:
            input.FeedWheel(e.wheel);
            break;
        case InputEvent::Kind::key:
            input.FeedKey(static_cast<Key>(e.code), e.pressed);
            break;
        case InputEvent::Kind::text:
            input.FeedText(e.text);
            break;
        case InputEvent::Kind::touch_down:
            input.FeedTouchDown(e.code, e.at);
            break;
        case InputEvent::Kind::touch_move:
            input.FeedTouchMove(e.code, e.at);
            break;
        case InputEvent::Kind::touch_up:
            input.FeedTouchUp(e.code, e.at);
            break;
        case InputEvent::Kind::touch_cancel:
            input.FeedTouchCancel(e.code);
            break;
        }
    }
}

nlohmann::ordered_json InputRecording::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InputEvent& e : events) {
        nlohmann::ordered_json item = {e.frame, KindName(e.kind)};
        switch (e.kind) {
        case InputEvent::Kind::move:
            item.push_back(e.at.x);
            item.push_back(e.at.y);
            break;
        case InputEvent::Kind::button:
        case InputEvent::Kind::key:
            item.push_back(e.code);
            item.push_back(e.pressed);
            break;
        case InputEvent::Kind::wheel:
            item.push_back(e.wheel);
            break;
        case InputEvent::Kind::text:
            item.push_back(e.text);
            break;
        case InputEvent::Kind::touch_down:
        case InputEvent::Kind::touch_move:
        case InputEvent::Kind::touch_up:
            item.push_back(e.code);
            item.push_back(e.at.x);
            item.push_back(e.at.y);
            break;
        case InputEvent::Kind::touch_cancel:
            item.push_back(e.code);
            break;
        }
        list.push_back(std::move(item));
    }
    return {{"header", header}, {"events", std::move(list)}};
}

std::optional<InputRecording> InputRecording::FromJson(const nlohmann::ordered_json& json,
                                                       std::string& error) {
    if (!json.is_object() || !json.contains("events") || !json["events"].is_array()) {
        error = "not an input recording: no \"events\" list";
        return std::nullopt;
    }
    InputRecording r;
    if (json.contains("header") && json["header"].is_object()) {
        r.header = json["header"];
    }
    const auto& list = json["events"];
    uint64_t last_frame = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        const auto bad = [&](std::string_view why) {
            error = "event " + std::to_string(i) + ": " + std::string(why);
            return std::nullopt;
        };
        if (!item.is_array() || item.size() < 2 || !item[0].is_number_unsigned() || !item[1].is_string()) {
            return bad("not [frame, kind, ...]");
        }
        InputEvent e;
        e.frame = item[0].get<uint64_t>();
        if (e.frame < last_frame) {
            return bad("frames go backwards");
        }
        last_frame = e.frame;
        const std::string kind = item[1].get<std::string>();
        size_t k = 0;
        while (k < kKindNames.size() && kKindNames[k] != kind) {
            ++k;
        }
        if (k == kKindNames.size()) {
            return bad("unknown kind \"" + kind + "\"");
        }
        e.kind = static_cast<InputEvent::Kind>(k);
        const auto number = [&](size_t at) { return at < item.size() && item[at].is_number(); };
        const auto flag = [&](size_t at) { return at < item.size() && item[at].is_boolean(); };
        switch (e.kind) {
        case InputEvent::Kind::move:
            if (!number(2) || !number(3)) {
                return bad("a move needs x and y");
            }
            e.at = Vec2{item[2].get<float>(), item[3].get<float>()};
            break;
        case InputEvent::Kind::button:
        case InputEvent::Kind::key: {
            if (!number(2) || !flag(3)) {
                return bad("a button or key needs its code and whether it is pressed");
            }
            e.code = item[2].get<int64_t>();
            const int64_t limit = e.kind == InputEvent::Kind::button ? 3 : static_cast<int64_t>(Key::count);
            if (e.code < 0 || e.code >= limit) {
                return bad("no such button or key");
            }
            e.pressed = item[3].get<bool>();
            break;
        }
        case InputEvent::Kind::wheel:
            if (!number(2)) {
                return bad("a wheel event needs its movement");
            }
            e.wheel = item[2].get<float>();
            break;
        case InputEvent::Kind::text:
            if (item.size() < 3 || !item[2].is_string()) {
                return bad("a text event needs its text");
            }
            e.text = item[2].get<std::string>();
            break;
        case InputEvent::Kind::touch_down:
        case InputEvent::Kind::touch_move:
        case InputEvent::Kind::touch_up:
            if (!number(2) || !number(3) || !number(4)) {
                return bad("a touch needs its id, x and y");
            }
            e.code = item[2].get<int64_t>();
            e.at = Vec2{item[3].get<float>(), item[4].get<float>()};
            break;
        case InputEvent::Kind::touch_cancel:
            if (!number(2)) {
                return bad("a cancelled touch needs its id");
            }
            e.code = item[2].get<int64_t>();
            break;
        }
        r.events.push_back(std::move(e));
    }
    return r;
}

bool InputRecording::Save(const std::filesystem::path& path, std::string& error) const {
    const std::string text = ToJson().dump() + "\n";
    return files::AtomicReplace(path, std::as_bytes(std::span(text.data(), text.size())), false, &error);
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = path.string() + ": too large for an input recording";
        return std::nullopt;
    }
    const auto bytes = files::ReadAll(path);
    if (!bytes) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    const char* text = reinterpret_cast<const char*>(bytes->data());
    const auto json = nlohmann::ordered_json::parse(text, text + bytes->size(), nullptr, false);
    if (json.is_discarded()) {
        error = path.string() + ": not JSON";
        return std::nullopt;
    }
    auto r = FromJson(json, error);
    if (!r) {
        error = path.string() + ": " + error;
    }
    return r;
}

} // namespace teatime
