#include "platform/backend/sdl/renderer_choice.h"
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/files/atomic_file.h"
#include "platform/input/input.h"

namespace teatime::sdl {
namespace {

// The real backend on SDL's dummy video driver and software renderer: events are pushed into
// SDL's queue as the window system would send them, and frames are read back as pixels.
class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SdlBackendOptions options;
        options.window_width = 300;
        options.window_height = 600;
        options.sprites = [](const std::string& name) -> std::optional<std::vector<std::byte>> {
            if (name == "fixture") {
                return files::ReadAll(TEATIME_TEST_DATA_DIR "/gradient.svg");
            }
            return std::nullopt;
        };
        options.log = [this](const std::string& line) { log_.push_back(line); };
        std::string error;
        backend_ = SdlBackend::Create(options, &error);
        ASSERT_NE(backend_, nullptr) << error;
        size_ = backend_->GetScreenSize();
        ASSERT_EQ(size_, (ScreenSize{300, 600}));
    }
    void TearDown() override {
        backend_.reset();
        SDL_Quit();
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void PushKey(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void PushMouseButton(Uint32 which, int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    Input Poll() {
        input_.BeginFrame();
        backend_->PollInput(input_);
        return input_;
    }

    // The last drawn frame as the screenshot shows it, read back from the PNG.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<SDL_Color> pixels;
        SDL_Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    };
    Frame Shot() {
        Frame frame;
        const std::string path = UniquePath("frame.png");
        std::string error;
        EXPECT_TRUE(backend_->SaveScreenshot(path, &error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr);
        if (loaded == nullptr) {
            return frame;
        }
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        frame.width = surface->w;
        frame.height = surface->h;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
                frame.pixels.push_back({p[0], p[1], p[2], p[3]});
            }
        }
        SDL_FreeSurface(surface);
        std::filesystem::remove(path);
        return frame;
    }

    // Tests run in parallel processes: each writes its own files.
    static std::string UniquePath(const std::string& name) {
        return ::testing::TempDir() + "/teatime-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
    }

    static DrawItem Fill(Rect rect, Color colour) {
        DrawItem item;
        item.kind = DrawKind::sprite;
        item.dest = rect;
        item.tint = colour;
        return item;
    }

    std::unique_ptr<SdlBackend> backend_;
    ScreenSize size_;
    Input input_;
    std::vector<std::string> log_;
};

TEST_F(SdlBackendTest, TouchesBecomeTouchesOnlyAndLandInPixels) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    // What SDL would synthesise from the same finger: must not press the mouse too.
    PushMouseButton(SDL_TOUCH_MOUSEID, 75, 300, true);
    Input input = Poll();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::began);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 75.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 300.0f);
    EXPECT_FALSE(input.GetMouseButton(MouseButton::left));
    EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::left));

    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.75f);
    input = Poll();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 150.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 450.0f);

    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
    input = Poll();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::ended);
}

// A swipe made while a frame took long waits whole in the queue: the game must still see the press where
// the button went down, then the drag, then the release, or the swipe turns into a tap.
TEST_F(SdlBackendTest, ASwipeQueuedDuringOneSlowFrameArrivesOverThreeFrames) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    PushMouseButton(0, 30, 40, true);
    for (int x : {50, 70, 90}) {
        move.motion.x = x;
        move.motion.y = 40;
        Push(move);
    }
    PushMouseButton(0, 90, 40, false);
    PushKey(SDLK_ESCAPE, true);

    Input input = Poll();
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::left));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 30.0f);

    input = Poll();
    EXPECT_TRUE(input.GetMouseButton(MouseButton::left));
    EXPECT_FALSE(input.GetMouseButtonUp(MouseButton::left));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 90.0f);

    input = Poll();
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::left));
    EXPECT_TRUE(input.GetKeyDown(Key::escape));
}

TEST_F(SdlBackendTest, MouseButtonsAndKeysReachTheGame) {
    PushMouseButton(0, 30, 40, true);
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_RETURN, true);
    Input input = Poll();
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::left));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 30.0f);
    EXPECT_FLOAT_EQ(input.MousePosition().y, 40.0f);
    EXPECT_TRUE(input.GetKeyDown(Key::escape));
    EXPECT_TRUE(input.GetKeyDown(Key::enter));

    PushMouseButton(0, 30, 40, false);
    PushKey(SDLK_RETURN, false);
    input = Poll();
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::left));
    EXPECT_TRUE(input.GetKeyUp(Key::enter));
}

