// teatime-icon SVG OUT_DIR NAME SIZE...
// Draws the game's icon at each SIZE into OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png, the folder layout of
// the desktop's icon theme, so the install step copies the tree as it is. Exit codes: 0 done, 1 a file
// that cannot be read or written, 2 bad usage.

#include "build_info.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Renders the document onto a fresh square surface and saves that as a PNG. True means both steps
// succeeded. Only a rendering error is explained here; main adds the line naming the output file
// for either failure.
bool DrawAt(RsvgHandle* svg, int size, const std::filesystem::path& out) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // The viewport covers the whole surface, so the drawing is scaled to the icon's size whatever
    // size the SVG declares.
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error) != FALSE;
    if (error != nullptr) {
        std::fprintf(stderr, "teatime-icon: %s\n", error->message);
        g_error_free(error);
    }
    cairo_destroy(cr);
    // A failed rendering short-circuits the write, so no half-drawn icon reaches the disk. The
    // surface must live until this call is done.
    const bool written = drawn && cairo_surface_write_to_png(surface, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("teatime-icon %s\n", TEATIME_VERSION);
        return 0;
    }
    // Five counts the program name, SVG, OUT_DIR, NAME and at least one SIZE.
    if (argc < 5) {
        std::fprintf(stderr, "usage: teatime-icon SVG OUT_DIR NAME SIZE...\n");
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
    if (svg == nullptr) {
        std::fprintf(stderr, "teatime-icon: %s: %s\n", argv[1], error != nullptr ? error->message : "unreadable");
        if (error != nullptr) {
            g_error_free(error);
        }
        return 1;
    }
    int status = 0;
    // The first bad size or failed file ends the loop; icons already written for earlier sizes
    // stay.
    for (int i = 4; i < argc && status == 0; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // "48px" stops the parse at "p" and is refused. An empty argument parses as 0 and falls to
        // the lower bound, and an overflowing one is clamped by strtol far above 1024. The range
        // also makes the later cast to int lossless.
        if (*end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "teatime-icon: a size from 16 to 1024, not \"%s\"\n", argv[i]);
            status = 2;
            break;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
        // With an error code the call reports failure instead of throwing, and a folder that
        // already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path out = dir / (std::string(argv[3]) + ".png");
        if (ec || !DrawAt(svg, static_cast<int>(size), out)) {
            std::fprintf(stderr, "teatime-icon: cannot write %s\n", out.c_str());
            status = 1;
        }
    }
    g_object_unref(svg);
    return status;
}
