// The mission briefing: typing on game time, the button once the text is complete, the
// dismissal that starts the hunt; and the independent prefix typer.

#include "MissionScene.h"

#include "mission/Letters.h"
#include "mission/TypeWriterEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/Text.h"

namespace tg::test {
namespace {

using MissionBriefing = MissionScene;

// Must match the text the scene types for mission 1 letter by letter, since the tests compare it
// whole and derive frame counts from its length.
const std::string kMissionOne = "Hunt down two deers within time to complete the level.";

// The first letter is there when the scene has loaded. The other 53 take four frames each, one
// frame step plus three frames for the 0.05 s pause, so the text is complete after 212 frames. At
// frame 8, for example, three letters stand.
TEST_F(MissionBriefing, FiftyFourLettersTypeOneFramePlusAPauseEachAndTheButtonFollows) {
    ASSERT_EQ(kMissionOne.size(), 54u);
    start(1, 1);
    Text* text = at<Text>("/Briefing/Instructions/BriefingText");
    EXPECT_EQ(text->text, "H") << "typing starts during the mission set-up";

    // One frame and then 0.05 s of game time per letter: four frames at 60 a second.
    int frame = 0;
    // The limit ends the loop if typing stalls; the exact count is checked after it.
    while (text->text.size() < kMissionOne.size() && frame < 1000) {
        frames(1);
        ++frame;
        if (frame % 4 == 0) {
            EXPECT_EQ(text->text.size(), static_cast<std::size_t>(frame / 4 + 1)) << frame;
        }
        // Also holds in the frame that types the last letter, because the button comes one frame
        // step later.
        EXPECT_FALSE(shown("/Briefing/Instructions/PlayButton")) << frame;
    }
    EXPECT_EQ(frame, 53 * 4);
    EXPECT_EQ(text->text, kMissionOne);
    frames(1);  // the first frame step that sees the whole text
    EXPECT_TRUE(shown("/Briefing/Instructions/PlayButton"));
    frames(100);
    EXPECT_EQ(text->text, kMissionOne);
}

// Without its last blank the text looks complete on screen, but the button has to wait for the
// whole string, blank included.
TEST_F(MissionBriefing, TrailingBlankIsTypedBeforeTheButtonShows) {
    const std::string briefing = "Hunt down three Lions within given time. ";
    start(4, 1);
    Text* text = at<Text>("/Briefing/Instructions/BriefingText");
    while (text->text.size() < briefing.size() - 1) frames(1);
    EXPECT_EQ(text->text + " ", briefing);
    // One frame short of the four a letter takes, so the blank cannot have been typed yet.
    frames(3);
    EXPECT_FALSE(shown("/Briefing/Instructions/PlayButton")) << "still waiting for the last blank";
    while (text->text != briefing) frames(1);
    EXPECT_FALSE(shown("/Briefing/Instructions/PlayButton"));
    frames(1);
    EXPECT_TRUE(shown("/Briefing/Instructions/PlayButton"));
}

TEST_F(MissionBriefing, TypingStandsStillWhileTimeStandsStill) {
    start(1, 1);
    frames(20);
    const std::string sofar = at<Text>("/Briefing/Instructions/BriefingText")->text;
    engine.time().timeScale = 0.f;
    // Five seconds of frames, time for 75 letters if typing ran on real time.
    frames(300);
    EXPECT_EQ(at<Text>("/Briefing/Instructions/BriefingText")->text, sofar);
}

TEST_F(MissionBriefing, GunStaysOffUntilTheBriefingIsDismissed) {
    // Weapon 2 is stored, so the gun to watch is the one at /Sniper2.
    start(1, 2);
    frames(1);
    Gun* gun = at<Gun>("/Sniper2");
    EXPECT_FALSE(gun->enabled());
    EXPECT_FALSE(TextTyper::chkTrue);
    dismissBriefing();
    EXPECT_TRUE(gun->enabled());
}

// Records what the dismissal had done by the time its objects changed.
class DismissalWitness : public Component {
public:
    // A copy of the state at the moment a watched object is switched on or off. Comparing the
    // copies gives the order of steps that all happen within one call and would look simultaneous
    // afterwards.
    struct Seen {
        std::string what;
        bool chkTrue, levelsActivated, gunEnabled, controlsOn, timerShown, raycasterOn, briefingShown;
    };
    // Shared by all witnesses, so their entries form one sequence; being static, it has to be
    // cleared before use.
    static std::vector<Seen>& seen() {
        static std::vector<Seen> s;
        return s;
    }
    // Off while the witnesses are being attached, because their labels are only set after the
    // component has been added.
    static inline bool recording = false;
    std::string label;
    void onEnable() override { note(label + " shown"); }
    void onDisable() override { note(label + " hidden"); }

private:
    // Runs inside the enable or disable callback, in the middle of the dismissal. It needs the
    // mission scene loaded, since the paths are used without a null check.
    void note(const std::string& what) {
        if (!recording) return;
        Engine& e = engine();
        Scene& s = *e.scene();
        seen().push_back({what, TextTyper::chkTrue, LevelManager::levelsActivated,
                          s.findPath("/Sniper1")->get<Gun>()->enabled(), s.findPath("/Controls")->get<Canvas>()->enabled(),
                          s.findPath("/HUD/TimerDisplay")->activeSelf(),
                          s.findPath("/CountCanvas")->get<Raycaster>()->enabled(),
                          s.findPath("/Briefing/Instructions")->activeSelf()});
    }
};

// Only three objects carry a witness: the ones that change first, in the middle and last. The
// steps between them are placed by the flags each witness copies.
TEST_F(MissionBriefing, DismissalStepsComeInOrder) {
    start(1, 1);
    frames(1);
    DismissalWitness::seen().clear();
    obj("/CountCanvas/DeerImg")->add<DismissalWitness>()->label = "count";
    obj("/HUD/TimerDisplay")->add<DismissalWitness>()->label = "timer";
    obj("/Briefing/Instructions")->add<DismissalWitness>()->label = "briefing";
    DismissalWitness::seen().clear();
    DismissalWitness::recording = true;
    dismissBriefing();
    DismissalWitness::recording = false;
    const auto& seen = DismissalWitness::seen();
    // Exactly one change per object; a second toggle during the wait for the button or the
    // dismissal would shift the indices below.
    ASSERT_EQ(seen.size(), 3u);
    // 1. the count display, before everything else
    EXPECT_EQ(seen[0].what, "count shown");
    EXPECT_FALSE(seen[0].controlsOn);
    EXPECT_FALSE(seen[0].gunEnabled);
    EXPECT_FALSE(seen[0].chkTrue);
    // 2-5. controls, gun, chkTrue, then the countdown display
    EXPECT_EQ(seen[1].what, "timer shown");
    EXPECT_TRUE(seen[1].controlsOn);
    EXPECT_TRUE(seen[1].gunEnabled);
    EXPECT_TRUE(seen[1].chkTrue);
    // The hunt must not be flagged as running when the countdown display comes up, which separates
    // step 5 from step 6.
    EXPECT_FALSE(seen[1].levelsActivated);
    // 6-8. the hunt flag, the raycaster off, and the panel hidden last
    EXPECT_EQ(seen[2].what, "briefing hidden");
    EXPECT_TRUE(seen[2].levelsActivated);
    EXPECT_FALSE(seen[2].raycasterOn);
}

TEST_F(MissionBriefing, PlayButtonStartsTheHuntAndTheCountdown) {
    start(2, 1);
    for (int i = 0; i < 1000 && !shown("/Briefing/Instructions/PlayButton"); ++i) frames(1);
    // Goes through the button's own binding, where dismissBriefing calls the typer directly.
    ASSERT_TRUE(at<Button>("/Briefing/Instructions/PlayButton")->press());
    EXPECT_FALSE(shown("/Briefing/Instructions"));
    EXPECT_TRUE(shown("/HUD/TimerDisplay"));
    EXPECT_TRUE(TextTyper::chkTrue);
    EXPECT_TRUE(LevelManager::levelsActivated);
    EXPECT_TRUE(at<Canvas>("/HintCanvas")->enabled()) << "Play of mission 2 brings the canvas back";
    // The mission's object and the countdown text need a frame step after the flags are set.
    frames(1);
    EXPECT_TRUE(shown("/Level/Mission2"));
    EXPECT_EQ(at<Text>("/HUD/TimerDisplay")->text, "01:29");
}

// Both flags are static and survive a scene load. The first is already down when the load returns,
// the second is checked after one frame.
TEST_F(MissionBriefing, SceneStartClearsTheDismissal) {
    start(1, 1);
    dismissBriefing();
    ASSERT_TRUE(TextTyper::chkTrue);
    start(1, 1);
    EXPECT_FALSE(LevelManager::levelsActivated);
    frames(1);
    EXPECT_FALSE(TextTyper::chkTrue);
}

// Two typings run at once and their letters may interleave, so only the length is compared: 54 + 2
// = 56.
TEST_F(MissionBriefing, SecondMessengerAppendsToTheSameField) {
    start(1, 1);
    frames(1);
    typer()->Messenger("ab");
    frames(300);
    EXPECT_EQ(at<Text>("/Briefing/Instructions/BriefingText")->text.size(), kMissionOne.size() + 2);
}

struct TypeWriterScene : ::testing::Test {
    Engine engine{EngineConfig{}};
    SceneObject* typist = nullptr;
    TypeWriterEffect* effect = nullptr;
    tg::Text* field = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        engine.newEmptyScene("t");
        field = engine.createObject("Field")->add<tg::Text>();
        typist = engine.createObject("Typist");
        sound = typist->add<AudioSource>();
        // Starts silent, so the enabled sound seen later can only come from ShowText.
        sound->setEnabled(false);
        effect = typist->add<TypeWriterEffect>();
    }
    void TearDown() override { Log::setEcho(true); }
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60.f)); i < n; ++i) engine.runFrame(kFrame);
    }
};