TEST_F(SdlBackendTest, AltEnterSwitchesFullScreenWithoutReachingTheGame) {
    const bool was_full = backend_->IsFullscreen();
    PushKey(SDLK_LALT, true, KMOD_LALT);
    PushKey(SDLK_RETURN, true, KMOD_LALT);
    Input input = Poll();
    EXPECT_TRUE(input.GetKeyDown(Key::left_alt));
    EXPECT_FALSE(input.GetKeyDown(Key::enter));
    EXPECT_NE(backend_->IsFullscreen(), was_full);

    // Alt let go first: the Enter that comes up afterwards belongs to the switch as well.
    PushKey(SDLK_LALT, false);
    PushKey(SDLK_RETURN, false);
    input = Poll();
    EXPECT_FALSE(input.GetKeyUp(Key::enter));
    EXPECT_FALSE(input.GetKey(Key::enter));

    // F11 switches back and is not a game key either.
    PushKey(SDLK_F11, true);
    PushKey(SDLK_F11, false);
    input = Poll();
    EXPECT_FALSE(input.GetKeyDown(Key::f11));
    EXPECT_EQ(backend_->IsFullscreen(), was_full);

    // A plain Enter afterwards is the game's again.
    PushKey(SDLK_RETURN, true);
    EXPECT_TRUE(Poll().GetKeyDown(Key::enter));
}

