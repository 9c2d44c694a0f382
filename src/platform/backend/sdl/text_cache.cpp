#include "platform/backend/sdl/text_cache.h"

#include <algorithm>

namespace teatime::sdl {

namespace {

// A text not drawn for this many frames (two seconds at 30 fps) is freed.
constexpr std::uint64_t kKeepFrames = 60;
// Font sizes outside this range are clamped: tiny sizes are unreadable, huge ones waste memory.
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 512;

} // namespace

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<std::string>{}(key.text);
    h ^= std::hash<int>{}(key.pixel_size) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>{}(key.wrap_width) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>{}(static_cast<int>(key.align)) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string font_file, Log log)
    : renderer_(renderer), font_file_(std::move(font_file)), log_(std::move(log)) {}

TextCache::~TextCache() {
    Clear();
}

TTF_Font* TextCache::FontFor(int pixel_size) {
    pixel_size = std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize);
    font_last_frame_[pixel_size] = frame_;
    auto found = fonts_.find(pixel_size);
    if (found != fonts_.end()) {
        return found->second;
    }
    if (font_failed_) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(font_file_.c_str(), pixel_size);
    if (font == nullptr) {
        // One line in the log is enough; the game goes on without text.
        font_failed_ = true;
        if (log_) {
            log_("font \"" + font_file_ + "\" cannot be opened: " + TTF_GetError());
        }
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_[pixel_size] = font;
    return font;
}

int TextCache::LineHeight(int pixel_size) {
    TTF_Font* font = FontFor(pixel_size);
    return font != nullptr ? TTF_FontLineSkip(font) : 0;
}

const RenderedText* TextCache::Get(const std::string& text, int pixel_size, int wrap_width, LineAlign align) {
    if (text.empty()) {
        return nullptr;
    }
    Key key{text, pixel_size, std::max(0, wrap_width), align};
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.last_frame = frame_;
        font_last_frame_[std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize)] = frame_;
        return &found->second.rendered;
    }
    TTF_Font* font = FontFor(pixel_size);
    if (font == nullptr) {
        return nullptr;
    }
    switch (align) {
    case LineAlign::left:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
        break;
    case LineAlign::center:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        break;
    case LineAlign::right:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
        break;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(key.wrap_width));
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry entry;
    entry.rendered = RenderedText{texture, surface->w, surface->h};
    entry.last_frame = frame_;
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto [it, inserted] = texts_.emplace(std::move(key), entry);
    return &it->second.rendered;
}

void TextCache::EndFrame() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.last_frame > kKeepFrames) {
            SDL_DestroyTexture(it->second.rendered.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = font_last_frame_.begin(); it != font_last_frame_.end();) {
        if (frame_ - it->second > kKeepFrames) {
            auto font = fonts_.find(it->first);
            if (font != fonts_.end()) {
                TTF_CloseFont(font->second);
                fonts_.erase(font);
            }
            it = font_last_frame_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

void TextCache::DropTextures() {
    for (auto& [key, entry] : texts_) {
        SDL_DestroyTexture(entry.rendered.texture);
    }
    texts_.clear();
}

void TextCache::Clear() {
    DropTextures();
    for (auto& [size, font] : fonts_) {
        TTF_CloseFont(font);
    }
    fonts_.clear();
    font_last_frame_.clear();
}

} // namespace teatime::sdl