using MissionTypeWriter = TypeWriterScene;

TEST_F(MissionTypeWriter, GrowsPrefixesADelayApartAndSilencesTheSoundAfterTheLast) {
    EXPECT_EQ(TypeWriterEffect::Instance.get(), effect);
    field->text = "old";
    effect->ShowText("abc", field);
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(sound->enabled());
    const char* expected[] = {"a", "ab", "abc"};
    seconds(0.05f);
    EXPECT_EQ(field->text, "");
    for (const char* e : expected) {
        seconds(0.1f);
        EXPECT_EQ(field->text, e);
        EXPECT_TRUE(sound->enabled());
    }
    seconds(0.1f);
    EXPECT_FALSE(sound->enabled()) << "switched off one delay after the whole text";
    EXPECT_EQ(field->text, "abc");
}

TEST_F(MissionTypeWriter, SecondShowTextStopsTheFirst) {
    effect->ShowText("abcdef", field);
    // Two delays have passed and the third is half over, so the first typing is stopped with a
    // letter pending.
    seconds(0.25f);
    ASSERT_EQ(field->text, "ab");
    tg::Text* other = engine.createObject("Other")->add<tg::Text>();
    effect->ShowText("xy", other);
    EXPECT_EQ(other->text, "");
    // Long enough for all of "abcdef", so a first typing that went on would show in its field.
    seconds(1.f);
    EXPECT_EQ(other->text, "xy");
    EXPECT_EQ(field->text, "ab") << "the first typing stopped where it was";
    EXPECT_EQ(effect->fullText, "xy");
}

TEST_F(MissionTypeWriter, SceneBindingTypesIntoTheAssignedField) {
    // A call by name passes only the string, so the target field has to be assigned beforehand.
    effect->Text = Ref<tg::Text>(field);
    ASSERT_TRUE(effect->call("ShowText", Value("hey")));
    seconds(0.5f);
    EXPECT_EQ(field->text, "hey");
}

// The inputs are UTF-8 sequences of two, three and four bytes, each counted as one letter: "a", a
// two-byte letter and "z" make three. Stray continuation bytes count one each, so broken input
// still moves forward byte by byte.
TEST(MissionLetters, MultiByteLettersAreTypedWhole) {
    EXPECT_EQ(splitCharacters("a\xC3\xA9z").size(), 3u);
    EXPECT_EQ(splitCharacters("\xE2\x80\x94!").size(), 2u);
    EXPECT_EQ(splitCharacters("\xF0\x9F\xA6\x8C").size(), 1u);
    EXPECT_EQ(splitCharacters("\xC3").size(), 1u) << "a cut-off letter is still one";
    EXPECT_EQ(splitCharacters("\x80\x80").size(), 2u);
    EXPECT_TRUE(splitCharacters("").empty());
}

} // namespace
} // namespace tg::test