TEST_F(SdlBackendTest, ClosingTheWindowAsksToQuit) {
    EXPECT_FALSE(backend_->QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Poll();
    EXPECT_TRUE(backend_->QuitRequested());
}

TEST_F(SdlBackendTest, TheWindowGoingAwayAndComingBackReachTheGame) {
    Input input;
    auto poll = [&](Uint8 window_event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = window_event;
        Push(e);
        input.BeginFrame();
        backend_->PollInput(input);
    };
    PushKey(SDLK_SPACE, true);
    poll(SDL_WINDOWEVENT_SHOWN);
    EXPECT_TRUE(input.Focused());
    EXPECT_TRUE(input.GetKey(Key::space));
    poll(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(input.Focused());
    EXPECT_TRUE(input.GetKeyUp(Key::space)); // its release happens in another window
    poll(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(input.Focused());
    // Minimised is away too; restored, the window is back once it has the focus again.
    poll(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(input.Focused());
    poll(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(input.Focused());
    poll(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(input.Focused());
}

TEST(RendererChoice, OnlyProcessorRasterisersCountAsSoftware) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) {
        EXPECT_EQ(IsSoftwareRasteriser(name), software) << name;
    }
}

TEST_F(SdlBackendTest, DrawsInListOrderWithTintAndRotation) {
    DrawList list;
    list.screen = size_;
    list.clear_color = {0.0f, 0.0f, 0.2f, 1.0f};
    list.items.push_back(Fill({0, 0, 100, 100}, {1, 0, 0, 1}));
    // Later items are drawn over earlier ones; alpha blends.
    list.items.push_back(Fill({50, 0, 100, 100}, {0, 1, 0, 0.5f}));
    // A thin bar turned a quarter turn covers a tall strip instead of a wide one.
    DrawItem bar = Fill({40, 240, 120, 10}, {1, 1, 1, 1});
    bar.rotation = 90.0f;
    list.items.push_back(bar);
    backend_->Draw(list);
    const Frame frame = Shot();
    ASSERT_EQ(frame.width, 300);

    const SDL_Color red = frame.At(25, 50);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    const SDL_Color blend = frame.At(75, 50);
    EXPECT_NEAR(blend.r, 128, 2);
    EXPECT_NEAR(blend.g, 128, 2);
    const SDL_Color green_over_clear = frame.At(125, 50);
    EXPECT_EQ(green_over_clear.r, 0);
    EXPECT_NEAR(green_over_clear.g, 128, 2);
    EXPECT_NEAR(green_over_clear.b, 26, 2);

    EXPECT_EQ(frame.At(100, 200).r, 255); // the turned bar reaches 55 pixels above its centre
    EXPECT_EQ(frame.At(50, 245).r, 0);    // and no longer reaches sideways
}

TEST_F(SdlBackendTest, SpritesAndTextsAreDrawnWhereTheyBelong) {
    DrawList list;
    list.screen = size_;
    list.clear_color = Color::Black();
    DrawItem sprite;
    sprite.kind = DrawKind::sprite;
    sprite.sprite = "fixture";
    sprite.dest = {0, 0, 200, 100};
    sprite.tint = {1, 1, 1, 1};
    list.items.push_back(sprite);
    DrawItem text;
    text.kind = DrawKind::text;
    text.text = "Ш";
    text.font_px = 60;
    text.dest = {0, 200, 200, 200};
    text.tint = {1, 1, 0, 1};
    text.align = TextAlign::lower_right;
    list.items.push_back(text);
    DrawItem missing = sprite;
    missing.sprite = "elements/none";
    list.items.push_back(missing);
    backend_->Draw(list);
    const Frame frame = Shot();
    ASSERT_EQ(frame.width, 300);

    // The fixture's gradient square on the left, its half-transparent red on the right.
    EXPECT_GT(frame.At(50, 50).r, 230);
    const SDL_Color red = frame.At(150, 50);
    EXPECT_NEAR(red.r, 128, 3);
    EXPECT_EQ(red.g, 0);

    // The yellow letter sits in the lower right corner of its rectangle, not the upper left.
    auto yellow_near = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 60; y += 3) {
            for (int x = x0; x < x0 + 60; x += 3) {
                const SDL_Color c = frame.At(x, y);
                if (c.r > 200 && c.g > 200 && c.b < 60) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(yellow_near(140, 320));
    EXPECT_FALSE(yellow_near(0, 200));

    backend_->Draw(list);
    // A missing sprite is reported once, not every frame.
    EXPECT_EQ(std::count_if(
                  log_.begin(), log_.end(),
                  [](const std::string& line) { return line.find("elements/none") != std::string::npos; }),
              1);
}

TEST_F(SdlBackendTest, ScreenshotIsTheLastFrameAsPng) {
    DrawList list;
    list.screen = size_;
    list.clear_color = {0.0f, 1.0f, 0.0f, 1.0f};
    backend_->Draw(list);
    const std::string path = UniquePath("shot.png");
    std::string error;
    ASSERT_TRUE(backend_->SaveScreenshot(path, &error)) << error;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 300);
    EXPECT_EQ(shot->h, 600);
    SDL_FreeSurface(shot);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove(path);

    EXPECT_FALSE(backend_->SaveScreenshot("/nonexistent/folder/shot.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SdlBackendTest, StillPartOfTheFrameIsKeptAndWhatMovesIsDrawnFresh) {
    // A board of still tiles under a marker that moves every frame: after a couple of frames the
    // tiles come from the kept picture; the marker must never leave a trail in it.
    DrawList list;
    list.screen = size_;
    list.clear_color = Color::Black();
    for (int i = 0; i < 20; ++i) {
        list.items.push_back(
            Fill({static_cast<float>(i % 5) * 60, static_cast<float>(i / 5) * 60, 50, 50}, {1, 0, 0, 1}));
    }
    list.items.push_back(Fill({0, 0, 20, 20}, {0, 0, 1, 1}));
    for (int frame = 0; frame < 4; ++frame) {
        list.items.back().dest.x = static_cast<float>(frame) * 60;
        backend_->Draw(list);
    }
    EXPECT_EQ(backend_->frames_drawn(), 4u);
    const Frame frame = Shot();
    ASSERT_EQ(frame.width, 300);
    EXPECT_EQ(frame.At(185, 5).b, 255); // the marker where it is now
    for (int x : {5, 65, 125}) {        // and not where it was
        EXPECT_EQ(frame.At(x, 5).r, 255);
        EXPECT_EQ(frame.At(x, 5).b, 0);
    }
    EXPECT_EQ(frame.At(275, 5).r, 255); // the still tiles are all there
    EXPECT_EQ(frame.At(275, 215).r, 255);
    EXPECT_EQ(frame.At(55, 55).r, 0); // and the gaps between them stay clear

    // A frame exactly like the one on screen is not drawn again, unless the window was exposed.
    backend_->Draw(list);
    EXPECT_EQ(backend_->frames_drawn(), 4u);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(exposed);
    Poll();
    backend_->Draw(list);
    EXPECT_EQ(backend_->frames_drawn(), 5u);
}

TEST_F(SdlBackendTest, StillItemsAfterAMovingOneGiveThePixelsOfAFrameDrawnWhole) {
    // A background over the screen, a half-transparent marker moving across it, then still items: one
    // over the marker's path (drawn over the marker every frame), one apart from it, and a text.
    DrawList list;
    list.screen = size_;
    list.clear_color = Color::Black();
    list.items.push_back(Fill({0, 0, 300, 600}, {0.9f, 0.8f, 0.7f, 1}));
    list.items.push_back(Fill({0, 100, 40, 40}, {0, 0, 1, 0.6f}));
    list.items.push_back(Fill({100, 90, 60, 80}, {0, 1, 0, 0.5f}));
    list.items.push_back(Fill({20, 400, 200, 100}, {1, 0, 0, 0.7f}));
    DrawItem label;
    label.kind = DrawKind::text;
    label.text = "Play";
    label.font_px = 40;
    label.dest = {20, 400, 200, 100};
    label.tint = Color::White();
    list.items.push_back(label);
    for (int frame = 0; frame < 6; ++frame) {
        list.items[1].dest.x = static_cast<float>(frame) * 30;
        backend_->Draw(list);
    }
    const Frame kept = Shot();
    // The same list drawn whole: a frame of another clear colour puts the kept picture away.
    list.clear_color = Color::White();
    backend_->Draw(list);
    list.clear_color = Color::Black();
    backend_->Draw(list);
    const Frame whole = Shot();
    ASSERT_EQ(kept.pixels.size(), whole.pixels.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < kept.pixels.size(); ++i) {
        const SDL_Color a = kept.pixels[i];
        const SDL_Color b = whole.pixels[i];
        differ += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(kept.At(155, 120).b, 60) << "the marker under the green item";
    EXPECT_GT(kept.At(155, 120).g, 120) << "and the green item over it";
}

} // namespace
} // namespace teatime::sdl
