#pragma once

// What the level screen asks of the objects around it. Each of these is implemented by a component
// of another subsystem (the board engine, the audio manager, the shop, the localizator, the
// tutorial and the dialogue window); gui_manager finds them by type, and a level scene without one
// of them simply goes without what it does.

#include <string>

#include "audio/audio_type.h"
#include "board/level_records.h"

namespace teatime {

// The board engine of the level (game_logic).
class level_board {
  public:
    virtual ~level_board() = default;
    // The world size of one cell (cells_offcet); the camera is fitted to the board's width with it.
    virtual float CellSize() const = 0;
    // Builds the board of `ls`; a stored step budget of 0 becomes 30 in the record.
    virtual void ReadLevel(LevelSave& ls) = 0;
    // The goal is complete: the remaining steps turn into bonuses, then the win window opens.
    virtual void LevelEnd() = 0;
    // The last step is spent: the lose window opens once the board has settled.
    virtual void LevelLose() = 0;
    // Steps were bought on the lose window: play on.
    virtual void CancelLevelLose() = 0;
    // Stops (or restarts) the board's per-frame work and every element's movement.
    virtual void SetPause(bool p) = 0;
    // Places the start boosters the player chose on the map.
    virtual void CheckForLevelBoosters() = 0;
    // Clears the board when the level screen ends.
    virtual void RemoveLevel() = 0;
};

// The music and the sounds (audio_manager).
class level_sounds {
  public:
    virtual ~level_sounds() = default;
    virtual void PlaySound(AudioType sound) = 0;
    // Stops the music at the end of a level.
    virtual void LevelEnd() = 0;
    // Starts the music again when the player plays on after buying steps.
    virtual void CancelLose() = 0;
};

// The shop's coin panel over the level.
class coin_panel {
  public:
    virtual ~coin_panel() = default;
    virtual void ShowMoney() = 0;
    virtual void HideMoney() = 0;
    virtual void RefreshMoney() = 0;
};

// The current language's words (localizator).
class word_source {
  public:
    virtual ~word_source() = default;
    // Word `id` of the current language; empty when the table has no such word.
    virtual std::string Word(int id) const = 0;
};

// The board tutorial: whether level `level` is taught step by step (then it places no start boosters).
class level_tutorial {
  public:
    virtual ~level_tutorial() = default;
    virtual bool HasTutorial(int level) const = 0;
};

// The character dialogue window: opens the dialogue of level `level`, if it has one.
class level_dialogues {
  public:
    virtual ~level_dialogues() = default;
    virtual void CheckDialog(int level) = 0;
};

// A picture that has a normal and a hard look (level_textures).
class level_look {
  public:
    virtual ~level_look() = default;
    virtual void Init(bool hard) = 0;
};

} // namespace teatime
