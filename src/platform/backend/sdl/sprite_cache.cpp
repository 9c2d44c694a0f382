#include "platform/backend/sdl/sprite_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace teatime::sdl {

namespace {

constexpr float kExactBelow = 16.0f;
constexpr int kMaxRasterSide = 8192;

int CeilPixels(float v) {
    // Sizes come from float layout maths; a hair above an integer should not add a pixel.
    return std::max(1, static_cast<int>(std::ceil(v - 1e-3f)));
}

} // namespace

PixelSize RasterSizeFor(float width, float height, float aspect) {
    if (!(width > 0.0f) || !(height > 0.0f) || !(aspect > 0.0f)) {
        return {};
    }
    // The picture's own shape, large enough to cover the rectangle on both axes.
    const float cover_w = std::max(width, height * aspect);
    const float cover_h = cover_w / aspect;
    const float longer = std::max(cover_w, cover_h);
    if (longer <= kExactBelow) {
        return {CeilPixels(cover_w), CeilPixels(cover_h)};
    }
    // The smallest step ceil(2^(k/4)) that holds the longer side.
    float steps = std::floor(4.0f * std::log2(longer));
    auto step_size = [](float k) { return std::ceil(std::exp2(k / 4.0f)); };
    while (step_size(steps) < longer - 1e-3f) {
        steps += 1.0f;
    }
    const float bucket = std::min(step_size(steps), static_cast<float>(kMaxRasterSide));
    const float scale = bucket / longer;
    return {std::min(CeilPixels(cover_w * scale), kMaxRasterSide),
            std::min(CeilPixels(cover_h * scale), kMaxRasterSide)};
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

SDL_Texture* SpriteCache::Find(Entry& entry, PixelSize size) {
    for (auto it = entry.rasters.begin(); it != entry.rasters.end(); ++it) {
        if (it->size == size) {
            it->last_frame = frame_;
            entry.rasters.splice(entry.rasters.begin(), entry.rasters, it);
            return it->texture;
        }
    }
    return nullptr;
}

SDL_Texture* SpriteCache::Insert(const std::string& name, Entry& entry, PixelSize size,
                                 const RgbaImage& image) {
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

SDL_Texture* SpriteCache::Get(const std::string& name, float width, float height) {
    Entry& entry = Load(name);
    if (!entry.document) {
        return nullptr;
    }
    const PixelSize size = RasterSizeFor(width, height, AspectOf(name));
    if (size.width == 0) {
        return nullptr;
    }
    if (SDL_Texture* cached = Find(entry, size)) {
        return cached;
    }
    return Insert(name, entry, size, entry.document->Rasterise(size.width, size.height));
}

void SpriteCache::Warm(const std::vector<SpriteRequest>& requests) {
    // One job per picture: a librsvg document is drawn by one thread at a time.
    struct Job {
        const std::string* name = nullptr;
        Entry* entry = nullptr;
        std::vector<PixelSize> sizes;
        std::vector<RgbaImage> images;
    };
    std::vector<Job> jobs;
    std::unordered_map<std::string, std::size_t> job_of;
    std::size_t rasters = 0;
    for (const SpriteRequest& request : requests) {
        Entry& entry = Load(request.name);
        if (!entry.document) {
            continue;
        }
        const PixelSize size = RasterSizeFor(request.width, request.height, AspectOf(request.name));
        if (size.width == 0 || std::any_of(entry.rasters.begin(), entry.rasters.end(),
                                           [&](const Raster& r) { return r.size == size; })) {
            continue;
        }
        auto [it, added] = job_of.try_emplace(request.name, jobs.size());
        if (added) {
            jobs.push_back(Job{&it->first, &entry, {}, {}});
        }
        std::vector<PixelSize>& sizes = jobs[it->second].sizes;
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
            ++rasters;
        }
    }
    if (rasters < 2) {
        return; // nothing to share out: Get draws it when it is needed
    }
    const std::size_t threads =
        std::min<std::size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            for (PixelSize size : jobs[i].sizes) {
                jobs[i].images.push_back(jobs[i].entry->document->Rasterise(size.width, size.height));
            }
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Textures are made on this thread: the renderer belongs to it.
    for (Job& job : jobs) {
        for (std::size_t k = 0; k < job.sizes.size(); ++k) {
            Insert(*job.name, *job.entry, job.sizes[k], job.images[k]);
        }
    }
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
