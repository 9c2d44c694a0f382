#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/svg_raster.h"

namespace teatime::sdl {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size a sprite of proportions `aspect` (width / height) is rasterised at to be drawn into a
// `width` x `height` pixel rectangle. The raster keeps the picture's own proportions and covers the
// rectangle on both axes; the card then stretches it into the rectangle, so an element squashed by
// its animation is squashed, not laid out again. Sizes are rounded up to steps a quarter octave
// apart (about 19%), so a sprite that grows, shrinks or squashes in an animation is rasterised a
// handful of times instead of every frame, and is only ever scaled down a little, which keeps its
// edges sharp. Tiny sizes are kept exact.
PixelSize RasterSizeFor(float width, float height, float aspect);

struct SpriteRequest {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
};

// SVG sprites as textures, rasterised lazily at the size they are drawn (see RasterSizeFor) and
// cached by name and size. Each sprite keeps at most `max_sizes` sizes (the least recently drawn goes first);
// the scene's sprites are freed when the scene changes. Eight holds every size a pulsing effect passes
// through (five to seven size steps), so none is rasterised again while it plays.
class SpriteCache {
  public:
    // Returns the SVG bytes of a sprite name such as "elements/pink", or nothing when missing.
    using Source = std::function<std::optional<std::vector<std::byte>>(const std::string& name)>;
    using Log = std::function<void(const std::string& line)>;

    SpriteCache(SDL_Renderer* renderer, Source source, Log log, int max_sizes = 8);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture to draw `name` into a `width` x `height` pixel rectangle, or null when the
    // sprite is missing or broken (logged once per name).
    SDL_Texture* Get(const std::string& name, float width, float height);

    // Rasterises, on several threads at once, every requested sprite size not cached yet: the first
    // frame of a scene needs dozens of pictures, and drawing them one after another would hold up
    // the scene's appearance.
    void Warm(const std::vector<SpriteRequest>& requests);

    // The sprite's own proportions (width / height), 1 when unknown.
    float AspectOf(const std::string& name);

    // Ends a drawn frame. With `free_undrawn`, every sprite this frame did not draw is freed:
    // called after the first frame of a new scene, it frees the old scene's sprites and keeps
    // those that are still on screen (the long-lived objects').
    void EndFrame(bool free_undrawn);
    // Frees every texture and parsed document.
    void Clear();
    // Frees textures but keeps parsed documents, for when the renderer lost its textures.
    void DropTextures();

    std::size_t texture_count() const;
    std::size_t texture_bytes() const { return texture_bytes_; }

  private:
    struct Raster {
        PixelSize size;
        SDL_Texture* texture = nullptr;
        std::uint64_t last_frame = 0;
    };
    struct Entry {
        std::unique_ptr<SvgDocument> document; // null when the sprite is missing or broken
        std::list<Raster> rasters;             // most recently drawn first
    };

    Entry& Load(const std::string& name);
    SDL_Texture* Find(Entry& entry, PixelSize size);
    SDL_Texture* Insert(const std::string& name, Entry& entry, PixelSize size, const RgbaImage& image);
    void Free(Raster& raster);

    SDL_Renderer* renderer_;
    Source source_;
    Log log_;
    int max_sizes_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t texture_bytes_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace teatime::sdl
