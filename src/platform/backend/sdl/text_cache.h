#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace teatime::sdl {

enum class LineAlign { left, center, right };

// One piece of text as the renderer draws it: white glyphs, tinted at draw time, so a text whose
// colour or alpha animates is not rendered again.
struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Text rendered with SDL_ttf into textures, kept until the text stops being drawn. Fonts are
// opened once per pixel size, since resizing a TTF_Font throws away its glyph cache.
class TextCache {
  public:
    using Log = std::function<void(const std::string& line)>;

    // `font_file` is the TrueType file to draw with (see FindFontFile).
    TextCache(SDL_Renderer* renderer, std::string font_file, Log log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` (UTF-8) at `pixel_size`, wrapped at `wrap_width` pixels (0: only at line breaks),
    // its lines aligned inside the text block. Null for empty text or a font that cannot open.
    const RenderedText* Get(const std::string& text, int pixel_size, int wrap_width, LineAlign align);

    // The height of one line at `pixel_size`, for placing text vertically; 0 without a font.
    int LineHeight(int pixel_size);

    // Call once per drawn frame: frees what was not drawn for a while (a score that changed,
    // a window that closed) so the cache holds about what is on screen.
    void EndFrame();
    // Frees every texture and font.
    void Clear();
    // Frees the textures only, for when the renderer lost its textures.
    void DropTextures();

    std::size_t texture_count() const { return texts_.size(); }
    std::size_t font_count() const { return fonts_.size(); }

  private:
    struct Key {
        std::string text;
        int pixel_size;
        int wrap_width;
        LineAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        RenderedText rendered;
        std::uint64_t last_frame = 0;
    };

    TTF_Font* FontFor(int pixel_size);

    SDL_Renderer* renderer_;
    std::string font_file_;
    Log log_;
    std::map<int, TTF_Font*> fonts_;
    std::map<int, std::uint64_t> font_last_frame_;
    std::unordered_map<Key, Entry, KeyHash> texts_;
    std::uint64_t frame_ = 0;
    bool font_failed_ = false;
};

} // namespace teatime::sdl
