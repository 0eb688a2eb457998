// The record of a run: what it writes reads back as the same input, and a file that is not a
// whole record of this game is refused with one line naming it.

#include "app/core/Record.h"

#include "app/core/FrameStep.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tg {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty directory of its own and real files in it, because the reader takes a
// path and names that path in its errors.
class RecordTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side from deleting each other's files.
    fs::path dir = fs::temp_directory_path() / ("tallgrass-record-test-" + std::to_string(::getpid()));
    void SetUp() override {
        // A run that died before TearDown may have left files under a process id that is now in
        // use again, so the directory is emptied first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::setEcho(false);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Log::setEcho(true);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Binary mode keeps newlines and zero bytes as given, and writing
    // the same name again replaces the old content.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // A complete, valid head that ends in a newline, so tests can append lines directly. Some
    // cases cut it at the first "seed" or "start", so neither word may appear earlier in it.
    static std::string header() {
        return "tallgrass-record 1\ngame 0.1.0\nseed 7\nframe-time 0.016666668\nstart mission 3 2\n"
               "setting \"Coins\" 1500\nsetting \"Name\" \"A \\\"quoted\\\" name\"\n";
    }
};

// Fills the input with values that are hard to write as text: a key with a space, a third that has
// no exact decimal form, negative numbers, and a path with quotes inside it.
Input everyKindOfInput() {
    Input in;
    in.pressed = {"escape", "i", "weird key"};
    in.look = Vec2(0.1f, -1.f / 3.f);
    in.move = Vec2(1.f, -0.5f);
    in.fire = true;
    in.zoomStep = -1;
    // The last touch sits below the smallest normal float: it must read back, not look damaged.
    in.touches = {{0, Vec2(640.25f, 1e-7f), Touch::Phase::Began}, {3, Vec2(1, 2), Touch::Phase::Ended},
                  {4, Vec2(1e-40f, -3e-39f), Touch::Phase::Moved}};
    in.press("/Canvas/Weapons[1]/Select");
    in.slide("/HUD/Zoom Slider", 2.5f);
    in.aim("/Level/Mission1/Deer \"One\"/Zones/HeartZone");
    in.zoomTo(3);
    in.actions.push_back({InputAction::Kind::CloseAd, {}, 0.f});
    return in;
}

// Floats are compared with EXPECT_EQ on purpose: a replay needs the same bits, not a value close
// by.
void expectSame(const Input& a, const Input& b) {
    EXPECT_EQ(a.pressed, b.pressed);
    EXPECT_EQ(a.look, b.look);
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.fire, b.fire);
    EXPECT_EQ(a.zoomStep, b.zoomStep);
    EXPECT_EQ(a.touches, b.touches);
    EXPECT_EQ(a.actions, b.actions);
}

TEST_F(RecordTest, WhatIsWrittenReadsBackToTheSameInputToTheLastBit) {
    const Input in = everyKindOfInput();
    // Differs from the usual 1/60, so the frame has to carry its own time step.
    const float dt = 0.0171234567f;
    const std::string text = header() + "f 0 " + frameItems(in, dt, 1.f / 60.f) + "\nf 9 fire\ncheck 59 00000000000000ff\n" +
                             "end 60 0123456789abcdef\n";
    Record r;
    std::string error;
    ASSERT_TRUE(readRecord(write("good.rec", text), r, error)) << error << "\n" << text;
    EXPECT_EQ(r.seed, 7u);
    EXPECT_EQ(r.start.kind, RecordStart::Kind::Mission);
    EXPECT_EQ(r.start.mission, 3);
    EXPECT_EQ(r.start.weapon, 2);
    ASSERT_EQ(r.settings.size(), 2u);
    EXPECT_EQ(r.settings[0].number, 1500);
    EXPECT_EQ(r.settings[1].text, "A \"quoted\" name");
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].dt, dt);
    expectSame(r.frames[0].input, in);
    EXPECT_EQ(r.frames[1].index, 9);
    // The line "f 9 fire" gives no time step, so the frame takes the header's frame-time.
    EXPECT_FLOAT_EQ(r.frames[1].dt, 1.f / 60.f);
    EXPECT_EQ(r.checks.at(59), 0xffu);
    EXPECT_TRUE(r.ended);
    // The count comes from the end line; the last frame listed is only number 9.
    EXPECT_EQ(r.frameCount, 60);
    EXPECT_EQ(r.endHash, 0x0123456789abcdefu);
    EXPECT_EQ(frameItems(Input{}, 1.f / 60.f, 1.f / 60.f), "") << "a frame with nothing in it is left out";
}

TEST_F(RecordTest, ARunCutShortStillPlaysUpToWhereItStopped) {
    // The run stopped while it wrote its last line: that line is left out, the rest stands.
    Record r;
    std::string error;
    ASSERT_TRUE(readRecord(write("cut.rec", header() + "f 3 fire\ncheck 59 00000000000000ff\nf 61 look 1 2\nf 62 lo"), r,
                           error))
        << error;
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.frames.size(), 2u);
    // With no end line the count follows from the last whole frame: 61 + 1 = 62.
    EXPECT_EQ(r.frameCount, 62);
}

