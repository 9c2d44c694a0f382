/*
 * Each Update first looks for pointer use, then dispatches the frame's key commands, then redraws
 * the focus frame. A command goes either to the focus ring or to the receiver the current screen
 * has registered, and Dispatch decides which of them gets it first. Awake must have run before
 * Update, because it creates the ring that the other steps use without checking.
 */
#include "keyboard/keyboard_play.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/scene/settings_reader.h"
#include "progress/counters_view.h"

namespace teatime {

namespace {
// Screen pixels the mouse must move to count as used.
constexpr float kPointerSlop = 3.0f;
} // namespace

void keyboard_play::ReadSettings(SettingsReader& settings) {
    settings.Get("frame_margin", frame_margin);
}

void keyboard_play::Awake() {
    Engine& engine = GetEngine();
    // Only an object at the root is asked to outlive scene changes; a child shares the fate of its
    // parent.
    if (Object().Parent() == nullptr) {
        engine.DontDestroyOnLoad(&Object());
    }
    ring_.emplace(engine);
    frame_ = ObjectRef(Object().FindChild("focus", true));
    if (SceneObject* frame = frame_.get()) {
        frame->SetActive(false);
    }
}

// The last caller wins. The owner is held through a handle beside the plain pointer, so that
// Receiver can give null once the owner is gone instead of following a dangling pointer.
void keyboard_play::SetReceiver(Component& owner, key_receiver& receiver) {
    receiver_owner_ = Handle<Component>(&owner);
    receiver_ = &receiver;
}

key_receiver* keyboard_play::Receiver() const { return receiver_owner_ ? receiver_ : nullptr; }

bool keyboard_play::Take(KeyCommand command) {
    key_receiver* receiver = Receiver();
    return receiver != nullptr && receiver->TakeKey(command);
}

bool keyboard_play::FocusShown() const {
    const SceneObject* frame = frame_.get();
    return frame != nullptr && frame->ActiveSelf();
}

bool keyboard_play::PointerUsedNow() {
    const Input& input = GetEngine().GetInput();
    const Vec2 pointer = input.MousePosition();
    const bool moved = pointer_known_ && (std::abs(pointer.x - last_pointer_.x) > kPointerSlop ||
                                          std::abs(pointer.y - last_pointer_.y) > kPointerSlop);
    // The reference point moves only when the slop is exceeded, so slow movement adds up: at 2
    // pixels a frame the second frame is 4 away and counts. The first reading only sets the point.
    if (moved || !pointer_known_) {
        last_pointer_ = pointer;
        pointer_known_ = true;
    }
    bool pressed = false;
    for (MouseButton b : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        pressed = pressed || input.GetMouseButtonDown(b);
    }
    return moved || pressed || input.WheelDelta() != 0.0f || input.TouchCount() > 0;
}

void keyboard_play::Update() {
    // Handled before the keys, so a key pressed in the same frame can bring the cursor or the
    // focus back.
    if (PointerUsedNow()) {
        ring_->Clear();
        if (key_receiver* receiver = Receiver()) {
            receiver->PointerUsed();
        }
    }
    const KeyCommands commands = KeyCommands::Read(GetEngine().GetInput());
    for (KeyCommand command : commands.All()) {
        Dispatch(command);
    }
    ShowFocus();
}

void keyboard_play::Dispatch(KeyCommand command) {
    focus_ring& ring = *ring_;
    switch (command) {
    case KeyCommand::next:
    case KeyCommand::previous:
        ring.Move(command == KeyCommand::next ? 1 : -1);
        return;
    case KeyCommand::pick:
    case KeyCommand::press:
        // A focused control takes Space and Enter ahead of the screen's receiver.
        if (ring.Focused() != nullptr) {
            ring.Press();
        } else if (!Take(command) && command == KeyCommand::press) {
            // Nothing on the screen takes it: the focus shows on the window's first button.
            ring.Move(1);
        }
        return;
    case KeyCommand::left:
    case KeyCommand::right:
        // A focused slider uses left and right itself; otherwise they are treated like up and
        // down.
        if (ring.Step(command == KeyCommand::right ? 1 : -1)) {
            return;
        }
        [[fallthrough]];
    case KeyCommand::up:
    case KeyCommand::down:
        // Once the receiver accepts a direction the focus is dropped, so that the next Space or
        // Enter goes to its cursor and not to a button.
        if (Take(command)) {
            ring.Clear();
        } else if (ring.Focused() != nullptr) {
            ring.Move(command == KeyCommand::up || command == KeyCommand::left ? -1 : 1);
        }
        return;
    case KeyCommand::back: {
        // Escape closes one thing at a time: open settings first, then whatever the receiver has
        // to go back from, and only then the focus.
        auto* settings = GetEngine().FindObjectOfType<settings_screen>(true);
        if (settings != nullptr && settings->SettingsOpen()) {
            settings->CloseSettings();
        } else if (!Take(command)) {
            ring.Clear();
        }
        return;
    }
    }
}

// The frame stands around the focused control wherever it is now (windows slide in and out).
void keyboard_play::ShowFocus() {
    SceneObject* frame = frame_.get();
    if (frame == nullptr) {
        return;
    }
    const SceneObject* focused = ring_->Focused();
    const Canvas* canvas = Object().GetCanvas();
    RectTransform* rect = frame->GetRectTransform();
    // Without a focus, a canvas or a rectangle to place, the frame is hidden rather than left at
    // its old spot.
    if (focused == nullptr || canvas == nullptr || rect == nullptr) {
        if (frame->ActiveSelf()) {
            frame->SetActive(false);
        }
        return;
    }
    const Rect screen = ring_->FocusedRect();
    const Vec2 a = canvas->ScreenToCanvas({screen.x, screen.y});
    const Vec2 b = canvas->ScreenToCanvas({screen.x + screen.w, screen.y + screen.h});
    // Corners at (100, 50) and (300, 10) with a margin of 8 give the position (200, 30) and a size
    // of 216 by 56.
    rect->SetAnchoredPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    rect->size_delta = {std::abs(b.x - a.x) + 2.0f * frame_margin, std::abs(b.y - a.y) + 2.0f * frame_margin};
    if (!frame->ActiveSelf()) {
        frame->SetActive(true);
    }
}

} // namespace teatime
