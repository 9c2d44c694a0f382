/*
 * Turns the raw key state of a frame into commands by walking one fixed table, and turns direction
 * commands into grid steps. The table's order is also the order in which simultaneous keys are
 * handled.
 */
#include "keyboard/key_bindings.h"

namespace teatime {

namespace {

constexpr KeyBinding kBindings[] = {
    {Key::left, KeyShift::any, KeyCommand::left},
    {Key::right, KeyShift::any, KeyCommand::right},
    {Key::up, KeyShift::any, KeyCommand::up},
    {Key::down, KeyShift::any, KeyCommand::down},
    {Key::space, KeyShift::any, KeyCommand::pick},
    {Key::enter, KeyShift::any, KeyCommand::press},
    {Key::escape, KeyShift::any, KeyCommand::back},
    {Key::tab, KeyShift::not_held, KeyCommand::next},
    {Key::tab, KeyShift::held, KeyCommand::previous},
};

bool ShiftMatches(KeyShift wanted, bool held) {
    // The right-hand side compares two truths: not_held with Shift up gives false == false, a
    // match, so Tab yields either next or previous, never both.
    return wanted == KeyShift::any || (wanted == KeyShift::held) == held;
}

} // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

KeyCommands KeyCommands::Read(const Input& input) {
    KeyCommands commands;
    const bool shift = input.GetKey(Key::left_shift) || input.GetKey(Key::right_shift);
    // Alt+Enter belongs to the window (full screen).
    const bool alt = input.GetKey(Key::left_alt) || input.GetKey(Key::right_alt);
    for (const KeyBinding& binding : kBindings) {
        // The check against kMax keeps the write below inside the array, should the table outgrow
        // it.
        if (!ShiftMatches(binding.shift, shift) || !input.GetKeyDown(binding.key) || commands.count_ == kMax) {
            continue;
        }
        if (alt && binding.key == Key::enter) {
            continue;
        }
        commands.commands_[commands.count_++] = binding.command;
    }
    return commands;
}

// On false the step is left untouched, so callers must test the result before using it.
bool DirectionOf(KeyCommand command, KeyStep& step) {
    switch (command) {
    case KeyCommand::left:
        step = {-1, 0};
        return true;
    case KeyCommand::right:
        step = {1, 0};
        return true;
    case KeyCommand::up:
        step = {0, 1};
        return true;
    case KeyCommand::down:
        step = {0, -1};
        return true;
    default:
        return false;
    }
}

} // namespace teatime
