/*
 * Runs each clip maker once, shared between the constructing thread and up to three helpers, then
 * files the clips under the names they carry. shared() does this on a background thread and gives
 * its callers one future for the same object. Lookups then read that map, and an unknown name gets
 * a silent clip.
 */
#include "app/audio/SoundSynth.h"

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tg {

namespace {

using Maker = Clip (*)();

constexpr Maker kMakers[] = {
    // The longest first, so the workers finish together.
    synth::makeHuntBed, synth::makeWind, synth::makeColdWind, synth::makeInsects, synth::makeWater, synth::makeMusic,
    synth::makeGust3, synth::makeGust2, synth::makeGust1, synth::makeCompleteSting, synth::makeGameOverSting,
    synth::makeSting, synth::makeHowl, synth::makeRoar, synth::makeShot, synth::makePant, synth::makeDeath,
    synth::makeGrowl, synth::makeBird3, synth::makeDeer, synth::makeBird4, synth::makeRustle, synth::makeBird2,
    synth::makeBird1, synth::makeBolt, synth::makeHurt, synth::makeImpactRock, synth::makeImpactEarth,
    synth::makeSnort, synth::makeImpactWood, synth::makePaw, synth::makeImpactFlesh, synth::makeHoof,
    synth::makeInfraredClick, synth::makeWarning, synth::makeStep, synth::makeZoomClick, synth::makeClick,
};
constexpr std::size_t kClipCount = std::size(kMakers);

} // namespace

SoundSynth::SoundSynth() {
    std::vector<Clip> made(kClipCount);
    std::atomic<std::size_t> nextMaker{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread, and made already has its full size,
        // so slots are filled without a lock.
        for (std::size_t i = nextMaker++; i < kClipCount; i = nextMaker++) made[i] = kMakers[i]();
    };
    // hardware_concurrency() may return 0; raising it to 1 keeps cores - 1 from wrapping round.
    // Eight cores give min(3, 7) = 3 helpers, one core none.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers(std::min(3u, cores - 1));
    for (std::thread& t : helpers) t = std::thread(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (Clip& c : made) {
        // Copied first, as the clip holding the name is moved in the same call.
        std::string name = c.name;
        clips_.emplace(std::move(name), std::move(c));
    }
    silent_.name = "";
    silent_.samples.assign(synth::samplesFor(0.05f), 0);
    silent_.missing = true;
}

std::shared_future<std::shared_ptr<const SoundSynth>> SoundSynth::shared() {
    static const std::shared_future<std::shared_ptr<const SoundSynth>> clips =
        std::async(std::launch::async, [] { return std::shared_ptr<const SoundSynth>(std::make_shared<SoundSynth>()); })
            .share();
    return clips;
}

// The reference points into this object, so it must outlive the caller's use of the clip.
const Clip& SoundSynth::clip(const std::string& name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (reportedMissing_.insert(name).second) Log::warning("No sound named \"" + name + "\"; it plays as silence");
    return silent_;
}

std::vector<std::string> SoundSynth::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

} // namespace tg
