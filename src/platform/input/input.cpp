#include "platform/input/input.h"

#include "platform/input/input_recording.h"

#include <algorithm>

namespace teatime {

namespace {

struct KeyNameEntry {
    Key key;
    std::string_view name;
};

constexpr KeyNameEntry kNamedKeys[] = {
    {Key::escape, "escape"},
    {Key::enter, "enter"},
    {Key::space, "space"},
    {Key::backspace, "backspace"},
    {Key::tab, "tab"},
    {Key::delete_key, "delete"},
    {Key::left, "left"},
    {Key::right, "right"},
    {Key::up, "up"},
    {Key::down, "down"},
    {Key::home, "home"},
    {Key::end, "end"},
    {Key::page_up, "page_up"},
    {Key::page_down, "page_down"},
    {Key::left_shift, "left_shift"},
    {Key::right_shift, "right_shift"},
    {Key::left_ctrl, "left_ctrl"},
    {Key::right_ctrl, "right_ctrl"},
    {Key::left_alt, "left_alt"},
    {Key::right_alt, "right_alt"},
};

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kFunctionNames[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                               "f7", "f8", "f9", "f10", "f11", "f12"};

} // namespace

Key KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        if (auto p = kLetters.find(name[0]); p != std::string_view::npos) {
            return static_cast<Key>(static_cast<int>(Key::a) + static_cast<int>(p));
        }
        if (auto p = kDigits.find(name[0]); p != std::string_view::npos) {
            return static_cast<Key>(static_cast<int>(Key::num0) + static_cast<int>(p));
        }
    }
    for (const auto& entry : kNamedKeys) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    for (int i = 0; i < 12; ++i) {
        if (kFunctionNames[i] == name) {
            return static_cast<Key>(static_cast<int>(Key::f1) + i);
        }
    }
    return Key::unknown;
}

std::string_view KeyName(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::a && key <= Key::z) {
        return kLetters.substr(static_cast<size_t>(k - static_cast<int>(Key::a)), 1);
    }
    if (key >= Key::num0 && key <= Key::num9) {
        return kDigits.substr(static_cast<size_t>(k - static_cast<int>(Key::num0)), 1);
    }
    if (key >= Key::f1 && key <= Key::f12) {
        return kFunctionNames[k - static_cast<int>(Key::f1)];
    }
    for (const auto& entry : kNamedKeys) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return "unknown";
}

bool Input::AtRest() const {
    const auto none = [](const auto& flags) {
        return std::none_of(flags.begin(), flags.end(), [](bool on) { return on; });
    };
    return none(down_) && none(up_) && none(release_next_) && !keys_touched_ && wheel_ == 0.0f &&
           edits_.empty() && touch_end_next_.empty() &&
           std::all_of(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::stationary && t.delta == Vec2{}; });
}

void Input::BeginFrame() {
    ++frame_;
    down_.fill(false);
    up_.fill(false);
    for (size_t b = 0; b < kButtons; ++b) {
        if (release_next_[b]) {
            release_next_[b] = false;
            held_[b] = false;
            up_[b] = true;
        }
    }
    // Most frames hear no key at all: then the keys' switches are all off already.
    if (keys_touched_) {
        keys_down_.fill(false);
        keys_up_.fill(false);
        keys_touched_ = false;
        for (size_t k = 0; k < kKeys; ++k) {
            if (key_release_next_[k]) {
                key_release_next_[k] = false;
                keys_held_[k] = false;
                keys_up_[k] = true;
                keys_touched_ = true;
            }
        }
    }
    wheel_ = 0.0f;
    edits_.clear();
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta = {};
    }
    for (int64_t id : touch_end_next_) {
        if (Touch* t = FindTouch(id)) {
            t->phase = TouchPhase::ended;
        }
    }
    touch_end_next_.clear();
}

// Every fed event goes to the recording first, stamped with the frame it arrived in.
void Input::Record(InputEvent e) {
    if (recorder_ != nullptr) {
        e.frame = frame_;
        recorder_->Add(std::move(e));
    }
}

void Input::FeedMouseMove(Vec2 screen_point) {
    Record({.kind = InputEvent::Kind::move, .at = screen_point});
    mouse_ = screen_point;
}

