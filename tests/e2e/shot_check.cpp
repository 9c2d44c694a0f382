// teatime-shot-check: checks a screenshot of the game window, for the tests that drive the real
// window. Regions are given as fractions of the picture (0..1), so the checks hold whatever the
// window size and pixel density.
//
//   teatime-shot-check SHOT.png CHECK [CHECK...]
//     size W H                          the picture is W x H pixels
//     not-blank                         the picture is not one flat colour
//     colour X Y W H RRGGBB TOL FRAC    at least FRAC of the region is within TOL (0..255 per channel)
//                                       of the colour RRGGBB
//     lacks X Y W H RRGGBB TOL FRAC     at most FRAC of the region is within TOL of RRGGBB: something
//                                       with that colour is not (yet) drawn there
//     busy X Y W H COLOURS              the region holds at least COLOURS distinct colours (coarsely
//                                       quantised): drawn content rather than a flat fill
//     differs OTHER.png X Y W H FRAC    at least FRAC of the region differs between the two pictures
//     same OTHER.png X Y W H FRAC       at most FRAC of the region differs between the two pictures
// Exits 0 when every check holds; otherwise prints each failed check and exits 1 (2 on bad usage).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Uint32> rgb; // 0xRRGGBB
};

bool Load(const std::string& path, Picture* picture) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        std::fprintf(stderr, "%s: cannot read: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        std::fprintf(stderr, "%s: cannot convert: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    picture->width = rgba->w;
    picture->height = rgba->h;
    picture->rgb.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            picture->rgb[static_cast<std::size_t>(y) * rgba->w + x] = row[x] & 0xffffff;
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

struct Region {
    int x0, y0, x1, y1;
    int count() const { return (x1 - x0) * (y1 - y0); }
};

bool ParseRegion(char** args, const Picture& picture, Region* region) {
    char* end = nullptr;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = std::strtod(args[i], &end);
        if (end == args[i] || *end != '\0' || v[i] < 0.0 || v[i] > 1.0) {
            std::fprintf(stderr, "bad region value \"%s\" (fractions 0..1)\n", args[i]);
            return false;
        }
    }
    region->x0 = static_cast<int>(v[0] * picture.width);
    region->y0 = static_cast<int>(v[1] * picture.height);
    region->x1 = std::min(picture.width, static_cast<int>((v[0] + v[2]) * picture.width));
    region->y1 = std::min(picture.height, static_cast<int>((v[1] + v[3]) * picture.height));
    if (region->count() <= 0 || region->x1 <= region->x0) {
        std::fprintf(stderr, "empty region\n");
        return false;
    }
    return true;
}

bool ParseNumber(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "bad number \"%s\"\n", text);
        return false;
    }
    return true;
}

int Channel(Uint32 rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xff);
}

bool Near(Uint32 a, Uint32 b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Fraction of the region whose pixels differ (beyond small compression-free noise) between two pictures.
double DifferingFraction(const Picture& a, const Picture& b, const Region& r) {
    long differing = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            if (!Near(a.rgb[i], b.rgb[i], 8)) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / r.count();
}

int Usage() {
    std::fprintf(stderr, "usage: teatime-shot-check SHOT.png CHECK [CHECK...] (see the source for checks)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    Picture shot;
    if (!Load(argv[1], &shot)) {
        return 2;
    }
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "%s: FAILED %s\n", argv[1], what.c_str());
        ++failures;
    };
    int i = 2;
    while (i < argc) {
        const std::string check = argv[i++];
        auto need = [&](int n) { return i + n <= argc; };
        if (check == "size" && need(2)) {
            const int w = std::atoi(argv[i]);
            const int h = std::atoi(argv[i + 1]);
            i += 2;
            if (shot.width != w || shot.height != h) {
                fail("size: expected " + std::to_string(w) + "x" + std::to_string(h) + ", got " +
                     std::to_string(shot.width) + "x" + std::to_string(shot.height));
            }
        } else if (check == "not-blank") {
            bool flat = true;
            for (Uint32 p : shot.rgb) {
                if (!Near(p, shot.rgb.front(), 2)) {
                    flat = false;
                    break;
                }
            }
            if (flat) {
                fail("not-blank: the picture is one flat colour");
            }
        } else if ((check == "colour" || check == "lacks") && need(7)) {
            Region r;
            if (!ParseRegion(argv + i, shot, &r)) {
                return 2;
            }
            const Uint32 colour = static_cast<Uint32>(std::strtoul(argv[i + 4], nullptr, 16)) & 0xffffff;
            double tolerance = 0;
            double limit = 0;
            if (!ParseNumber(argv[i + 5], &tolerance) || !ParseNumber(argv[i + 6], &limit)) {
                return 2;
            }
            long matching = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    if (Near(shot.rgb[static_cast<std::size_t>(y) * shot.width + x], colour,
                             static_cast<int>(tolerance))) {
                        ++matching;
                    }
                }
            }
            const double got = static_cast<double>(matching) / r.count();
            const bool wanted_more = check == "colour";
            if (wanted_more ? got < limit : got > limit) {
                fail(check + " " + argv[i + 4] + " in region " + argv[i] + " " + argv[i + 1] + " " +
                     argv[i + 2] + " " + argv[i + 3] + ": fraction " + std::to_string(got) +
                     (wanted_more ? " < " : " > ") + argv[i + 6]);
            }
            i += 7;
        } else if (check == "busy" && need(5)) {
            Region r;
            if (!ParseRegion(argv + i, shot, &r)) {
                return 2;
            }
            const long wanted = std::atol(argv[i + 4]);
            std::set<Uint32> colours;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    // Quantise to 4 bits a channel: anti-aliasing alone does not make a region busy.
                    colours.insert(shot.rgb[static_cast<std::size_t>(y) * shot.width + x] & 0xf0f0f0);
                }
            }
            if (static_cast<long>(colours.size()) < wanted) {
                fail("busy region " + std::string(argv[i]) + " " + argv[i + 1] + " " + argv[i + 2] + " " +
                     argv[i + 3] + ": " + std::to_string(colours.size()) + " colours < " + argv[i + 4]);
            }
            i += 5;
        } else if ((check == "differs" || check == "same") && need(6)) {
            Picture other;
            if (!Load(argv[i], &other)) {
                return 2;
            }
            if (other.width != shot.width || other.height != shot.height) {
                fail(check + ": " + argv[i] + " has another size");
                i += 6;
                continue;
            }
            Region r;
            if (!ParseRegion(argv + i + 1, shot, &r)) {
                return 2;
            }
            double limit = 0;
            if (!ParseNumber(argv[i + 5], &limit)) {
                return 2;
            }
            const double got = DifferingFraction(shot, other, r);
            if (check == "differs" ? got < limit : got > limit) {
                fail(check + " " + argv[i] + ": differing fraction " + std::to_string(got) +
                     (check == "differs" ? " < " : " > ") + argv[i + 5]);
            }
            i += 6;
        } else {
            std::fprintf(stderr, "unknown or incomplete check \"%s\"\n", check.c_str());
            return Usage();
        }
    }
    return failures == 0 ? 0 : 1;
}
