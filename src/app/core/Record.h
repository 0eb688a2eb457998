#pragma once
// A record of a run: what it started from and every frame's input, so that playing it back
// through the frame step reaches the same state, frame for frame. A bug a player meets
// becomes a file that shows it again.
//
// The file is text, one line each, written as the run goes (a run that stops short leaves a
// record of everything up to there):
//
//   tallgrass-record 1                  what it is, and the version of the format
//   game 0.1.0                          the game that wrote it (for the reader's information)
//   seed 1                              the random numbers' seed
//   frame-time 0.0166666675             the frame time of frames that give none of their own
//   start mission 7 2                   mission 7 with weapon 2 (0: the stored one), or
//   start scene "splash"                the scene the run began in
//   setting "Coins" 1500                every stored setting at the start: a whole number,
//   setting "Name" "Ann"                or a string in double quotes
//   f 12 dt 0.0168 look 0.5 -0.25 fire  frame 12's input (frames without a line had none)
//   check 60 9e648274c5c61aac           the state hash (platform/StateHash.h) after frame 60
//   end 1236 1d4d7f43a62d49d2           the frames the run had, and the hash after the last
//
// A frame's items: `dt S`, `key NAME`, `look X Y`, `move X Y`, `fire`, `zoom +1|-1`,
// `touch ID b|m|e X Y`, `press PATH`, `slide PATH V`, `aim PATH`, `zoomto N`, `closead`.
// Frames count from 0, the first frame after the start. Names and paths are written bare,
// or in double quotes when they hold spaces or quotes; numbers so that they read back to
// the same float.

#include "platform/Input.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tg {

class Engine;
class FrameStep;

inline constexpr int kRecordVersion = 1;

struct RecordStart {
    enum class Kind { Scene, Mission } kind = Kind::Scene;
    std::string scene;  // Scene
    int mission = 0;    // Mission
    int weapon = 0;     // Mission: 0 keeps the stored weapon
};

struct RecordSetting {
    std::string key;
    bool isString = false;
    int number = 0;
    std::string text;
};

struct RecordedFrame {
    long index = 0;
    float dt = 0.f;
    Input input;
};

struct Record {
    std::string game;
    std::uint64_t seed = 1;
    float frameTime = 1.f / 60.f;
    RecordStart start;
    std::vector<RecordSetting> settings;
    std::vector<RecordedFrame> frames;  // frames with input or a frame time of their own, in order
    std::map<long, std::uint64_t> checks;
    bool ended = false;  // false: the run stopped before it could write its end line
    long frameCount = 0;  // with an end: the frames of the run; without: the last frame written, plus one
    std::uint64_t endHash = 0;
};

/// Reads a record. False with one line in `error` ("FILE: ..." or "FILE:LINE: ...") for a
/// file that cannot be read, is no record, is of another version or is damaged. A last line
/// cut off in the middle (the run stopped while writing it) is left out, not an error.
bool readRecord(const std::string& path, Record& out, std::string& error);

/// One frame's items as a record line writes them, after "f N" (empty for no input).
std::string frameItems(const Input& input, float dt, float frameTime);

/// Writes a record as the run goes: attached to the frame step, it writes each frame's input
/// and, every kCheckEvery frames, the state hash; finish() writes the end line.
class Recorder {
public:
    static constexpr long kCheckEvery = 60;

    /// Opens `path` for writing and writes the header (the engine's settings as they are now).
    /// False with one line in `error` when the file cannot be written.
    bool open(const std::string& path, const Engine& engine, std::uint64_t seed, float frameTime,
              const RecordStart& start, std::string& error);
    /// From now on every frame of `step` is written.
    void attach(FrameStep& step);
    /// The end line, with the state after the last frame.
    void finish(const Engine& engine);
    bool isOpen() const { return out_.is_open(); }

private:
    void line(const std::string& text);
    std::ofstream out_;
    std::string path_;
    float frameTime_ = 1.f / 60.f;
    long frames_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace tg
