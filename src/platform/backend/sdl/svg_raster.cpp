#include "platform/backend/sdl/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace teatime::sdl {

struct SvgDocument::Handle {
    RsvgHandle* rsvg = nullptr;
};

namespace {

// The largest side we ever rasterise: a full-screen background on a 4K display fits well inside.
constexpr int kMaxSide = 8192;

} // namespace

SvgDocument::SvgDocument(Handle* handle) : handle_(handle) {}

SvgDocument::~SvgDocument() {
    if (handle_ != nullptr) {
        g_object_unref(handle_->rsvg);
        delete handle_;
    }
}

std::unique_ptr<SvgDocument> SvgDocument::Parse(std::span<const std::byte> svg, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* rsvg =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (rsvg == nullptr) {
        if (error != nullptr) {
            *error = gerror != nullptr ? gerror->message : "not an SVG document";
        }
        if (gerror != nullptr) {
            g_error_free(gerror);
        }
        return nullptr;
    }
    std::unique_ptr<SvgDocument> doc(new SvgDocument(new Handle{rsvg}));
    gdouble w = 0;
    gdouble h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(rsvg, &w, &h)) {
        doc->width_ = w;
        doc->height_ = h;
    } else {
        // Only a viewBox: its proportions still tell the shape of the picture.
        gboolean has_w = FALSE, has_h = FALSE, has_viewbox = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle viewbox;
        rsvg_handle_get_intrinsic_dimensions(rsvg, &has_w, &lw, &has_h, &lh, &has_viewbox, &viewbox);
        if (has_viewbox) {
            doc->width_ = viewbox.width;
            doc->height_ = viewbox.height;
        }
    }
    return doc;
}

RgbaImage SvgDocument::Rasterise(int width, int height) const {
    RgbaImage image;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(handle_->rsvg, cr, &viewport, &gerror);
    if (gerror != nullptr) {
        g_error_free(gerror);
    }
    cairo_destroy(cr);
    if (!drawn) {
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_surface_flush(surface);

    // Cairo keeps native-endian 32-bit words with premultiplied colour; the renderer wants
    // plain bytes with straight alpha so that tint and fading blend the usual way.
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            const std::uint32_t a = argb >> 24;
            std::uint32_t r = (argb >> 16) & 0xff;
            std::uint32_t g = (argb >> 8) & 0xff;
            std::uint32_t b = argb & 0xff;
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            out[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            out[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            out[3] = static_cast<std::uint8_t>(a);
            out += 4;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace teatime::sdl
