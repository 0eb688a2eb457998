// The script runner's two looks at the picture: whether an object is drawn this frame, and
// where it stands in the world.

#include "AppScene.h"

#include "app/core/ScriptRunner.h"

#include <algorithm>
#include <sstream>

namespace tg::test {
namespace {

// Runs short scripts against a live scene and compares their exit codes and printed text. The
// runner's frame callback hands the input to the engine and advances it a 60th of a second. The
// codes seen here are 0 for success, 1 for a failed expectation and 2 for a line that cannot be
// carried out.
class ScriptLooks : public AppScene {
protected:
    std::ostringstream out;
    // Must stay declared after out, because members are built in order and the runner is given
    // that stream.
    ScriptRunner runner{engine, 60.f, {[this](const Input& in) { engine.input().take(in); engine.runFrame(1.f / 60.f); }, {}}, out};
    int run(const std::string& text) {
        // Emptied first, so out holds the last script's words alone.
        out.str("");
        return runner.runText(text, "looks.txt");
    }
};

TEST_F(ScriptLooks, PrintDrawnAnswersWhatTheRendererWouldDraw) {
    SceneObject* hud = canvas("Hud");
    Button* pause = button(hud, "Pause", {0, 0}, {70, 70});
    ASSERT_EQ(run("print-drawn /Hud/Pause == true\nprint-drawn /Hud == true\n"), 0) << out.str();
    EXPECT_EQ(out.str(), "/Hud/Pause drawn = true\n/Hud drawn = true\n");
    pause->object().setActive(false);
    EXPECT_EQ(run("print-drawn /Hud/Pause == false\n"), 0) << out.str();
    pause->object().setActive(true);
    // The button stays active itself; its canvas alone takes it off the picture.
    hud->get<Canvas>()->setEnabled(false);
    EXPECT_EQ(run("print-drawn /Hud/Pause == false\n"), 0) << out.str();
    EXPECT_EQ(run("print-drawn /Hud/Pause == true\n"), 1) << "a wrong expectation fails the script";
    EXPECT_NE(out.str().find("expected true, got false"), std::string::npos) << out.str();
}

TEST_F(ScriptLooks, PrintPositionIsInTheWorldInTheFormOfVectorFields) {
    SceneObject* jeep = engine.createObject("Jeep");
    jeep->setPosition(Vec3(10, 2, -4));
    engine.createObject("Seat", jeep)->setLocalPosition(Vec3(0.5f, 1, 0));
    // The unturned jeep's position plus the seat's offset: 10 + 0.5, 2 + 1, -4 + 0.
    ASSERT_EQ(run("print-position /Jeep/Seat == (10.5, 3, -4)\n"), 0) << out.str();
    EXPECT_EQ(out.str(), "/Jeep/Seat position = (10.5, 3, -4)\n");
}

TEST_F(ScriptLooks, BadLooksStopTheScriptWithOneLine) {
    for (const char* line : {"print-drawn\n", "print-position\n", "print-drawn /Nowhere\n", "print-position /Nowhere\n"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), 2);
        const std::string said = out.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

} // namespace
} // namespace tg::test
