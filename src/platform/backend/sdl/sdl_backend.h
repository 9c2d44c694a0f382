#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/frame_pacer.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sprite_cache.h"
#include "platform/backend/sdl/still_layer.h"
#include "platform/backend/sdl/text_cache.h"

namespace teatime::sdl {

struct SdlBackendOptions {
    std::string title = "Teatime";
    // The window's size in desktop points; on a high-density display it has more pixels.
    int window_width = 540;
    int window_height = 960;
    bool fullscreen = false;
    // A fontconfig pattern for the game's text; its bold face is found by adding ":bold".
    std::string font = "DejaVu Sans";
    // Where sprites ("elements/pink") and sounds ("sounds/turn") come from.
    SpriteCache::Source sprites;
    SdlAudio::Source sounds;
    std::function<void(const std::string& line)> log;
    // The game sees a screen of exactly this size whatever the window's: the picture is scaled into the
    // window and letterboxed, and the pointer is read in the same pixels. A recorded or replayed game
    // plays on the headless backend's screen, so that its input means the same in every window.
    std::optional<ScreenSize> fixed_screen;
    // Every frame advances the game by exactly one frame at the target rate, whatever the wall clock
    // says, as the headless backend does; frames are still paced to that rate.
    bool fixed_step = false;
    // The game hears when its window goes to the background or is minimised, and pauses. A recorded or
    // replayed game does not: the recording would not carry it, and the replay would go another way.
    bool follow_focus = true;
};

// The game in a real window on SDL2: a resizable, high-DPI aware window, the draw list drawn with
// SDL's renderer, mouse, keyboard and touch read into the engine's input model, and sound on
// SDL_mixer. F11 and Alt+Enter switch full screen; while the window is minimised the frame loop
// sleeps in BeginFrame.
class SdlBackend : public Backend {
  public:
    // Opens the window; null with a reason when SDL has no video (no display).
    static std::unique_ptr<SdlBackend> Create(SdlBackendOptions options, std::string* error);
    ~SdlBackend() override;

    double BeginFrame(int target_frame_rate) override;
    void PollInput(Input& input) override;
    ScreenSize GetScreenSize() const override;
    void Draw(const DrawList& list) override;

    VoiceId PlaySound(const AudioRequest& request) override;
    void StopSound(VoiceId voice) override;
    void SetSoundVolume(VoiceId voice, float volume) override;
    bool IsSoundPlaying(VoiceId voice) const override;
    void HoldSounds(bool held) override;

    bool QuitRequested() const override { return quit_; }
    // Draws the last frame again off screen and writes it as a PNG (replacing `path` whole).
    bool SaveScreenshot(const std::string& path, std::string* error) override;

    // A new scene is up: the sprites the next frame does not draw are freed after it.
    void SceneChanged() { sweep_sprites_after_draw_ = true; }
    // From now on the input model is fed by `source` each frame instead of the player's mouse, keys and
    // touches (a replay); the window's own events (closing, resizing) are still handled.
    void SetInputSource(std::function<void(Input&)> source) { input_source_ = std::move(source); }
    void RequestQuit() { quit_ = true; }
    void ToggleFullscreen();
    void SetFullscreen(bool full) override;
    bool IsFullscreen() const override;

    // Frames actually drawn and shown; a frame identical to the one on screen is not drawn again.
    std::uint64_t frames_drawn() const { return frames_drawn_; }

    SpriteCache& sprites() { return *sprites_; }
    TextCache& texts() { return *texts_; }
    TextCache& bold_texts() { return *bold_texts_; }

  private:
    SdlBackend() = default;
    // Every item, the still picture's items, or the items drawn over the picture.
    enum class Layer { all, picture, over_picture };
    // Draws the list's items of `layer`, in list order, onto the current target.
    void Render(const DrawList& list, Layer layer);
    void Clear(const Color& colour);
    void RenderWhole(const DrawList& list);
    // The screen-sized texture that holds the still beginning of the frame; false if it cannot be made.
    bool PrepareStillPicture();
    void DrawSprite(const DrawItem& item);
    void DrawFilledRect(const DrawItem& item);
    void DrawText(const DrawItem& item);
    // The text's picture and where it goes for the item's alignment; null when it cannot be made.
    const RenderedText* PlaceText(const DrawItem& item, SDL_FRect& dest);
    // The rectangle of the screen an item may draw on; empty when it draws nothing.
    Rect ItemBounds(const DrawItem& item);
    void DrawLine(const DrawItem& item);
    // Window points (mouse events) to drawing pixels (draw list, input model).
    Vec2 ToPixels(float x, float y) const;
    void HandleWindowEvent(const SDL_Event& event);
    void WaitWhileMinimised();
    void Log(const std::string& line) const;

    // The game's screen in drawing pixels: the fixed screen, or the window's drawable.
    ScreenSize GameScreen() const;

    SdlBackendOptions options_;
    std::function<void(Input&)> input_source_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<TextCache> bold_texts_;
    std::unique_ptr<SdlAudio> audio_;
    FramePacer pacer_{30.0};
    std::uint64_t frame_start_ = 0;
    bool first_frame_ = true;
    bool quit_ = false;
    bool sweep_sprites_after_draw_ = false;
    // Alt+Enter switched full screen: its Enter must not reach the game, down or up.
    bool swallow_enter_up_ = false;
    // The window's size before it went full screen, to return to.
    int windowed_width_ = 0;
    int windowed_height_ = 0;
    DrawList last_list_;
    StillLayerPlan still_;
    // This frame's items: drawn as in the last frame, and their bounds (buffers kept between frames).
    std::vector<char> still_items_;
    std::vector<Rect> item_bounds_;
    SDL_Texture* still_picture_ = nullptr;
    int still_width_ = 0;
    int still_height_ = 0;
    // The renderer lost its textures: the still picture is blank until drawn again.
    bool still_lost_ = false;
    bool exposed_ = false;
    // The window has the keyboard focus and is not minimised; what the input model was last told.
    bool window_focused_ = true;
    bool reported_focus_ = true;
    // The drawable size the last frame was drawn at.
    int output_width_ = 0;
    int output_height_ = 0;
    bool drawn_once_ = false;
    std::uint64_t frames_drawn_ = 0;
};

} // namespace teatime::sdl