void Input::FeedMouseButton(MouseButton b, bool pressed) {
    Record({.kind = InputEvent::Kind::button, .code = static_cast<int64_t>(b), .pressed = pressed});
    const size_t i = Index(b);
    if (pressed) {
        if (!held_[i]) {
            down_[i] = true;
        }
        held_[i] = true;
        release_next_[i] = false;
    } else if (held_[i]) {
        if (down_[i]) {
            // Pressed and released within one frame: let the game see it held for this frame.
            release_next_[i] = true;
        } else {
            held_[i] = false;
            up_[i] = true;
        }
    }
}

void Input::FeedWheel(float delta) {
    Record({.kind = InputEvent::Kind::wheel, .wheel = delta});
    wheel_ += delta;
}

void Input::FeedKey(Key k, bool pressed) {
    if (k != Key::unknown && k != Key::count) {
        Record({.kind = InputEvent::Kind::key, .code = static_cast<int64_t>(k), .pressed = pressed});
    }
    if (k == Key::unknown || k == Key::count) {
        return;
    }
    const size_t i = Index(k);
    keys_touched_ = true;
    if (pressed) {
        // A key let go earlier in this frame and pressed again is a second press of it.
        const bool new_press = !keys_held_[i] || key_release_next_[i];
        if (!keys_held_[i]) {
            keys_down_[i] = true;
        }
        if (new_press && (k == Key::backspace || k == Key::enter)) {
            edits_.push_back({k == Key::backspace ? TextEdit::Kind::backspace : TextEdit::Kind::enter, {}});
        }
        keys_held_[i] = true;
        key_release_next_[i] = false;
    } else if (keys_held_[i]) {
        if (keys_down_[i]) {
            key_release_next_[i] = true;
        } else {
            keys_held_[i] = false;
            keys_up_[i] = true;
        }
    }
}

void Input::FeedText(std::string_view utf8) {
    Record({.kind = InputEvent::Kind::text, .text = std::string(utf8)});
    if (edits_.empty() || edits_.back().kind != TextEdit::Kind::text) {
        edits_.push_back({TextEdit::Kind::text, {}});
    }
    edits_.back().text.append(utf8);
}

Touch* Input::FindTouch(int64_t id) {
    for (Touch& t : touches_) {
        if (t.id == id && t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled) {
            return &t;
        }
    }
    return nullptr;
}

void Input::FeedTouchDown(int64_t id, Vec2 screen_point) {
    Record({.kind = InputEvent::Kind::touch_down, .code = id, .at = screen_point});
    if (Touch* t = FindTouch(id)) {
        t->delta += screen_point - t->position;
        t->position = screen_point;
        return;
    }
    touches_.push_back(Touch{id, screen_point, {}, TouchPhase::began});
}

void Input::FeedTouchMove(int64_t id, Vec2 screen_point) {
    Record({.kind = InputEvent::Kind::touch_move, .code = id, .at = screen_point});
    Touch* t = FindTouch(id);
    if (t == nullptr) {
        return;
    }
    t->delta += screen_point - t->position;
    t->position = screen_point;
    if (t->phase != TouchPhase::began && !(t->delta == Vec2{})) {
        t->phase = TouchPhase::moved;
    }
}

void Input::FeedTouchUp(int64_t id, Vec2 screen_point) {
    Record({.kind = InputEvent::Kind::touch_up, .code = id, .at = screen_point});
    Touch* t = FindTouch(id);
    if (t == nullptr) {
        return;
    }
    t->delta += screen_point - t->position;
    t->position = screen_point;
    // A touch that began this frame keeps "began" for this frame and ends in the next, so no tap is lost.
    if (t->phase == TouchPhase::began) {
        touch_end_next_.push_back(id);
        return;
    }
    t->phase = TouchPhase::ended;
}

void Input::FeedTouchCancel(int64_t id) {
    Record({.kind = InputEvent::Kind::touch_cancel, .code = id});
    if (Touch* t = FindTouch(id)) {
        t->phase = TouchPhase::cancelled;
    }
}

void Input::FeedFocus(bool focused) {
    if (focused_ && !focused) {
        ReleaseAll();
    }
    focused_ = focused;
}

void Input::ReleaseAll() {
    for (size_t b = 0; b < kButtons; ++b) {
        FeedMouseButton(static_cast<MouseButton>(b), false);
    }
    for (size_t k = 1; k < kKeys; ++k) {
        FeedKey(static_cast<Key>(k), false);
    }
    for (Touch& t : touches_) {
        if (t.phase != TouchPhase::ended) {
            t.phase = TouchPhase::cancelled;
        }
    }
}

} // namespace teatime
