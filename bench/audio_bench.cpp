// What the sound costs:
//
//   BM_MixerCallback/64   one call of the sound card's callback (1024 stereo frames, about
//                         23 ms of sound) with 64 voices playing
//   BM_SynthesiseClips    making every clip of the game (the program does it on a thread of
//                         its own at start, so the first frame never waits for it)
//   BM_SoundFrame/3/19    what the sound costs the game's own frame: the sound output's update
//                         after a frame of mission 19 in the hunt (requests, placing every
//                         voice, the rifle, the switches, the ambience), the mixing not included

#include "app/audio/Mixer.h"
#include "app/audio/SoundOutput.h"
#include "app/audio/SoundSynth.h"
#include "app/core/FrameStep.h"
#include "app/core/MissionPlayer.h"
#include "app/core/MissionRun.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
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

void BM_SoundFrame(benchmark::State& state, int mission) {
    Log::setEcho(false);
    EngineConfig config;
    config.scenesDir = bench::shippedScenes();
    config.seed = 1;
    Engine engine(config);
    SoundOutput sound(false);
    sound.waitForClips();
    sound.attach(engine);
    if (!startMission(engine, mission, 0)) {
        state.SkipWithError("the mission did not start");
        return;
    }
    const std::unique_ptr<MissionPlayer> bot = makeBotPlayer();
    FrameStep step(engine);
    std::vector<float> out(2 * 735);
    const auto frame = [&] {
        Input in;
        bot->beforeFrame(engine, in);
        step.run(in, 1.f / 60.f);
    };
    const auto drain = [&] { sound.withMixer([&](Mixer& m) { m.mix(out.data(), 735); return 0; }); };
    // Into the hunt, with the sound running as it would.
    for (int i = 0; i < 60 * 12; ++i) {
        frame();
        sound.update(engine);
        drain();
    }
    bench::Tally tally;
    for (auto _ : state) {
        frame();
        bench::measure(state, tally, [&] { sound.update(engine); });
        drain();
    }
    tally.report(state);
}
BENCHMARK_CAPTURE(BM_SoundFrame, 3/19, 19)->Apply(bench::fixedIterations)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tg
