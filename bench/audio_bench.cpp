// What the sound costs:
//
//   BM_MixerCallback/64   one call of the sound card's callback (1024 stereo frames, about
//                         23 ms of sound) with 64 voices playing
//   BM_SynthesiseClips    making every clip of the game (the program does it on a thread of
//                         its own at start, so the first frame never waits for it)

#include "app/audio/Mixer.h"
#include "app/audio/SoundSynth.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tg {
namespace {

void BM_MixerCallback(benchmark::State& state) {
    const SoundSynth& synth = *SoundSynth::shared().get();
    const int voices = int(state.range(0));
    Mixer mixer;
    const std::vector<std::string> names = synth.names();
    // Every voice as a world sound at its worst: on a bus, panned, filtered and pitched.
    for (int i = 0; i < voices; ++i) {
        Mixer::Start start;
        start.volume = 0.3f;
        start.pitch = 0.8f + 0.01f * float(i);
        start.loop = true;
        start.bus = Bus(i % kBusCount);
        const int id = mixer.play(synth.clip(names[std::size_t(i) % names.size()]), start);
        mixer.setPan(id, float(i % 9) / 4.f - 1.f);
        mixer.setLowPass(id, 2000.f + 200.f * float(i));
    }
    mixer.duck(Bus::Ambience, 0.3f, 1e6f, 1.f);
    std::vector<float> out(2 * 1024);
    bench::Tally tally;
    for (auto _ : state) {
        bench::measure(state, tally, [&] { mixer.mix(out.data(), 1024); });
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.voiceCount();
    tally.report(state);
}
BENCHMARK(BM_MixerCallback)->Arg(64)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SynthesiseClips(benchmark::State& state) {
    bench::Tally tally;
    for (auto _ : state) {
        bench::measure(state, tally, [&] {
            const SoundSynth synth;
            benchmark::DoNotOptimize(&synth);
        });
    }
    tally.report(state);
}
BENCHMARK(BM_SynthesiseClips)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tg
