#pragma once

// The input model that game code reads every frame: mouse buttons, pointer, keys, touches and typed text.
// A backend (SDL, or the headless one with its scripted input) feeds it through the Feed* calls between
// BeginFrame and the frame's other steps. Screen points are in pixels, origin at the top-left corner,
// y growing downwards.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/geometry.h"

namespace teatime {

class InputRecording;
struct InputEvent;

enum class MouseButton : uint8_t { left, right, middle };

// The keys the game and its tools use; letters and digits by name, others by what they do.
enum class Key : uint8_t {
    unknown,
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    num0,
    num1,
    num2,
    num3,
    num4,
    num5,
    num6,
    num7,
    num8,
    num9,
    escape,
    enter,
    space,
    backspace,
    tab,
    delete_key,
    left,
    right,
    up,
    down,
    home,
    end,
    page_up,
    page_down,
    left_shift,
    right_shift,
    left_ctrl,
    right_ctrl,
    left_alt,
    right_alt,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    count
};

// "a".."z", "0".."9", "escape", "enter", "space", "backspace", "tab", "delete", "left", "right", "up",
// "down", "home", "end", "page_up", "page_down", "left_shift", ..., "f1".."f12"; Key::unknown otherwise.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase : uint8_t { began, moved, stationary, ended, cancelled };

struct Touch {
    int64_t id = 0;
    Vec2 position;
    Vec2 delta;
    TouchPhase phase = TouchPhase::began;
};

// One step of the text the player edited in a frame: typed text, or a key that edits it.
struct TextEdit {
    enum class Kind : uint8_t { text, backspace, enter };
    Kind kind = Kind::text;
    std::string text; // Kind::text: UTF-8
};

class Input {
  public:
    bool GetMouseButton(MouseButton b) const { return held_[Index(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return down_[Index(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return up_[Index(b)]; }
    Vec2 MousePosition() const { return mouse_; }
    // Wheel movement this frame: positive away from the player.
    float WheelDelta() const { return wheel_; }

    bool GetKey(Key k) const { return keys_held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return keys_down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return keys_up_[Index(k)]; }
    // The text typed this frame and the Backspace and Enter presses among it, in the order they came.
    const std::vector<TextEdit>& TextEdits() const { return edits_; }

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // Touches in the order they began; valid for 0 <= i < TouchCount().
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }

    // Starts a frame: the went-down/went-up flags, wheel and text of the last frame end; touches that ended
    // are dropped and the others become stationary until they move.
    void BeginFrame();
    // Whether the next BeginFrame, with nothing fed, would leave everything as it is: no button, key,
    // wheel, text or touch changed in this frame or waits to end in the next. Frame skipping asks.
    bool AtRest() const;
    // `frames` frames begun in which nothing was fed; only when AtRest.
    void SkipFrames(uint64_t frames) { frame_ += frames; }

    void FeedMouseMove(Vec2 screen_point);
    void FeedMouseButton(MouseButton b, bool pressed);
    void FeedWheel(float delta);
    void FeedKey(Key k, bool pressed);
    void FeedText(std::string_view utf8);
    void FeedTouchDown(int64_t id, Vec2 screen_point);
    void FeedTouchMove(int64_t id, Vec2 screen_point);
    void FeedTouchUp(int64_t id, Vec2 screen_point);
    void FeedTouchCancel(int64_t id);
    // Everything released: the window lost focus.
    void ReleaseAll();
    // Whether the player is looking at the game: false while its window is in the background or
    // minimised. Losing focus releases everything held, as the releases never reach the game.
    bool Focused() const { return focused_; }
    void FeedFocus(bool focused);

    // Every event fed from now on is also added to `recording` (none: recording stops).
    void SetRecorder(InputRecording* recording) { recorder_ = recording; }
    // Frames begun so far: the frame the events fed now belong to.
    uint64_t Frame() const { return frame_; }

  private:
    void Record(InputEvent e);

    static constexpr size_t kButtons = 3;
    static constexpr size_t kKeys = static_cast<size_t>(Key::count);
    static size_t Index(MouseButton b) { return static_cast<size_t>(b); }
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    Touch* FindTouch(int64_t id);

    std::array<bool, kButtons> held_{};
    std::array<bool, kButtons> down_{};
    std::array<bool, kButtons> up_{};
    // A press and release within one frame: the button reads as held for that frame, released in the next.
    std::array<bool, kButtons> release_next_{};
    std::array<bool, kKeys> keys_held_{};
    std::array<bool, kKeys> keys_down_{};
    std::array<bool, kKeys> keys_up_{};
    std::array<bool, kKeys> key_release_next_{};
    // A key was fed, or let go, since the frame before last: some of the three arrays above may be on.
    bool keys_touched_ = false;
    Vec2 mouse_;
    float wheel_ = 0.0f;
    std::vector<TextEdit> edits_;
    std::vector<Touch> touches_;
    // Touches that began and ended within one frame: they end in the next one.
    std::vector<int64_t> touch_end_next_;
    InputRecording* recorder_ = nullptr;
    uint64_t frame_ = 0;
    bool focused_ = true;
};

} // namespace teatime
