// What the game costs a frame, a load and a save, measured the way the game runs them:
//
//   BM_MissionFrame/2/20, /3/19  one headless frame of the busiest mission of each game scene,
//                                in the hunt (the briefing closed, the hunter shooting)
//   BM_WholeMission/19, /20      every frame of a whole mission played by the bot, from its first
//                                frame to its end: the worst frame against the median
//   BM_StressFrame               one frame of 200 animals of every kind round the player, with
//                                20 bullets in flight
//   BM_CrowdFrame/200../1600     the stress frame with ever more animals in the same 72 m
//   BM_StressView                what the picture of a stress frame costs on the CPU before any
//                                drawing: the scene read into the frame's view, every animal's
//                                pose read from its bones and turned into its skin matrices
//   BM_LoadScene/2, /3           a game scene read from its file, built and run to its first frame
//   BM_UnloadScene/1000../10000  a scene of that many animals torn down
//   BM_SettingsWrite/frame       one save of the stored settings, as a frame pays for it (the
//                                engine's saves go to a writer thread)
//   BM_SettingsWrite/disk        the same save done in place (temporary file, sync, rename)
//   BM_SteadyFrameSmall          a frame of a small scene that makes nothing new: the game allocates nothing
//
// Every time is wall time of the measured work only (setting a take up is not counted), and
// every benchmark prints "us" (microseconds), "budget_%" (share of a 16.7 ms frame) and
// "allocs" (operator new and malloc calls; "mallocs" the malloc ones) per iteration. On a busy machine, trust instruction counts
// (valgrind --tool=callgrind) over these times; the README says how.

#include "animals/EnemyOrg.h"
#include "app/core/Bot.h"
#include "app/core/FrameStep.h"
#include "app/core/MissionPlayer.h"
#include "app/core/MissionRun.h"
#include "app/render/AnimalBody.h"
#include "app/render/SceneView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Terrain.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "support/BenchSupport.h"
#include "targets/Brenn_Bullet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace tg {
namespace {

constexpr float kDt = 1.f / 60.f;

std::unique_ptr<Engine> makeEngine(const std::filesystem::path& scenes) {
    Log::setEcho(false);
    EngineConfig config;
    config.scenesDir = scenes;
    config.seed = 1;
    return std::make_unique<Engine>(config);
}

int bulletsAlive(Engine& engine) {
    int n = 0;
    for (Component* c : engine.liveComponents())
        if (auto* b = dynamic_cast<Brenn_Bullet*>(c); b && !b->Component::destroyed()) ++n;
    return n;
}

int bulletsInFlight(Engine& engine) {
    int n = 0;
    for (Component* c : engine.liveComponents())
        if (auto* b = dynamic_cast<Brenn_Bullet*>(c); b && !b->Component::destroyed() && !b->flightEnded()) ++n;
    return n;
}

Gun* activeGun(Engine& engine) {
    PlayerController* player = PlayerController::active(engine);
    Gun* gun = player ? player->object().getInChildren<Gun>() : nullptr;
    return gun && gun->isActiveAndEnabled() ? gun : nullptr;
}

// ---- a mission in the hunt -----------------------------------------------------------------

/// One go at a mission: the scene loaded, the briefing closed by its button as soon as it can
/// be, then (once the hunter holds his rifle) two seconds of the bot hunting; then the measured
/// frames, in which the trigger is also held whenever the rifle is ready, so bullets are in the
/// air. Every take plays the same frames (fixed seed, fixed frame time), so every take measures
/// the same two seconds of play. Frames go through the program's frame step, as they do when
/// a player plays.
class MissionTake {
public:
    static constexpr int kBriefingFrameLimit = 60 * 60;
    static constexpr int kWarmFrames = 120;
    static constexpr int kFrames = 120;

    bool begin(const char* scene, int mission, std::string& error) {
        bot_.reset();
        step_.reset();
        engine_.reset();
        engine_ = makeEngine(bench::shippedScenes());
        step_ = std::make_unique<FrameStep>(*engine_);
        if (!std::filesystem::exists(bench::shippedScenes() / (std::string(scene) + ".json"))) {
            error = std::string("no scene \"") + scene + "\" in " + bench::shippedScenes().string();
            return false;
        }
        if (!startMission(*engine_, mission, 0)) {
            error = "mission " + std::to_string(mission) + " did not start";
            return false;
        }
        bot_ = makeBotPlayer();
        // The hunt has begun when the hunter has held a rifle for half a second.
        int briefing = 0, holding = 0;
        for (; briefing < kBriefingFrameLimit && holding < 30; ++briefing) {
            step();
            holding = activeGun(*engine_) ? holding + 1 : 0;
        }
        if (briefing == kBriefingFrameLimit) {
            error = "the hunt of mission " + std::to_string(mission) + " never began";
            return false;
        }
        for (int i = 0; i < kWarmFrames; ++i) step();
        done_ = 0;
        return true;
    }

