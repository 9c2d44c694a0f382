#pragma once

// lobby_backdrop: the loading screen's camera shows the whole of its picture in a window of any shape:
// the picture's width in a window narrower than the picture (a tall phone), its height in a wider one.
// The interface, laid out on the reference canvas that the window letterboxes the same way, then stands
// where the picture was painted for it. Above and below a picture that fits the width, the scene's wall
// and tablecloth bands go on; beside one that fits the height, the camera's own colour shows.

#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class Camera;

// The orthographic size (half the visible height, in world units) that shows all of a picture of
// `picture` world units centred in `screen`; 0 for an empty screen or picture.
float LobbyViewSize(ScreenSize screen, Vec2 picture);

class lobby_backdrop : public Component {
  public:
    // World units of the picture the camera fits (the lobby's background at its scene size).
    Vec2 picture_size{10.8f, 19.2f};

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;

  private:
    void Fit();

    Handle<Camera> camera_;
    ScreenSize fitted_;
};

} // namespace teatime
