// teatime-synth OUT_DIR [NAME...]
// teatime-synth --version
// Writes every clip of the game (or only the named ones) as OUT_DIR/<name>.wav, and with
// the full set a manifest.txt that lists each clip's channels, length and peak level.

#include "build_info.h"
#include "synth/clips.h"
#include "synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace teatime::synth;

struct Written {
    std::string name;
    int channels = 0;
    double seconds = 0;
    double peak_dbfs = 0;
    bool ok = false;
};

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Written beside and renamed into place, so an interrupted build never leaves half a clip.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

Written Render(const ClipRecipe& clip, const std::filesystem::path& dir) {
    const Sound sound = clip.render();
    const std::vector<int16_t> pcm = Quantise(sound);
    int peak = 0;
    for (int16_t s : pcm) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    Written w{std::string(clip.name), sound.channels, sound.Seconds(),
              20.0 * std::log10(std::max(peak, 1) / 32768.0), false};
    w.ok = WriteFile(dir / (w.name + ".wav"), EncodeWav(pcm, sound.channels));
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: teatime-synth OUT_DIR [NAME...]\n");
        return 2;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("teatime-synth %s\n", TEATIME_VERSION);
        return 0;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "teatime-synth: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }

    std::vector<const ClipRecipe*> wanted;
    for (int i = 2; i < argc; ++i) {
        const ClipRecipe* clip = FindClip(argv[i]);
        if (!clip) {
            std::fprintf(stderr, "teatime-synth: no clip named %s\n", argv[i]);
            return 2;
        }
        wanted.push_back(clip);
    }
    const bool everything = wanted.empty();
    if (everything) {
        for (const ClipRecipe& clip : Catalogue()) {
            wanted.push_back(&clip);
        }
    }

    // Each clip is made on its own from fixed seeds, so rendering them side by side
    // changes nothing in the bytes.
    std::vector<Written> results(wanted.size());
    {
        std::vector<std::jthread> workers;
        for (size_t i = 0; i < wanted.size(); ++i) {
            workers.emplace_back([&, i] { results[i] = Render(*wanted[i], dir); });
        }
    }

    std::ostringstream manifest;
    bool ok = true;
    for (const Written& w : results) {
        if (!w.ok) {
            std::fprintf(stderr, "teatime-synth: cannot write %s.wav in %s\n", w.name.c_str(), dir.c_str());
            ok = false;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%-24s %d ch %7.3f s  peak %6.2f dBFS\n", w.name.c_str(), w.channels,
                      w.seconds, w.peak_dbfs);
        manifest << line;
    }
    if (!ok) {
        return 1;
    }
    if (everything) {
        const std::string text = manifest.str();
        if (!WriteFile(dir / "manifest.txt", std::vector<uint8_t>(text.begin(), text.end()))) {
            std::fprintf(stderr, "teatime-synth: cannot write the manifest in %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
