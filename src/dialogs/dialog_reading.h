#pragma once

// One character dialogue as the window reads it out: which line shows, when a tap counts, and when it
// is over. Every dialogue begins at its first line, whatever happened to the one before it (a dialogue
// left unfinished does not carry its place into the next). A tap counts only after the window has
// settled on its line (AcceptTaps), and then once: holding a key or a button does not skip lines
// faster than the window shows them.

#include <cstdint>

namespace teatime {

class dialog_reading {
  public:
    enum class Step : uint8_t {
        ignored,   // not now: no dialogue, or the window has not settled on its line
        next_line, // the next line is due; taps wait again until the window shows it
        ended,     // that was the last line
    };

    // Dialogue `dialog` of `lines` lines: its first line shows, taps wait.
    void Begin(int32_t dialog, int32_t lines);
    // The window shows its line and takes a tap.
    void AcceptTaps();
    Step Tap();
    // Gives the dialogue up without an end (a new scene took its opener away).
    void Abandon();

    bool Showing() const { return showing_; }
    bool CanTap() const { return showing_ && can_tap_; }
    int32_t Dialog() const { return dialog_; }
    // The line shown; 0 when no dialogue shows.
    int32_t Line() const { return line_; }

  private:
    int32_t dialog_ = -1;
    int32_t lines_ = 0;
    int32_t line_ = 0;
    bool can_tap_ = false;
    bool showing_ = false;
};

} // namespace teatime