TEST_F(RecordTest, AFileThatIsNoWholeRecordIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        // A std::string and not a C string, since the binary case holds a zero byte in the middle
        // of its 8 bytes.
        std::string text;
        const char* says;
    };
    const std::string h = header();
    // Each text is broken in one place, so the expected message can only come from that fault.
    const Case cases[] = {
        {"empty", "", "not a Tallgrass record"},
        {"foreign", "{\"objects\": []}\n", "not a Tallgrass record"},
        {"binary", std::string("\x7f" "ELF\0\1\2\3", 8), "not a Tallgrass record"},
        {"newer", "tallgrass-record 2\nseed 1\n", "a record of version 2; this game plays version 1"},
        {"no start", "tallgrass-record 1\nseed 1\nframe-time 0.02\nf 0 fire\n", "a frame before the seed"},
        {"nothing", "tallgrass-record 1\n", "no seed, frame time or start"},
        {"unknown line", h + "teleport 1 2 3\n", "unknown line: teleport"},
        {"unknown input", h + "f 0 jump\n", "unknown input jump"},
        {"frames go back", h + "f 5 fire\nf 5 fire\n", "frames go up from 0"},
        {"negative frame", h + "f -1 fire\n", "frames go up from 0"},
        {"bad number", h + "f 0 look 1 x\n", "not a number: x"},
        {"infinite look", h + "f 0 look inf 0\n", "not a number: inf"},
        {"short look", h + "f 0 look 1\n", "look wants 2 values"},
        {"huge dt", h + "f 0 dt 1e30\n", "dt out of range"},
        {"zoom by two", h + "f 0 zoom 2\n", "zoom steps by +1 or -1"},
        {"bad touch", h + "f 0 touch 1 x 0 0\n", "touch wants"},
        {"bad hash", h + "check 5 12345\n", "a hash of 16 hexadecimal digits"},
        {"after end", h + "end 10 0123456789abcdef\nf 11 fire\n", "nothing may follow the end line"},
        {"frame past end", h + "f 20 fire\nend 10 0123456789abcdef\n", "a frame after the end"},
        {"bad mission", h.substr(0, h.find("start")) + "start mission 99 1\n", "start is"},
        {"bad setting", h + "setting \"Coins\" 99999999999\n", "a setting is a whole number"},
        {"late setting", h + "f 0 fire\nsetting \"Coins\" 5\n", "unknown line: setting"},
        {"bad seed", h.substr(0, h.find("seed")) + "seed -4\n", "seed is a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("bad.rec", c.text);
        Record r;
        std::string error;
        EXPECT_FALSE(readRecord(path, r, error));
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    Record r;
    std::string error;
    EXPECT_FALSE(readRecord((dir / "missing.rec").string(), r, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(RecordTest, TheRecorderWritesTheSettingsTheStartEveryFrameAndChecks) {
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 4}};
    // Settings are stored before the recorder opens, since the reader refuses a setting line that
    // follows a frame.
    engine.settings().setInt("Coins", 250);
    engine.settings().setString("Tag", "x y");
    FrameStep step(engine);
    Recorder rec;
    std::string error;
    const std::string path = (dir / "run.rec").string();
    ASSERT_TRUE(rec.open(path, engine, 4, 0.02f, {RecordStart::Kind::Scene, "smoke", 0, 0}, error)) << error;
    rec.attach(step);
    ASSERT_TRUE(engine.loadSceneNow("smoke"));
    for (int i = 0; i < 130; ++i) {
        Input in;
        if (i == 7) in.pressed.insert("escape");
        // Only two of the 130 frames differ from the default: number 7 by a key, number 100 by its
        // time step alone.
        step.run(in, i == 100 ? 0.05f : 0.02f);
    }
    // The end line has to be written before the file is read back, otherwise ended would be false.
    rec.finish(engine);
    Record r;
    ASSERT_TRUE(readRecord(path, r, error)) << error;
    EXPECT_EQ(r.seed, 4u);
    EXPECT_EQ(r.start.scene, "smoke");
    ASSERT_EQ(r.settings.size(), 2u);
    EXPECT_EQ(r.settings[1].text, "x y");
    ASSERT_EQ(r.frames.size(), 2u) << "frames with nothing in them are left out";
    EXPECT_EQ(r.frames[0].index, 7);
    EXPECT_EQ(r.frames[1].index, 100);
    EXPECT_FLOAT_EQ(r.frames[1].dt, 0.05f);
    EXPECT_EQ(r.checks.size(), 2u);
    // Checks fall on every sixtieth frame counted from 0, so 130 frames hold 59 and 119; the next
    // would be 179.
    EXPECT_TRUE(r.checks.count(59) && r.checks.count(119));
    EXPECT_EQ(r.frameCount, 130);
    EXPECT_TRUE(r.ended);

    // The parent folders do not exist, so opening has to fail with a message.
    Recorder nowhere;
    EXPECT_FALSE(nowhere.open((dir / "no" / "such" / "folder.rec").string(), engine, 1, 0.02f, {}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

} // namespace
} // namespace tg