    bool finished() const { return !engine_ || done_ >= kFrames; }

    /// The input of the next measured frame, set as a player's hands would.
    void prepare() {
        input_ = Input{};
        bot_->beforeFrame(*engine_, input_);
        if (Gun* gun = activeGun(*engine_); gun && gun->canFire()) input_.fire = true;
    }
    int shotsFired() {
        Gun* gun = activeGun(*engine_);
        return gun ? gun->shotsFired : 0;
    }
    void run() {
        step_->run(input_, kDt);
        ++done_;
    }
    Engine& engine() { return *engine_; }

private:
    void step() {
        input_ = Input{};
        bot_->beforeFrame(*engine_, input_);
        step_->run(input_, kDt);
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FrameStep> step_;
    std::unique_ptr<MissionPlayer> bot_;
    Input input_;
    int done_ = 0;
};

void BM_MissionFrame(benchmark::State& state, const char* scene, int mission) {
    MissionTake take;
    bench::Tally tally;
    double bullets = 0.0, shots = 0.0;
    std::string error;
    for (auto _ : state) {
        if (take.finished() && !take.begin(scene, mission, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        take.prepare();
        const int before = take.shotsFired();
        bench::measure(state, tally, [&] { take.run(); });
        shots += take.shotsFired() - before;
        bullets += bulletsAlive(take.engine());
    }
    tally.report(state);
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["bullets"] = bullets / n;  // bullets in the scene after a frame (flying, or lying where they hit)
    state.counters["shots"] = shots / n;
}
BENCHMARK_CAPTURE(BM_MissionFrame, 2/20, "2", 20)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MissionFrame, 3/19, "3", 19)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- a whole mission ------------------------------------------------------------------------

/// A mission played by the bot from the first frame after its scene loads until its end panel
/// shows, through the program's frame step. Every take plays the same frames (fixed seed and
/// frame time).
class WholeMissionTake {
public:
    static constexpr int kFrameLimit = 60 * 60 * 4;

    bool begin(int mission, int weapon, std::string& error) {
        engine_ = makeEngine(bench::shippedScenes());
        step_ = std::make_unique<FrameStep>(*engine_);
        if (!startMission(*engine_, mission, weapon)) {
            error = "mission " + std::to_string(mission) + " did not start";
            return false;
        }
        watch_ = std::make_unique<MissionWatch>(*engine_);
        bot_ = makeBotPlayer();
        return true;
    }
    void prepare() {
        input_ = Input{};
        bot_->beforeFrame(*engine_, input_);
    }
    void run() { step_->run(input_, kDt); }
    bool over() {
        MissionResult r;
        return watch_->ended(r);
    }

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FrameStep> step_;
    std::unique_ptr<MissionWatch> watch_;
    std::unique_ptr<MissionPlayer> bot_;
    Input input_;
};

/// One iteration is one whole mission, and every frame of it is measured. As every take plays
/// the same frames, the n-th frame of each does the same work: each frame's figure is its
/// quickest over the takes, which leaves out the moments the machine was busy elsewhere.
/// Prints the median and the worst of those ("median_us", "worst_us"), the worst over the
/// median ("worst_x"), which frame that was ("worst_frame", counted from the first after the
/// load) and how many frames the mission has; "us", "allocs" are per frame.
void BM_WholeMission(benchmark::State& state, int mission, int weapon) {
    bench::Tally tally;
    std::vector<double> quickest;
    std::string error;
    for (auto _ : state) {
        WholeMissionTake take;
        if (!take.begin(mission, weapon, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        double total = 0.0;
        bool over = false;
        for (std::size_t frame = 0; frame < WholeMissionTake::kFrameLimit && !over; ++frame) {
            take.prepare();
            double s = 0.0;
            bench::measure(tally, s, [&] { take.run(); });
            total += s;
            if (frame >= quickest.size()) quickest.push_back(s);
            quickest[frame] = std::min(quickest[frame], s);
            over = take.over();
        }
        state.SetIterationTime(total);
    }
    tally.report(state);
    if (quickest.empty()) return;
    std::vector<double> sorted = quickest;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto worst = std::max_element(quickest.begin(), quickest.end());
    state.counters["median_us"] = median * 1e6;
    state.counters["worst_us"] = *worst * 1e6;
    state.counters["worst_x"] = median > 0.0 ? *worst / median : 0.0;
    state.counters["worst_frame"] = static_cast<double>(worst - quickest.begin());
    state.counters["frames"] = static_cast<double>(quickest.size());
}
BENCHMARK_CAPTURE(BM_WholeMission, 19, 19, 3)->Iterations(3)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeMission, 20, 20, 4)->Iterations(3)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the stress scene ----------------------------------------------------------------------

/// tests/scenes/bench_stress.json: 200 animals of all kinds round the player on a hilly
/// level-sized terrain. The bullets come from here: before each frame the player fires new
/// ones, spread round him and a little up and down, until 20 are in flight.
class StressTake {
public:
    static constexpr int kWarmFrames = 60;
    static constexpr int kFrames = 240;
    static constexpr int kBullets = 20;

    /// `crowd` animals in all: the scene's 200, then more of the same kinds placed the way the
    /// scene places its own (12 to 72 m from the player), so the crowd grows denser.
    explicit StressTake(int crowd = 200) : crowd_(crowd) {}

    bool begin(std::string& error) {
        engine_.reset();
        engine_ = makeEngine(bench::fixtureScenes());
        if (!engine_->loadSceneNow("bench_stress")) {
            error = "bench_stress did not load";
            return false;
        }
        // Everybody stands on the ground from the first frame, as a level's spawners put them.
        SceneObject* ground = engine_->findByName("Terrain");
        const Terrain* terrain = ground ? ground->get<Terrain>() : nullptr;
        SceneObject* herd = engine_->findByName("Herd");
        player_ = engine_->findByName("Player");
        if (!terrain || !herd || !player_) {
            error = "bench_stress lacks its terrain, herd or player";
            return false;
        }
        auto settle = [&](SceneObject& o) {
            const Vec3 p = o.position();
            o.setPosition(Vec3(p.x, terrain->heightAt(p.x, p.z) + 0.02f, p.z));
        };
        settle(*player_);
        for (const auto& a : herd->children()) settle(*a);
        for (int i = static_cast<int>(herd->childCount()); i < crowd_; ++i) {
            SceneObject* a = addAnimal(*herd, i);
            if (!a) {
                error = "bench_stress's animal templates did not load";
                return false;
            }
            settle(*a);
        }
        animals_ = static_cast<int>(herd->childCount());
        bullet_ = engine_->loadTemplate("bench_bullet");
        if (!bullet_) {
            error = "no bench_bullet template";
            return false;
        }
        engine_->physics().syncTransforms();
        for (int i = 0; i < kWarmFrames; ++i) {
            topUp();
            engine_->runFrame(kDt);
        }
        done_ = 0;
        return true;
    }

    bool finished() const { return !engine_ || done_ >= kFrames; }
    /// Begins a new take once the last is done; false, with the benchmark skipped and why, when
    /// the scene cannot be set up.
    bool ready(benchmark::State& state) {
        if (!finished() || begin(error_)) return true;
        state.SkipWithError(error_.c_str());
        return false;
    }
    /// Fires until 20 bullets are in flight; returns how many it fired.
    int topUp() {
        int fired = 0;
        const Vec3 eye = player_->position() + Vec3(0.f, 1.62f, 0.f);
        for (int n = bulletsInFlight(*engine_); n < kBullets; ++n, ++fired) {
            ++shot_;
            const float yaw = static_cast<float>(shot_) * 2.39996f;
            const float pitch = glm::radians(-3.f + static_cast<float>(shot_ * 37 % 100) * 0.12f);
            const Vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
            engine_->instantiate(*bullet_, eye + dir * 0.5f, lookRotation(dir));
        }
        return fired;
    }
    void run() {
        engine_->runFrame(kDt);
        ++done_;
    }
    Engine& engine() { return *engine_; }
    int animals() const { return animals_; }

private:
    /// The i-th animal of the crowd: its kind, ring and bearing as the scene's generator
    /// (bench/make_stress_scene.py) gives the first 200.
    SceneObject* addAnimal(SceneObject& herd, int i) {
        static constexpr const char* kKinds[] = {"bench_lion", "bench_bear", "bench_wolf", "bench_boar",
                                                 "bench_rhino", "bench_deer", "bench_shooter", "bench_scout"};
        const std::string kind = kKinds[i % 8];
        std::shared_ptr<SceneObject>& prototype = kinds_[i % 8];
        if (!prototype) prototype = engine_->loadTemplate(kind);
        if (!prototype) return nullptr;
        const float ring = 12.f + static_cast<float>(i * 7919 % 600) / 10.f;
        const float angle = static_cast<float>(i) * 2.39996f;
        const Vec3 at(ring * std::sin(angle), 31.f, ring * std::cos(angle));
        SceneObject* a = engine_->instantiate(*prototype, at, glm::angleAxis(angle, Vec3(0.f, 1.f, 0.f)), &herd);
        // Like the scene's own scouts, it is handed the player rather than looking for him.
        if (auto* scout = a ? a->get<EnemyOrg>() : nullptr) scout->playerTarget = Ref<SceneObject>(player_);
        return a;
    }

    int crowd_ = 200;
    std::string error_;
    std::shared_ptr<SceneObject> kinds_[8];
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<SceneObject> bullet_;
    SceneObject* player_ = nullptr;
    int animals_ = 0;
    int done_ = 0;
    int shot_ = 0;
};

void BM_StressFrame(benchmark::State& state) {
    StressTake take;
    bench::Tally tally;
    double shots = 0.0, bullets = 0.0;
    for (auto _ : state) {
        if (!take.ready(state)) return;
        shots += take.topUp();
        bullets += bulletsInFlight(take.engine());
        bench::measure(state, tally, [&] { take.run(); });
    }
    tally.report(state);
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["animals"] = take.animals();
    state.counters["bullets"] = bullets / n;
    state.counters["shots"] = shots / n;
}
BENCHMARK(BM_StressFrame)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// The CPU side of drawing the stress crowd, after each stress frame: the view read from the
/// scene and every animal's skin matrices, as the renderer makes them before it draws. A frame
/// like the last should allocate nothing ("allocs" 0).
void BM_StressView(benchmark::State& state) {
    StressTake take;
    bench::Tally tally;
    WorldView view;
    std::array<Mat4, SkinMesh::kMaxBones> skin{};
    double bodies = 0.0;
    for (auto _ : state) {
        if (!take.ready(state)) return;
        take.topUp();
        take.run();
        int posed = 0;
        bench::measure(state, tally, [&] {
            collectWorld(take.engine(), 16.f / 9.f, view);
            for (const ModelDraw& d : view.models) {
                if (!d.animal || d.pose < 0) continue;
                const AnimalModel& model = AnimalModel::of(d.animalKind);
                const std::size_t parts = std::min<std::size_t>(model.parts().size(), SkinMesh::kMaxBones);
                AnimalBody::skinning(model, std::span<const Mat4>(view.poses.data() + d.pose, parts), skin);
                ++posed;
            }
            benchmark::DoNotOptimize(skin);
        });
        bodies += posed;
    }
    tally.report(state);
    state.counters["bodies"] = bodies / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_StressView)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// The stress frame with 200, 400, 800 and 1600 animals in the same 72 m round the player:
/// "per_animal_us" should stay about the same as the crowd grows denser.
void BM_CrowdFrame(benchmark::State& state) {
    StressTake take(static_cast<int>(state.range(0)));
    bench::Tally tally;
    for (auto _ : state) {
        if (!take.ready(state)) return;
        take.topUp();
        bench::measure(state, tally, [&] { take.run(); });
    }
    tally.report(state);
    state.counters["animals"] = take.animals();
    state.counters["per_animal_us"] = state.counters["us"] / std::max(1, take.animals());
}
BENCHMARK(BM_CrowdFrame)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- loading -------------------------------------------------------------------------------

/// A game scene from its file to the end of its first frame, in a fresh engine, so the
/// templates are read from their files too (the first mission of a run pays that).
void BM_LoadScene(benchmark::State& state, const char* scene, int mission) {
    bench::Tally tally;
    if (!std::filesystem::exists(bench::shippedScenes() / (std::string(scene) + ".json"))) {
        state.SkipWithError((std::string("no scene \"") + scene + "\" in " + bench::shippedScenes().string()).c_str());
        return;
    }
    for (auto _ : state) {
        auto engine = makeEngine(bench::shippedScenes());
        engine->settings().setInt("StartDeerlevel", mission);
        bool ok = false;
        bench::measure(state, tally, [&] {
            ok = engine->loadSceneNow(scene);
            engine->runFrame(kDt);
        });
        if (!ok) {
            state.SkipWithError("the scene did not load");
            return;
        }
        state.counters["objects"] = static_cast<double>(engine->objectCount());
        engine.reset();
    }
    tally.report(state);
}
BENCHMARK_CAPTURE(BM_LoadScene, 2, "2", 20)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, 3, "3", 19)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A scene of `n` animals, each at the root of the scene and a few metres from the next, that
/// has run one frame, unloaded: "per_animal_us" should not grow with the crowd.
void BM_UnloadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static constexpr const char* kKinds[] = {"bench_lion", "bench_bear", "bench_wolf", "bench_deer"};
    bench::Tally tally;
    for (auto _ : state) {
        auto engine = makeEngine(bench::fixtureScenes());
        engine->newEmptyScene("crowd");
        std::shared_ptr<SceneObject> kinds[4];
        for (int k = 0; k < 4; ++k)
            if (!(kinds[k] = engine->loadTemplate(kKinds[k]))) {
                state.SkipWithError("the bench animal templates did not load");
                return;
            }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int i = 0; i < n; ++i) {
            const Vec3 at(static_cast<float>(i % side) * 3.f, 0.f, static_cast<float>(i / side) * 3.f);
            engine->instantiate(*kinds[i % 4], at, Quat(1.f, 0.f, 0.f, 0.f));
        }
        engine->runFrame(kDt);
        bench::measure(state, tally, [&] { engine->unloadScene(); });
    }
    tally.report(state);
    state.counters["per_animal_us"] = state.counters["us"] / n;
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(4000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- stored settings -----------------------------------------------------------------------

/// One save at the end of a frame in which the game changed five values (a mission won: the
/// coins, the progress, the unlocks...): still one write. The folder is a real one on disk.
///   /frame  what the frame pays, as the engine saves: the bytes handed to the writer thread
///   /disk   the whole save done in place: temporary file, sync, rename, folder sync
void BM_SettingsWrite(benchmark::State& state, bool inBackground) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tallgrass-bench-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    bench::Tally tally;
    std::uint64_t writes = 0;
    {
        Settings settings;
        settings.open(dir);
        settings.writeInBackground(inBackground);
        int i = 0;
        for (auto _ : state) {
            ++i;
            settings.setInt("Coins", 1000 + i);
            settings.setInt("levelunlock", i % 20);
            settings.setInt("StartDeerlevel", i % 20 + 1);
            settings.setString("lastResult", "mission " + std::to_string(i % 20 + 1) + " complete");
            settings.setInt("Sniper", i % 4 + 1);
            const std::uint64_t before = settings.saveCount();
            bench::measure(state, tally, [&] { settings.endOfFrame(); });
            settings.flush();  // the write lands before the next frame's (not measured)
            writes += settings.saveCount() - before;
        }
        tally.report(state);
        state.counters["writes"] = static_cast<double>(writes) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    }
    fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_SettingsWrite, frame, true)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsWrite, disk, false)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- a steady frame ------------------------------------------------------------------------

/// tests/scenes/bench_steady.json: a few animals walking their route over a terrain, a shooter
/// watching, a trigger zone they cross, a body resting on the ground. Once it has settled, a
/// frame makes nothing new, so the game's own code allocates nothing: every one of "allocs"
/// is one of "mallocs", Bullet's broadphase making tree nodes as it moves a proxy between
/// its moving and its resting tree (about one frame in two).
void BM_SteadyFrameSmall(benchmark::State& state) {
    auto engine = makeEngine(bench::fixtureScenes());
    if (!engine->loadSceneNow("bench_steady")) {
        state.SkipWithError("bench_steady did not load");
        return;
    }
    for (int i = 0; i < 300; ++i) engine->runFrame(kDt);
    bench::Tally tally;
    for (auto _ : state) bench::measure(state, tally, [&] { engine->runFrame(kDt); });
    tally.report(state);
}
BENCHMARK(BM_SteadyFrameSmall)->Apply(bench::fixedIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tg
