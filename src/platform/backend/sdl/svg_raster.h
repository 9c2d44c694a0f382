#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace teatime::sdl {

// Pixels in memory order R, G, B, A with straight (not premultiplied) alpha, row after row.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// One parsed SVG document that can be rasterised at any pixel size. Parsing happens once;
// each size is drawn afresh from the vectors, so a sprite stays sharp however large the
// window is. librsvg draws gradients, masks and filters properly, which the art relies on.
class SvgDocument {
  public:
    // Parses the document; on failure returns null and fills `error`.
    static std::unique_ptr<SvgDocument> Parse(std::span<const std::byte> svg, std::string* error);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The document's own size in pixels (from width/height or the viewBox); 0 when it has none.
    double intrinsic_width() const { return width_; }
    double intrinsic_height() const { return height_; }

    // Draws the whole document fitted into width x height pixels (aspect ratio kept, centred).
    // An empty image when the size is not positive or librsvg fails.
    RgbaImage Rasterise(int width, int height) const;

  private:
    struct Handle;
    explicit SvgDocument(Handle* handle);
    Handle* handle_;
    double width_ = 0;
    double height_ = 0;
};

} // namespace teatime::sdl
