#include "platform/backend/sdl/sprite_cache.h"

#include <algorithm>
#include <cmath>

namespace teatime::sdl {

namespace {

constexpr float kExactBelow = 16.0f;
constexpr int kMaxRasterSide = 8192;

int CeilPixels(float v) {
    // Sizes come from float layout maths; a hair above an integer should not add a pixel.
    return std::max(1, static_cast<int>(std::ceil(v - 1e-3f)));
}

} // namespace

PixelSize RasterSizeFor(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return {};
    }
    const float longer = std::max(width, height);
    if (longer <= kExactBelow) {
        return {CeilPixels(width), CeilPixels(height)};
    }
    // The smallest step ceil(2^(k/4)) that holds the longer side.
    float steps = std::floor(4.0f * std::log2(longer));
    auto step_size = [](float k) { return std::ceil(std::exp2(k / 4.0f)); };
    while (step_size(steps) < longer - 1e-3f) {
        steps += 1.0f;
    }
    const float bucket = std::min(step_size(steps), static_cast<float>(kMaxRasterSide));
    const float scale = bucket / longer;
    return {std::min(CeilPixels(width * scale), kMaxRasterSide),
            std::min(CeilPixels(height * scale), kMaxRasterSide)};
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, Source source, Log log, int max_sizes)
    : renderer_(renderer), source_(std::move(source)), log_(std::move(log)),
      max_sizes_(std::max(1, max_sizes)) {}

SpriteCache::~SpriteCache() {
    Clear();
}

SpriteCache::Entry& SpriteCache::Load(const std::string& name) {
    auto found = entries_.find(name);
    if (found != entries_.end()) {
        return found->second;
    }
    Entry& entry = entries_[name];
    std::optional<std::vector<std::byte>> bytes = source_ ? source_(name) : std::nullopt;
    if (!bytes) {
        if (log_) {
            log_("sprite \"" + name + "\" not found");
        }
        return entry;
    }
    std::string error;
    entry.document = SvgDocument::Parse(*bytes, &error);
    if (!entry.document && log_) {
        log_("sprite \"" + name + "\" is not a readable SVG: " + error);
    }
    return entry;
}

float SpriteCache::AspectOf(const std::string& name) {
    const Entry& entry = Load(name);
    if (!entry.document || entry.document->intrinsic_height() <= 0 ||
        entry.document->intrinsic_width() <= 0) {
        return 1.0f;
    }
    return static_cast<float>(entry.document->intrinsic_width() / entry.document->intrinsic_height());
}

SDL_Texture* SpriteCache::Get(const std::string& name, float width, float height) {
    const PixelSize size = RasterSizeFor(width, height);
    if (size.width == 0) {
        return nullptr;
    }
    Entry& entry = Load(name);
    if (!entry.document) {
        return nullptr;
    }
    for (auto it = entry.rasters.begin(); it != entry.rasters.end(); ++it) {
        if (it->size == size) {
            it->last_frame = frame_;
            entry.rasters.splice(entry.rasters.begin(), entry.rasters, it);
            return it->texture;
        }
    }

    const RgbaImage image = entry.document->Rasterise(size.width, size.height);
    if (image.pixels.empty()) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             size.width, size.height);
    if (texture == nullptr) {
        if (log_) {
            log_("sprite \"" + name + "\": no texture: " + SDL_GetError());
        }
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), size.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    texture_bytes_ += image.pixels.size();

    entry.rasters.push_front(Raster{size, texture, frame_});
    while (static_cast<int>(entry.rasters.size()) > max_sizes_) {
        Free(entry.rasters.back());
        entry.rasters.pop_back();
    }
    return texture;
}

void SpriteCache::Free(Raster& raster) {
    if (raster.texture != nullptr) {
        SDL_DestroyTexture(raster.texture);
        raster.texture = nullptr;
        texture_bytes_ -= static_cast<std::size_t>(raster.size.width) * raster.size.height * 4;
    }
}

void SpriteCache::DropTextures() {
    for (auto& [name, entry] : entries_) {
        for (Raster& raster : entry.rasters) {
            Free(raster);
        }
        entry.rasters.clear();
    }
}

void SpriteCache::EndFrame(bool free_undrawn) {
    if (free_undrawn) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& entry = it->second;
            entry.rasters.remove_if([&](Raster& raster) {
                if (raster.last_frame == frame_) {
                    return false;
                }
                Free(raster);
                return true;
            });
            it = entry.rasters.empty() ? entries_.erase(it) : std::next(it);
        }
    }
    ++frame_;
}

void SpriteCache::Clear() {
    DropTextures();
    entries_.clear();
}

std::size_t SpriteCache::texture_count() const {
    std::size_t count = 0;
    for (const auto& [name, entry] : entries_) {
        count += entry.rasters.size();
    }
    return count;
}

} // namespace teatime::sdl
