// How long the sound generator takes to make the game's sounds, on one thread: the build
// runs it on every change to the generator, so it has to stay well under a couple of seconds.

#include "synth/clips.h"
#include "synth/wav.h"

#include <benchmark/benchmark.h>

namespace {

using namespace teatime::synth;

void BM_EveryClipOneAfterAnother(benchmark::State& state) {
    for (auto _ : state) {
        size_t bytes = 0;
        for (const ClipRecipe& clip : Catalogue()) {
            const Sound sound = clip.render();
            bytes += EncodeWav(Quantise(sound), sound.channels).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EveryClipOneAfterAnother)->Unit(benchmark::kMillisecond);

void BM_OneClip(benchmark::State& state, const char* name) {
    const ClipRecipe* clip = FindClip(name);
    if (!clip) {
        state.SkipWithError("no such clip");
        return;
    }
    for (auto _ : state) {
        Sound sound = clip->render();
        benchmark::DoNotOptimize(sound.interleaved.data());
    }
}
BENCHMARK_CAPTURE(BM_OneClip, map_music, "map_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneClip, level_music, "level_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneClip, coockie_exp_loop, "coockie_exp_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneClip, win, "win")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
