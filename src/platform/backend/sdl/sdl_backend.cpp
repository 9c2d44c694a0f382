#include "platform/backend/sdl/sdl_backend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/backend/sdl/font_finder.h"
#include "platform/backend/sdl/renderer_choice.h"
#include "platform/backend/sdl/still_layer.h"

namespace teatime::sdl {

namespace {

// A frame never advances the game by more than this, so an animation does not leap after the
// window was dragged or the machine was busy; the engine clamps further to its own limit.
constexpr double kMaxDelta = 0.25;
// Smallest window: half the default, still big enough to hit the buttons.
constexpr int kMinWindowWidth = 270;
constexpr int kMinWindowHeight = 480;

Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::num0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
    }
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // the phone's back button
        return Key::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::enter;
    case SDLK_SPACE:
        return Key::space;
    case SDLK_BACKSPACE:
        return Key::backspace;
    case SDLK_TAB:
        return Key::tab;
    case SDLK_DELETE:
        return Key::delete_key;
    case SDLK_LEFT:
        return Key::left;
    case SDLK_RIGHT:
        return Key::right;
    case SDLK_UP:
        return Key::up;
    case SDLK_DOWN:
        return Key::down;
    case SDLK_HOME:
        return Key::home;
    case SDLK_END:
        return Key::end;
    case SDLK_PAGEUP:
        return Key::page_up;
    case SDLK_PAGEDOWN:
        return Key::page_down;
    case SDLK_LSHIFT:
        return Key::left_shift;
    case SDLK_RSHIFT:
        return Key::right_shift;
    case SDLK_LCTRL:
        return Key::left_ctrl;
    case SDLK_RCTRL:
        return Key::right_ctrl;
    case SDLK_LALT:
        return Key::left_alt;
    case SDLK_RALT:
        return Key::right_alt;
    default:
        return Key::unknown;
    }
}

std::optional<MouseButton> ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::middle;
    default:
        return std::nullopt;
    }
}

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// The corners of `rect` turned `degrees` clockwise about its centre, in the order
// upper-left, upper-right, lower-right, lower-left.
std::array<SDL_FPoint, 4> Corners(const Rect& rect, float degrees) {
    const float cx = rect.x + rect.w * 0.5f;
    const float cy = rect.y + rect.h * 0.5f;
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const std::array<SDL_FPoint, 4> local{{{-rect.w * 0.5f, -rect.h * 0.5f},
                                           {rect.w * 0.5f, -rect.h * 0.5f},
                                           {rect.w * 0.5f, rect.h * 0.5f},
                                           {-rect.w * 0.5f, rect.h * 0.5f}}};
    std::array<SDL_FPoint, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // y grows downwards on the screen, so this turns clockwise as seen.
        out[i] = {cx + local[i].x * cs - local[i].y * sn, cy + local[i].x * sn + local[i].y * cs};
    }
    return out;
}

// The OpenGL renderer string of the renderer's context, or "" when it draws with something else.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0 ||
        SDL_GL_GetCurrentContext() == nullptr) {
        return "";
    }
    // glGetString(GL_RENDERER), reached through SDL so that the game links no OpenGL library itself.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

