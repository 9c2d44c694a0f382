#pragma once

// grid_element: the view of one board cell. Its own sprite renderer draws the cell, its child "ico" the
// obstacle on it, and its collider is what a touch or the mouse hits when the player picks a cell. With
// the player's high-contrast board it draws `contrast_sprite` instead of its own picture.

#include <string>

#include "board/board_records.h"
#include "options/player_options.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace teatime {

class SpriteRenderer;

class grid_element : public Component, public options_view {
  public:
    // The cell it shows.
    int32_t x = 0;
    int32_t y = 0;
    // The cell's picture on a high-contrast board; none: the same picture.
    std::string contrast_sprite;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void OptionsChanged(const PlayerOptions& options) override;

    // Shows a cell of `type`: the cell's own picture for every type but a hole, and on "ico" the obstacle
    // picture from `icos` (ice, cookie, wood box, wood box over ice, blot, in that order), or nothing for
    // an open cell or a hole. The board and the level editor draw their cells with it.
    void ShowCellType(CellType type, const std::vector<std::string>& icos);

    // The cell's own picture, and the obstacle picture on the child "ico" (either may be absent).
    SpriteRenderer* Picture() const { return picture_; }
    SceneObject* Ico() const { return ico_; }
    SpriteRenderer* IcoPicture() const { return ico_picture_; }

  private:
    SpriteRenderer* picture_ = nullptr;
    std::string plain_sprite_;
    SceneObject* ico_ = nullptr;
    SpriteRenderer* ico_picture_ = nullptr;
};

} // namespace teatime
