// Fuzz target: a record file, as --replay reads it. The bytes are the file; what reads as a
// record is written back frame by frame and read again, then its frames are played on the
// fixture scene (rationed, as the script target's are).
//
// Promises: reading never crashes; a refused file is told in one line that names it; a record
// it reads writes back to the same frames; no input a record can hold breaks a frame.

#include "FuzzSupport.h"

#include "app/core/FrameStep.h"
#include "app/core/Record.h"
#include "platform/Engine.h"

using namespace tg;

namespace {
constexpr long kFrameBudget = 120;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& engine = fuzz::sharedEngine();
    const auto file = fuzz::scratchDir() / "input.rec";
    fuzz::writeBytes(file, data, size);
    Record r;
    std::string error;
    if (!readRecord(file.string(), r, error)) {
        fuzz::expectOneLine(error, "a refused record");
        if (error.rfind(file.string(), 0) != 0) fuzz::broken("a refused record's line does not name the file: " + error);
        return 0;
    }
    // Written back, each frame reads as itself.
    std::string again = "tallgrass-record 1\nseed 1\nframe-time 0.02\nstart scene tiny\n";
    for (const RecordedFrame& f : r.frames)
        again += "f " + std::to_string(f.index) + " " + frameItems(f.input, f.dt, 0.02f) + "\n";
    const auto copy = fuzz::scratchDir() / "again.rec";
    fuzz::writeBytes(copy, reinterpret_cast<const std::uint8_t*>(again.data()), again.size());
    Record back;
    if (!readRecord(copy.string(), back, error)) fuzz::broken("a record written back does not read: " + error);
    if (back.frames.size() != r.frames.size()) fuzz::broken("a record written back lost frames");
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const Input& a = r.frames[i].input;
        const Input& b = back.frames[i].input;
        if (a.pressed != b.pressed || a.look != b.look || a.move != b.move || a.fire != b.fire ||
            a.zoomStep != b.zoomStep || !(a.touches == b.touches) || !(a.actions == b.actions) ||
            r.frames[i].dt != back.frames[i].dt)
            fuzz::broken("frame " + std::to_string(r.frames[i].index) + " reads back otherwise: " +
                         frameItems(a, r.frames[i].dt, 0.02f) + " / " + frameItems(b, back.frames[i].dt, 0.02f));
    }
    // Played: whatever the frames hold, on a scene where paths may or may not name something.
    if (!engine.loadSceneNow("tiny")) fuzz::broken("the fixture scene does not load");
    FrameStep step(engine);
    for (const RecordedFrame& f : r.frames) {
        if (f.index >= kFrameBudget || engine.quitRequested()) break;
        step.run(f.input, std::min(f.dt, 0.1f));
    }
    return 0;
}
