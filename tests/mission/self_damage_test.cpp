// The player's health: hits, the empty bar darkening the screen, the death, the hurt
// overlay, and the roll of a dead player.

#include "MissionScene.h"

#include "mission/PlayerDeath.h"
#include "platform/Vibration.h"
#include "platform/audio/AudioBus.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Image.h"

namespace tg::test {
namespace {


// Borrowed pointers into the running scene. They must be fetched again after another start and not
// used once their object is destroyed.
struct PlayerRig {
    SelfDamage* health;
    PlayerController* controller;
    Image* bar;
};

class MissionSelfDamageScene : public MissionScene {
protected:
    // Waiting for a clear screen is essential: a hit on an empty bar kills when the screen is dark
    // enough, so leftover start-up fade would distort the damage tests. The health bar belongs to
    // the HUD and is the same for each weapon.
    PlayerRig play(int weapon = 1) {
        start(1, weapon);
        dismissBriefing();
        waitForClearScreen();
        const std::string rig = "/Sniper" + std::to_string(weapon);
        return {at<SelfDamage>(rig), at<PlayerController>(rig), at<Image>("/HUD/HealthBar")};
    }
    float hurtAlpha() const {
        for (const auto& d : engine.overlay())
            if (d.texture == "hurt") return d.color.a;
        ADD_FAILURE() << "no hurt overlay drawn";
        // An alpha that no draw can have. It would pass a "less than" check, so the recorded
        // failure above is what makes a missing overlay fail the test.
        return -1.f;
    }
};

TEST_F(MissionSelfDamageScene, QuarterHitsEmptyTheBarThenDarkenThenKillOnceDarkEnough) {
    PlayerRig p = play();
    auto& vibration = engine.service<Vibration>();
    for (int hit = 1; hit <= 4; ++hit) {
        p.health->Damage(0.25f);
        EXPECT_FLOAT_EQ(p.bar->fillAmount(), 1.f - 0.25f * hit);
        frames(1);
    }
    EXPECT_TRUE(fader()->starting) << "the hit that empties the bar does not darken the screen";
    EXPECT_EQ(engine.service<AudioBus>().playCount("player_hit"), 4);

    // The bar is at 0 after four quarters. This fifth hit takes the other path: it starts the
    // darkening, without a hurt sound and without killing yet.
    p.health->Damage(0.25f);  // on an empty bar
    EXPECT_FALSE(fader()->starting);
    EXPECT_FALSE(SelfDamage::gameOver);
    EXPECT_EQ(engine.service<AudioBus>().playCount("player_hit"), 4) << "no hurt sound once empty";

    // Hits below an alpha of 0.7 must not kill, however many arrive. The guard ends the loop after
    // 300 frames if the screen never darkens.
    for (int guard = 0; fader()->alpha() < 0.7f && guard < 300; ++guard) {
        p.health->Damage(0.25f);  // hits keep coming while the screen darkens
        ASSERT_FALSE(SelfDamage::gameOver) << fader()->alpha();
        frames(1);
    }
    EXPECT_EQ(vibration.count(), 0);
    // The same hit is now fatal because the screen has reached 0.7. The death buzzes once, and the
    // panel follows in the next frame.
    p.health->Damage(0.25f);
    EXPECT_TRUE(SelfDamage::gameOver);
    EXPECT_EQ(vibration.count(), 1);
    EXPECT_TRUE(Log::contains("vibrate"));
    frames(1);
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
}

TEST_F(MissionSelfDamageScene, EmptyPlayerWhoIsNotHitAgainStaysAliveInTheDark) {
    PlayerRig p = play();
    p.health->Damage(1.f);
    // Starts the darkening, but death is decided inside a hit and not by the fade. With no further
    // hit the player survives even a black screen.
    p.health->Damage(0.1f);
    frames(600);
    EXPECT_GE(fader()->alpha(), 0.99f);
    EXPECT_FALSE(SelfDamage::gameOver);
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
}

TEST_F(MissionSelfDamageScene, BarNeverGoesBelowEmpty) {
    PlayerRig p = play();
    p.bar->setFillAmount(0.2f);
    p.health->Damage(0.3f);
    // 0.2 - 0.3 would give -0.1, so the fill is cut off at exactly 0.
    EXPECT_EQ(p.bar->fillAmount(), 0.f);
}

TEST_F(MissionSelfDamageScene, HitKicksTheViewAndTheKickWearsOffByATwentiethAFrame) {
    PlayerRig p = play();
    p.health->Damage(0.1f);
    // A hit adds 10 to the offset and each frame keeps 95 percent: 10, 9.5, 9.025, then 19.025
    // with the second hit. After 200 more frames about 0.0007 is left.
    EXPECT_FLOAT_EQ(p.controller->stunOffset, 10.f);
    frames(1);
    EXPECT_FLOAT_EQ(p.controller->stunOffset, 9.5f);
    frames(1);
    EXPECT_FLOAT_EQ(p.controller->stunOffset, 9.025f);
    p.health->Damage(0.1f);
    EXPECT_FLOAT_EQ(p.controller->stunOffset, 19.025f);
    frames(200);
    EXPECT_LT(p.controller->stunOffset, 0.01f);
}

TEST_F(MissionSelfDamageScene, DamageFlagHitsOnceForPointThree) {
    PlayerRig p = play();
    // The flag is a one-shot request: the next frame deals 0.3 and clears it, so the three frames
    // after that take nothing more.
    p.health->damage = true;
    frames(1);
    EXPECT_FLOAT_EQ(p.bar->fillAmount(), 0.7f);
    EXPECT_FALSE(p.health->damage);
    frames(3);
    EXPECT_FLOAT_EQ(p.bar->fillAmount(), 0.7f);
}

TEST_F(MissionSelfDamageScene, HurtOverlayFlashesFullAndLosesAHundredthEachDraw) {
    PlayerRig p = play();
    frames(1);
    EXPECT_LT(hurtAlpha(), 0.01f);
    p.health->Damage(0.1f);
    frames(1);
    // The hit sets full alpha and the draw in the next frame already shows it reduced by a
    // hundredth, so 1 itself is not seen here.
    EXPECT_FLOAT_EQ(hurtAlpha(), 0.99f);
    frames(1);
    EXPECT_FLOAT_EQ(hurtAlpha(), 0.9801f);
    float expected = 0.9801f;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        expected *= 0.99f;
    }
    // After 102 draws alpha is about 0.359. The looser tolerance allows for rounding gathered over
    // the repeated multiplications.
    EXPECT_NEAR(hurtAlpha(), expected, 1e-4f);
    for (const auto& d : engine.overlay())
        if (d.texture == "hurt") {
            EXPECT_EQ(d.rect, Vec4(0, 0, 1, 1)) << "the whole screen";
            EXPECT_EQ(Vec3(d.color), Vec3(1, 1, 1));
        }
}

TEST_F(MissionSelfDamageScene, PlayerWithoutAControllerOnlyFlashes) {
    PlayerRig p = play();
    // p.controller dangles from here on. Without a controller the hit leaves the bar full, though
    // the overlay still flashes.
    engine.destroy(p.controller);
    frames(1);
    p.health->Damage(0.5f);
    EXPECT_EQ(p.bar->fillAmount(), 1.f);
    frames(1);
    EXPECT_FLOAT_EQ(hurtAlpha(), 0.99f);
}

TEST_F(MissionSelfDamageScene, SceneStartClearsAnEarlierDeath) {
    // The flag is static and outlives a scene, so a new start has to clear it or the mission would
    // open with a game over.
    SelfDamage::gameOver = true;
    start(1, 1);
    frames(1);
    EXPECT_FALSE(SelfDamage::gameOver);
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
}

TEST(MissionPlayerDeath, RollsOntoItsSideATwentiethOfTheWayEachFrame) {
    Log::setEcho(false);
    Engine engine{EngineConfig{}};
    engine.newEmptyScene("t");
    SceneObject* body = engine.createObject("Body");
    body->setRotation(eulerDegrees(Vec3(0, 30, 0)));
    body->add<PlayerDeath>();

    const Quat first = body->rotation();
    // The target angles come from the quaternion's own components. For a yaw of 30 degrees y is
    // sin 15, about 0.26, so the body turns toward a yaw near 0 while it rolls to about -90.
    const Quat target0 = eulerDegrees(Vec3(first.x, first.y, first.z - 90.f));
    engine.runFrame(kFrame);
    const Quat expected = glm::slerp(first, target0, 0.05f);
    EXPECT_NEAR(std::fabs(glm::dot(body->rotation(), expected)), 1.f, 1e-6f);

    for (int i = 0; i < 400; ++i) engine.runFrame(kFrame);
    const Quat lying = eulerDegrees(Vec3(0, 0, -90));
    // Twice the arc cosine of the dot is the angle between two rotations. The cap at 1 keeps
    // rounding from pushing acos out of its range and yielding NaN. Components lie between -1 and
    // 1, so such a target is off the lying pose by about a degree per axis, hence the 2-degree
    // limit.
    const float offDegrees = glm::degrees(2.f * std::acos(std::min(1.f, std::fabs(glm::dot(body->rotation(), lying)))));
    EXPECT_LT(offDegrees, 2.f) << "lying on its side, near yaw 0 and pitch 0";
    Log::setEcho(true);
}

} // namespace
} // namespace tg::test
