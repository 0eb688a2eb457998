/*
 * Plays a record back through the frame step and compares the state with the recorded hashes.
 * loadReplay reads the file into a Playback, whose engineConfig supplies the seed before the
 * engine is built and whose start restores settings and scene. Then next, FrameStep::run and
 * afterFrame follow in that order for each frame, and finish judges the run as a whole.
 * runReplayHeadless returns 0 for a match, 1 for a difference or early end, and 2 when the replay
 * cannot begin.
 */
#include "app/core/Replay.h"

#include "app/core/CommandLine.h"
#include "app/core/FrameStep.h"
#include "app/core/Headless.h"
#include "platform/Log.h"
#include "platform/StateHash.h"

#include <iostream>

namespace tg {

EngineConfig Playback::engineConfig(const std::string& scenesDir) const {
    EngineConfig c;
    c.scenesDir = scenesDir;
    c.seed = record_.seed;
    return c;  // no data folder: the stored settings stay in memory
}

bool Playback::start(Engine& engine) {
    // Restored before the load: startMission then writes its mission and weapon over them, and the
    // scene starts from the recorded values.
    for (const RecordSetting& s : record_.settings) {
        if (s.isString) engine.settings().setString(s.key, s.text);
        else engine.settings().setInt(s.key, s.number);
    }
    const RecordStart& st = record_.start;
    const bool ok = st.kind == RecordStart::Kind::Mission ? startMission(engine, st.mission, st.weapon)
                                                          : engine.loadSceneNow(st.scene);
    // Built after the load, because the watch counts its seconds from its own construction.
    if (ok && st.kind == RecordStart::Kind::Mission) watch_.emplace(engine);
    return ok;
}

void Playback::next(Input& in, float& dt) {
    in = Input{};
    dt = record_.frameTime;
    // frameAt_ waits at the next frame that has a line. With lines for 12 and 15, frames 13 and 14
    // get empty input and the record's frame time.
    if (frameAt_ < record_.frames.size() && record_.frames[frameAt_].index == next_) {
        in = record_.frames[frameAt_].input;
        dt = record_.frames[frameAt_].dt;
        ++frameAt_;
    }
    ++next_;
}

bool Playback::afterFrame(const Engine& engine, std::ostream& out, std::string& error) {
    // next() has already moved on, so the frame just run is one behind next_.
    const long frame = next_ - 1;
    // The outcome is printed once, and the replay goes on to the record's own end.
    if (watch_ && !outcomePrinted_ && watch_->ended(result_)) {
        out << describe(record_.start.mission, result_) << std::endl;
        outcomePrinted_ = true;
    }
    auto it = record_.checks.find(frame);
    if (it == record_.checks.end()) return true;
    const std::uint64_t h = stateHash(engine);
    if (h == it->second) return true;
    error = "frame " + std::to_string(frame) + " is not as recorded (state hash " + hashText(h) + ", recorded " +
            hashText(it->second) + ")";
    return false;
}

int Playback::finish(const Engine& engine, std::ostream& out, const std::string& file) const {
    const std::string played = std::to_string(next_) + " frames";
    if (next_ < record_.frameCount) {
        out << "replay: " << file << ": the run ended after " << played << ", the record goes on to "
            << record_.frameCount << std::endl;
        return 1;
    }
    // Without an end hash, the checks passed along the way are all there is to compare, so this
    // counts as success.
    if (!record_.ended) {
        out << "replay: " << played << " as recorded; the record stops there without its end (the run was cut short)"
            << std::endl;
        return 0;
    }
    const std::uint64_t h = stateHash(engine);
    if (h != record_.endHash) {
        out << "replay: " << file << ": the last frame is not as recorded (state hash " << hashText(h)
            << ", recorded " << hashText(record_.endHash) << ")" << std::endl;
        return 1;
    }
    out << "replay: " << played << ", the same state as recorded (" << hashText(h) << ")" << std::endl;
    return 0;
}

bool loadReplay(const std::string& file, std::optional<Playback>& out, std::string& error) {
    Record r;
    if (!readRecord(file, r, error)) return false;
    // Reached after a full read, so on failure `out` keeps what it held.
    out.emplace(std::move(r));
    return true;
}

int runReplayHeadless(const Options& o) {
    std::optional<Playback> playback;
    std::string error;
    if (!loadReplay(o.replay, playback, error)) {
        std::cerr << "tallgrass: " << error << std::endl;
        return 2;
    }
    Engine engine(playback->engineConfig(resolveScenesDir(o)));
    FrameStep step(engine);
    if (!playback->start(engine)) {
        // The last log line gives the cause where there is one, such as startMission's message
        // about a mission with no scene.
        const auto& lines = Log::lines();
        std::cerr << "tallgrass: " << o.replay << ": the run's start cannot be made"
                  << (lines.empty() ? std::string() : ": " + lines.back()) << std::endl;
        return 2;
    }
    while (!playback->finished() && !engine.quitRequested()) {
        Input in;
        float dt;
        playback->next(in, dt);
        step.run(in, dt);
        // Stops at the first difference, since the frames after it would start from a state that
        // already differs.
        if (!playback->afterFrame(engine, std::cout, error)) {
            std::cout << "replay: " << o.replay << ": " << error << std::endl;
            return 1;
        }
    }
    return playback->finish(engine, std::cout, o.replay);
}

} // namespace tg