void FillQuad(SDL_Renderer* renderer, const std::array<SDL_FPoint, 4>& corners, SDL_Color colour) {
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t i = 0; i < 4; ++i) {
        vertices[i].position = corners[i];
        vertices[i].color = colour;
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), 4, kIndices, 6);
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(SdlBackendOptions options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlBackend> {
        if (error != nullptr) {
            *error = what;
        }
        return nullptr;
    };
    // Touches arrive as finger events of their own; the copies SDL would make as mouse events
    // would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game is played with quick taps: the first click into an unfocused window counts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Full-screen windows stay when focus goes to another screen or program.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(std::string("no video: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        return fail(std::string("no text: ") + TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);

    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->options_ = std::move(options);
    const SdlBackendOptions& o = backend->options_;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    backend->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        o.window_width, o.window_height, flags);
    if (backend->window_ == nullptr) {
        return fail(std::string("no window: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(backend->window_, kMinWindowWidth, kMinWindowHeight);
    backend->windowed_width_ = o.window_width;
    backend->windowed_height_ = o.window_height;
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
    const std::string gl_renderer =
        backend->renderer_ != nullptr ? OpenGlRendererName(backend->renderer_) : std::string();
    // No graphics card: OpenGL would be drawn by the processor, several times slower than SDL's own
    // software renderer. The window's picture then goes to the screen directly, not through an OpenGL
    // texture either. A recorded or replayed game keeps OpenGL: it draws the whole 1080 x 1920 screen
    // and scales it into the window every frame, work that OpenGL's rasteriser shares out over the
    // processor's cores and the software renderer does on the game's own thread, which would slow the
    // recording's fixed frames on a busy machine.
    if (IsSoftwareRasteriser(gl_renderer) && !o.fixed_screen &&
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
        backend->Log("OpenGL draws in software (" + gl_renderer + "): using the software renderer");
        SDL_DestroyRenderer(backend->renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (backend->renderer_ == nullptr) {
        backend->Log(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (backend->renderer_ == nullptr) {
        return fail(std::string("no renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(backend->renderer_, SDL_BLENDMODE_BLEND);
    if (o.fixed_screen) {
        // Pictures are drawn at the fixed screen's size and scaled into the window: smoothly, not by
        // dropping pixels.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_RenderSetLogicalSize(backend->renderer_, o.fixed_screen->width, o.fixed_screen->height);
    }

    auto log = [raw = backend.get()](const std::string& line) { raw->Log(line); };
    backend->sprites_ = std::make_unique<SpriteCache>(backend->renderer_, o.sprites, log);
    std::string font_file = FindFontFile(o.font);
    if (font_file.empty()) {
        backend->Log("no font matches \"" + o.font + "\": texts are not drawn");
    }
    backend->texts_ = std::make_unique<TextCache>(backend->renderer_, font_file, log);
    std::string bold_file = FindFontFile(o.font + ":bold");
    backend->bold_texts_ =
        std::make_unique<TextCache>(backend->renderer_, bold_file.empty() ? font_file : bold_file, log);
    backend->audio_ = std::make_unique<SdlAudio>(o.sounds, log);
    return backend;
}

SdlBackend::~SdlBackend() {
    if (still_picture_ != nullptr) {
        SDL_DestroyTexture(still_picture_);
    }
    audio_.reset();
    bold_texts_.reset();
    texts_.reset();
    sprites_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::Log(const std::string& line) const {
    if (options_.log) {
        options_.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

double SdlBackend::BeginFrame(int target_frame_rate) {
    WaitWhileMinimised();
    pacer_.SetRate(target_frame_rate);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double sleep =
        pacer_.SleepBeforeFrame(static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
    if (sleep > 0.0) {
        SDL_Delay(static_cast<Uint32>(std::lround(sleep * 1000.0)));
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (options_.fixed_step) {
        frame_start_ = now;
        first_frame_ = false;
        return 1.0 / static_cast<double>(target_frame_rate > 0 ? target_frame_rate : 30);
    }
    double delta = pacer_.period() > 0.0 ? pacer_.period() : 1.0 / 60.0;
    if (!first_frame_) {
        delta = std::min(static_cast<double>(now - frame_start_) / frequency, kMaxDelta);
    }
    first_frame_ = false;
    frame_start_ = now;
    return delta;
}

void SdlBackend::WaitWhileMinimised() {
    bool waited = false;
    while (!quit_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) {
        // Nothing is drawn or updated while nobody can see the game; input is dropped.
        waited = true;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250) != 0) {
            if (event.type == SDL_QUIT) {
                quit_ = true;
            } else if (event.type == SDL_WINDOWEVENT) {
                HandleWindowEvent(event);
            }
        }
    }
    if (waited) {
        // The time spent minimised is not game time: the next frame is an ordinary one.
        pacer_.Restart();
        first_frame_ = true;
    }
}

ScreenSize SdlBackend::GameScreen() const {
    if (options_.fixed_screen) {
        return *options_.fixed_screen;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

Vec2 SdlBackend::ToPixels(float x, float y) const {
    if (options_.fixed_screen) {
        // With a logical size SDL has already turned the pointer into the fixed screen's pixels.
        return {x, y};
    }
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
    return {x * sx, y * sy};
}

void SdlBackend::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        // The still picture may have been drawn before the renderer knew the new size.
        still_lost_ = true;
        exposed_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        // The window system may have lost what was on screen: the next frame is drawn whole.
        exposed_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        window_focused_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A restored window is back once it has the focus again.
        window_focused_ = true;
        break;
    default:
        break;
    }
}

void SdlBackend::PollInput(Input& input) {
    // While a replay feeds the input, the player's own pointer, keys and touches are read and dropped.
    const bool players_input = !input_source_;
    // A press and a release each open a frame of their own, so that a quick swipe made while one frame
    // takes long (press, moves and release all waiting in the queue) still reaches the game as a press,
    // a drag and a release instead of a tap where the finger went down. What is left waits for the next
    // frame's poll.
    bool pointer_seen = false;
    bool pressed = false;
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // The mouse events SDL makes from a finger are dropped below, so they split nothing.
        const bool from_touch =
            ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
             event.button.which == SDL_TOUCH_MOUSEID) ||
            (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID);
        const bool press = !from_touch && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN);
        const bool press_or_release =
            press || (!from_touch && (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP));
        const bool pointer = press_or_release ||
                             (!from_touch && (event.type == SDL_MOUSEMOTION || event.type == SDL_FINGERMOTION));
        if (players_input && ((press_or_release && pointer_seen) || (pointer && pressed))) {
            break;
        }
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        pointer_seen = pointer_seen || pointer;
        pressed = pressed || press;
        if (!players_input &&
            (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
             event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL || event.type == SDL_KEYDOWN ||
             event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT || event.type == SDL_FINGERDOWN ||
             event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP)) {
            continue;
        }
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Switching full screen may lose every texture; they are made again as they are drawn.
            sprites_->DropTextures();
            texts_->DropTextures();
            bold_texts_->DropTextures();
            still_lost_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.FeedMouseMove(
                    ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                if (auto button = ButtonFromSdl(event.button.button)) {
                    input.FeedMouseMove(
                        ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                    input.FeedMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                const float dy = event.wheel.preciseY;
                input.FeedWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -dy : dy);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode code = event.key.keysym.sym;
            const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
            if (down && (code == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                if (event.key.repeat == 0) {
                    ToggleFullscreen();
                }
                swallow_enter_up_ = swallow_enter_up_ || enter;
                break;
            }
            if (code == SDLK_F11) {
                break;
            }
            if (!down && enter && swallow_enter_up_) {
                swallow_enter_up_ = false;
                break;
            }
            if (event.key.repeat != 0) {
                break;
            }
            const Key key = KeyFromSdl(code);
            if (key != Key::unknown) {
                input.FeedKey(key, down);
            }
            break;
        }
        case SDL_TEXTINPUT:
            input.FeedText(event.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window; the input model wants pixels.
            const ScreenSize screen = GameScreen();
            const Vec2 point{event.tfinger.x * static_cast<float>(screen.width),
                             event.tfinger.y * static_cast<float>(screen.height)};
            const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                input.FeedTouchDown(id, point);
            } else if (event.type == SDL_FINGERMOTION) {
                input.FeedTouchMove(id, point);
            } else {
                input.FeedTouchUp(id, point);
            }
            break;
        }
        default:
            break;
        }
    }
    if (players_input && window_focused_ != reported_focus_) {
        reported_focus_ = window_focused_;
        if (options_.follow_focus) {
            input.FeedFocus(window_focused_);
        } else if (!window_focused_) {
            // Keys and buttons released in another window never reach us.
            input.ReleaseAll();
        }
    }
    if (input_source_) {
        input_source_(input);
    }
}

ScreenSize SdlBackend::GetScreenSize() const {
    return GameScreen();
}

void SdlBackend::ToggleFullscreen() {
    const bool full = IsFullscreen();
    if (!full) {
        SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log(std::string("full screen switch failed: ") + SDL_GetError());
        return;
    }
    if (full && windowed_width_ > 0) {
        // Without a window manager (or with a forgetful one) the window would keep the size of the
        // screen; give it back the size it had.
        SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
    }
    Log(full ? "window: windowed" : "window: full screen");
}

void SdlBackend::SetFullscreen(bool full) {
    if (full != IsFullscreen()) {
        ToggleFullscreen();
    }
}

bool SdlBackend::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlBackend::DrawFilledRect(const DrawItem& item) {
    const SDL_Color colour = ToSdl(item.tint);
    if (colour.a == 0) {
        return;
    }
    if (item.rotation == 0.0f) {
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        const SDL_FRect rect{item.dest.x, item.dest.y, item.dest.w, item.dest.h};
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    FillQuad(renderer_, Corners(item.dest, item.rotation), colour);
}

void SdlBackend::DrawSprite(const DrawItem& item) {
    if (item.sprite.empty()) {
        DrawFilledRect(item);
        return;
    }
    const SDL_Color colour = ToSdl(item.tint);
    if (colour.a == 0 || item.dest.w <= 0.0f || item.dest.h <= 0.0f) {
        return;
    }
    SDL_Texture* texture = sprites_->Get(item.sprite, item.dest.w, item.dest.h);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    const SDL_FRect dest{item.dest.x, item.dest.y, item.dest.w, item.dest.h};
    int flip = SDL_FLIP_NONE;
    if (item.flip_x) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (item.flip_y) {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dest, item.rotation, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

const RenderedText* SdlBackend::PlaceText(const DrawItem& item, SDL_FRect& dest) {
    const int column = static_cast<int>(item.align) % 3; // left, centre, right
    const int row = static_cast<int>(item.align) / 3;    // upper, middle, lower
    const LineAlign line_align = column == 0   ? LineAlign::left
                                 : column == 1 ? LineAlign::center
                                               : LineAlign::right;
    const int pixel_size = std::max(1, static_cast<int>(std::lround(item.font_px)));
    const int wrap_width = item.wrap ? std::max(1, static_cast<int>(std::floor(item.dest.w))) : 0;
    TextCache& cache = item.style == FontStyle::bold ? *bold_texts_ : *texts_;
    const RenderedText* text = cache.Get(item.text, pixel_size, wrap_width, line_align);
    if (text == nullptr) {
        return nullptr;
    }
    const float w = static_cast<float>(text->width);
    const float h = static_cast<float>(text->height);
    // The text block is placed in its rectangle by the alignment; a block larger than the
    // rectangle overflows it evenly around the aligned edge, as the layout designer expects.
    const float x = column == 0   ? item.dest.x
                    : column == 1 ? item.dest.x + (item.dest.w - w) * 0.5f
                                  : item.dest.x + item.dest.w - w;
    const float y = row == 0   ? item.dest.y
                    : row == 1 ? item.dest.y + (item.dest.h - h) * 0.5f
                               : item.dest.y + item.dest.h - h;
    dest = SDL_FRect{std::round(x), std::round(y), w, h};
    return text;
}

void SdlBackend::DrawText(const DrawItem& item) {
    const SDL_Color colour = ToSdl(item.tint);
    if (colour.a == 0 || item.text.empty()) {
        return;
    }
    SDL_FRect dest{};
    const RenderedText* text = PlaceText(item, dest);
    if (text == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(text->texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(text->texture, colour.a);
    if (item.rotation == 0.0f) {
        SDL_RenderCopyF(renderer_, text->texture, nullptr, &dest);
        return;
    }
    // Turned with its rectangle, about the rectangle's centre.
    const SDL_FPoint centre{item.dest.x + item.dest.w * 0.5f - dest.x,
                            item.dest.y + item.dest.h * 0.5f - dest.y};
    SDL_RenderCopyExF(renderer_, text->texture, nullptr, &dest, item.rotation, &centre, SDL_FLIP_NONE);
}

Rect SdlBackend::ItemBounds(const DrawItem& item) {
    if (ToSdl(item.tint).a == 0) {
        return {};
    }
    Rect r = item.dest;
    float turn = item.rotation;
    switch (item.kind) {
    case DrawKind::sprite:
        if (r.w <= 0.0f || r.h <= 0.0f) {
            return {};
        }
        break;
    case DrawKind::text: {
        SDL_FRect dest{};
        if (item.text.empty() || PlaceText(item, dest) == nullptr) {
            return {};
        }
        // A turned text turns about its rectangle's centre: the block's whole reach about it.
        const Rect block{dest.x, dest.y, dest.w, dest.h};
        if (turn != 0.0f) {
            const float cx = item.dest.x + item.dest.w * 0.5f;
            const float cy = item.dest.y + item.dest.h * 0.5f;
            const float reach = std::max({std::abs(block.x - cx), std::abs(block.x + block.w - cx),
                                          std::abs(block.y - cy), std::abs(block.y + block.h - cy)}) *
                                1.4143f;
            r = {cx - reach, cy - reach, 2.0f * reach, 2.0f * reach};
            turn = 0.0f;
        } else {
            r = block;
        }
        break;
    }
    case DrawKind::line: {
        if (item.points.size() < 2) {
            return {};
        }
        float x0 = item.points[0].x, y0 = item.points[0].y, x1 = x0, y1 = y0;
        for (const Vec2& p : item.points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const float half = std::max(item.line_width, 1.0f) * 0.5f;
        r = {x0 - half, y0 - half, x1 - x0 + 2.0f * half, y1 - y0 + 2.0f * half};
        turn = 0.0f;
        break;
    }
    }
    if (turn != 0.0f) {
        const std::array<SDL_FPoint, 4> corners = Corners(r, turn);
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const SDL_FPoint& p : corners) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    // A pixel more on every side: edges are rounded outwards when drawn.
    r = {r.x - 1.0f, r.y - 1.0f, r.w + 2.0f, r.h + 2.0f};
    if (item.clip.w > 0.0f && item.clip.h > 0.0f) {
        const float x0 = std::max(r.x, item.clip.x);
        const float y0 = std::max(r.y, item.clip.y);
        const float x1 = std::min(r.x + r.w, item.clip.x + item.clip.w);
        const float y1 = std::min(r.y + r.h, item.clip.y + item.clip.h);
        r = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    }
    return r;
}

void SdlBackend::DrawLine(const DrawItem& item) {
    const SDL_Color colour = ToSdl(item.tint);
    if (colour.a == 0 || item.points.size() < 2) {
        return;
    }
    const float half = std::max(item.line_width, 1.0f) * 0.5f;
    for (std::size_t i = 0; i + 1 < item.points.size(); ++i) {
        const Vec2 a = item.points[i];
        const Vec2 b = item.points[i + 1];
        const Vec2 d = b - a;
        const float length = d.Length();
        if (length <= 0.0f) {
            continue;
        }
        // Each segment is a quad; it reaches half a width past its end so that bends show no notch.
        const Vec2 along = d * (half / length);
        const Vec2 across{-along.y, along.x};
        const bool last = i + 2 == item.points.size();
        const Vec2 start = i == 0 ? a : a - along;
        const Vec2 end = last ? b : b + along;
        FillQuad(renderer_,
                 {{{start.x + across.x, start.y + across.y},
                   {end.x + across.x, end.y + across.y},
                   {end.x - across.x, end.y - across.y},
                   {start.x - across.x, start.y - across.y}}},
                 colour);
    }
}

void SdlBackend::Render(const DrawList& list, Layer layer) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (layer != Layer::all && still_.InPicture(i) != (layer == Layer::picture)) {
            continue;
        }
        const DrawItem& item = list.items[i];
        const bool clipped = item.clip.w > 0.0f && item.clip.h > 0.0f;
        if (clipped) {
            const int x = static_cast<int>(std::floor(item.clip.x));
            const int y = static_cast<int>(std::floor(item.clip.y));
            const SDL_Rect clip{x, y, static_cast<int>(std::ceil(item.clip.x + item.clip.w)) - x,
                                static_cast<int>(std::ceil(item.clip.y + item.clip.h)) - y};
            SDL_RenderSetClipRect(renderer_, &clip);
        }
        switch (item.kind) {
        case DrawKind::sprite:
            DrawSprite(item);
            break;
        case DrawKind::text:
            DrawText(item);
            break;
        case DrawKind::line:
            DrawLine(item);
            break;
        }
        if (clipped) {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
    }
}

void SdlBackend::Clear(const Color& colour) {
    const SDL_Color clear = ToSdl(colour);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlBackend::RenderWhole(const DrawList& list) {
    Clear(list.clear_color);
    Render(list, Layer::all);
}

bool SdlBackend::PrepareStillPicture() {
    const ScreenSize screen = GameScreen();
    const int w = screen.width;
    const int h = screen.height;
    if (still_picture_ != nullptr && still_width_ == w && still_height_ == h) {
        return true;
    }
    if (still_picture_ != nullptr) {
        SDL_DestroyTexture(still_picture_);
    }
    still_picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    still_width_ = w;
    still_height_ = h;
    if (still_picture_ == nullptr) {
        return false;
    }
    SDL_SetTextureBlendMode(still_picture_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlBackend::Draw(const DrawList& list) {
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
    if (output_w != output_width_ || output_h != output_height_) {
        // The drawable changed size (a resize, full screen) before SDL's renderer may have heard of
        // it: its viewport is set to the whole new drawable now, not a frame or two later.
        output_width_ = output_w;
        output_height_ = output_h;
        if (options_.fixed_screen) {
            // The letterbox is worked out again for the new size.
            SDL_RenderSetLogicalSize(renderer_, options_.fixed_screen->width, options_.fixed_screen->height);
        } else {
            SDL_RenderSetViewport(renderer_, nullptr);
        }
        still_lost_ = true;
        exposed_ = true;
    }
    // After a scene change every item is drawn, so the sprites still in use are known to be.
    const bool same_setup = !still_lost_ && !sweep_sprites_after_draw_ && list.screen == last_list_.screen &&
                            list.clear_color == last_list_.clear_color;
    still_lost_ = false;
    // Which items draw what they drew last frame, and where each may draw.
    const std::size_t n = list.items.size();
    bool unchanged = n == last_list_.items.size();
    still_items_.resize(n);
    item_bounds_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        still_items_[i] = i < last_list_.items.size() && SameItem(list.items[i], last_list_.items[i]) ? 1 : 0;
        unchanged = unchanged && still_items_[i] != 0;
    }
    if (same_setup && !exposed_ && drawn_once_ && unchanged) {
        // Nothing moved: the window already shows this frame. A game waiting for the player's
        // move costs next to nothing.
        return;
    }
    if (!drawn_once_ || sweep_sprites_after_draw_) {
        // A new scene: its pictures are rasterised together before its first frame.
        std::vector<SpriteRequest> wanted;
        for (const DrawItem& item : list.items) {
            if (item.kind == DrawKind::sprite && !item.sprite.empty()) {
                wanted.push_back({item.sprite, item.dest.w, item.dest.h});
            }
        }
        sprites_->Warm(wanted);
    }
    for (std::size_t i = 0; i < n; ++i) {
        item_bounds_[i] = ItemBounds(list.items[i]);
    }
    exposed_ = false;
    drawn_once_ = true;
    const ScreenSize screen = GameScreen();
    const float screen_area = static_cast<float>(screen.width) * static_cast<float>(screen.height);
    StillLayerPlan::Step step = still_.Plan(still_items_, item_bounds_, screen_area, same_setup);
    if (step.use_picture && !PrepareStillPicture()) {
        still_.Invalidate();
        step = {};
    }
    if (step.redraw_picture) {
        SDL_SetRenderTarget(renderer_, still_picture_);
        Clear(list.clear_color);
        Render(list, Layer::picture);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (step.use_picture) {
        SDL_RenderCopy(renderer_, still_picture_, nullptr, nullptr);
        Render(list, Layer::over_picture);
    } else {
        RenderWhole(list);
    }
    SDL_RenderPresent(renderer_);
    sprites_->EndFrame(sweep_sprites_after_draw_);
    sweep_sprites_after_draw_ = false;
    texts_->EndFrame();
    bold_texts_->EndFrame();
    last_list_ = list;
    ++frames_drawn_;
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error != nullptr) {
            *error = what;
        }
        return false;
    };
    // After a present the back buffer holds nothing reliable, so the last frame is drawn again,
    // the same way it was drawn for the screen, and read before it is ever shown.
    if (still_.covered() > 0 && still_picture_ != nullptr && !still_lost_) {
        SDL_RenderCopy(renderer_, still_picture_, nullptr, nullptr);
        Render(last_list_, Layer::over_picture);
    } else {
        RenderWhole(last_list_);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return fail(SDL_GetError());
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0) {
        SDL_FreeSurface(surface);
        return fail(SDL_GetError());
    }
    if (options_.fixed_screen) {
        // With a logical size SDL reads the game's picture alone, without the bars, into the top left
        // corner: the shot is that picture at its size in the window.
        SDL_Rect viewport{};
        float sx = 1.0f, sy = 1.0f;
        SDL_RenderGetViewport(renderer_, &viewport);
        SDL_RenderGetScale(renderer_, &sx, &sy);
        const SDL_Rect picture{0, 0, std::clamp(static_cast<int>(std::floor(viewport.w * sx)), 1, w),
                               std::clamp(static_cast<int>(std::floor(viewport.h * sy)), 1, h)};
        SDL_Surface* cropped =
            SDL_CreateRGBSurfaceWithFormat(0, picture.w, picture.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (cropped == nullptr) {
            SDL_FreeSurface(surface);
            return fail(SDL_GetError());
        }
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_Rect source = picture;
        SDL_BlitSurface(surface, &source, cropped, nullptr);
        SDL_FreeSurface(surface);
        surface = cropped;
    }
    // Written beside and renamed over, so whoever waits for the file never reads half of it.
    const std::string partial = path + ".part";
    const bool saved = IMG_SavePNG(surface, partial.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        return fail(IMG_GetError());
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return fail("cannot write " + path);
    }
    return true;
}

VoiceId SdlBackend::PlaySound(const AudioRequest& request) {
    return audio_->Play(request.clip, request.volume, request.pitch, request.loop);
}

void SdlBackend::StopSound(VoiceId voice) {
    audio_->Stop(voice);
}

void SdlBackend::SetSoundVolume(VoiceId voice, float volume) {
    audio_->SetVolume(voice, volume);
}

bool SdlBackend::IsSoundPlaying(VoiceId voice) const {
    return audio_->IsPlaying(voice);
}

void SdlBackend::HoldSounds(bool held) {
    audio_->Hold(held);
}

} // namespace teatime::sdl
