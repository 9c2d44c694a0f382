/*
 * Keeps the place in one dialogue: Begin, then AcceptTaps and one Tap per line until Tap ends it.
 */
#include "dialogs/dialog_reading.h"

namespace teatime {

void dialog_reading::Begin(int32_t dialog, int32_t lines) {
    dialog_ = dialog;
    lines_ = lines;
    line_ = 0;
    can_tap_ = false;
    showing_ = true;
}

void dialog_reading::AcceptTaps() {
    if (showing_) {
        can_tap_ = true;
    }
}

dialog_reading::Step dialog_reading::Tap() {
    if (!CanTap()) {
        return Step::ignored;
    }
    can_tap_ = false;
    if (line_ + 1 < lines_) {
        ++line_;
        return Step::next_line;
    }
    Abandon();
    return Step::ended;
}

void dialog_reading::Abandon() {
    showing_ = false;
    can_tap_ = false;
    line_ = 0;
}

} // namespace teatime
