// The window as a recorded or replayed game uses it: a fixed game screen letterboxed into a window of any
// shape, a fixed frame step whatever the clock says, and input from a replay instead of the player.

#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/input/input.h"

namespace teatime::sdl {
namespace {

class SdlFixedScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    void TearDown() override {
        backend_.reset();
        SDL_Quit();
    }
    // A window wider than the game's shape.
    void Open() {
        SdlBackendOptions options;
        options.window_width = 600;
        options.window_height = 540;
        options.fixed_screen = ScreenSize{270, 480};
        options.fixed_step = true;
        std::string error;
        backend_ = SdlBackend::Create(options, &error);
        ASSERT_NE(backend_, nullptr) << error;
    }
    void PushMouseButton(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<SdlBackend> backend_;
    Input input_;
};

TEST_F(SdlFixedScreenTest, TheGameSeesItsOwnScreenAndTheShotIsThatPictureWithoutTheBars) {
    Open();
    EXPECT_EQ(backend_->GetScreenSize(), (ScreenSize{270, 480}));
    DrawList list;
    list.screen = backend_->GetScreenSize();
    list.clear_color = {0.0f, 1.0f, 0.0f, 1.0f};
    backend_->Draw(list);
    const std::string path =
        ::testing::TempDir() + "/teatime-" + std::to_string(getpid()) + "-fixed-screen-shot.png";
    std::string error;
    ASSERT_TRUE(backend_->SaveScreenshot(path, &error)) << error;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    // 270 x 480 scaled to the window's height of 540.
    EXPECT_NEAR(shot->w, 303, 1);
    EXPECT_EQ(shot->h, 540);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    // Green to both edges: the picture alone, no bar.
    for (const int x : {0, rgba->w - 1}) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + x * 4;
        EXPECT_LT(p[0], 20) << "x " << x;
        EXPECT_GT(p[1], 235) << "x " << x;
    }
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);
}

TEST_F(SdlFixedScreenTest, EveryFrameIsOneFrameAtTheTargetRateHoweverLongItTook) {
    Open();
    backend_->BeginFrame(30);
    SDL_Delay(120);
    EXPECT_DOUBLE_EQ(backend_->BeginFrame(30), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(backend_->BeginFrame(0), 1.0 / 30.0);
}

TEST_F(SdlFixedScreenTest, AReplaysInputTakesThePlaceOfThePlayers) {
    Open();
    int fed = 0;
    backend_->SetInputSource([&fed](Input& input) {
        ++fed;
        input.FeedMouseMove({10.0f, 20.0f});
        input.FeedMouseButton(MouseButton::right, true);
    });
    PushMouseButton(100, 100, true);
    input_.BeginFrame();
    backend_->PollInput(input_);
    EXPECT_EQ(fed, 1);
    EXPECT_FALSE(input_.GetMouseButton(MouseButton::left));
    EXPECT_TRUE(input_.GetMouseButtonDown(MouseButton::right));
    EXPECT_FLOAT_EQ(input_.MousePosition().x, 10.0f);
    EXPECT_FLOAT_EQ(input_.MousePosition().y, 20.0f);

    // Closing the window still works.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    input_.BeginFrame();
    backend_->PollInput(input_);
    EXPECT_TRUE(backend_->QuitRequested());
}

} // namespace
} // namespace teatime::sdl
