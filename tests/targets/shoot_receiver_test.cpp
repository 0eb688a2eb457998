// The small pieces around a hit: the hit sound's object, the infrared heart marker and the
// protected deer's contact note.

#include "ShootRange.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SurfaceSound.h"
#include "platform/render/Model.h"
#include "targets/AnimalPrey.h"
#include "targets/Brenn_SoundOnHit.h"
#include "targets/DeerHeart.h"

namespace tg::test {
namespace {

TEST_F(ShootRange, ShootHitSoundPlaysOneOfTheReceiversSoundsOnceAtThePointForThreeSeconds) {
    auto* r = engine.createObject("Stag")->add<CountingReceiver>();
    r->Sounds = {"thud", "crack"};
    r->AddAudio(Vec3(4, 1, 9));
    SceneObject* holder = findNamed("SoundHit");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->position(), Vec3(4, 1, 9));
    ASSERT_NE(holder->get<AudioSource>(), nullptr) << "the sound component brings its source";
    // The sound may not be in the history until frames have run, so the test runs three before
    // reading it. They count toward the holder's three seconds.
    frames(3);
    const auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0] == "thud" || played[0] == "crack") << played[0];
    EXPECT_FLOAT_EQ(engine.service<AudioBus>().history[0].volume, 1.f);
    // The reference turns false once the holder is destroyed, where the raw pointer would dangle.
    // The holder must outlast 2.9 more seconds and be gone after another 0.2, which puts its end
    // around three.
    Ref<SceneObject> h(holder);
    gameSeconds(2.9);
    EXPECT_TRUE(h);
    gameSeconds(0.2);
    EXPECT_FALSE(h);
}

TEST_F(ShootRange, ShootAtAPlainColliderSoundsLikeWhatItIsMadeOfAtThePointHit) {
    const struct {
        const char* material;  // nullptr: no surface given
        const char* clip;
    } cases[] = {{"wood", "impact_wood"}, {"rock", "impact_rock"}, {nullptr, "impact_earth"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.clip);
        // The wall is centred at z 8 and 1 deep, so the shot along z meets its near face at 8 -
        // 0.5 = 7.5, the position checked below.
        SceneObject* wall = box("Wall", Vec3(0, 1, 8), Vec3(4, 4, 1));
        if (k.material) wall->add<SurfaceSound>()->material = k.material;
        engine.service<AudioBus>().history.clear();
        shoot(Vec3(0, 1, 0));
        startFrame();
        const auto& heard = engine.service<AudioBus>().history;
        // The search goes by clip, so other sounds in the history do not matter.
        const auto it = std::find_if(heard.begin(), heard.end(), [&](const AudioEvent& e) { return e.clip == k.clip; });
        ASSERT_NE(it, heard.end());
        EXPECT_NEAR(it->position.z, 7.5f, 1e-3f);
        // The next case builds its own wall in the same place, so this one must be gone or it
        // could take the shot.
        engine.destroy(wall);
        gameSeconds(3.5);
    }
}

TEST_F(ShootRange, ShootHitSoundFollowsTheTimeScaleAndIsSilentWithoutSounds) {
    auto* r = engine.createObject("Stag")->add<CountingReceiver>();
    r->Sounds = {"thud"};
    r->AddAudio(Vec3(0, 0, 0));
    auto* quiet = engine.createObject("Quiet")->add<CountingReceiver>();
    // This receiver has an empty Sounds list. The final check expects "thud" alone, so the call
    // must add no sound.
    quiet->AddAudio(Vec3(1, 0, 0));
    engine.time().timeScale = 0.25f;
    frames(1);
    auto* source = findNamed("SoundHit")->get<AudioSource>();
    EXPECT_FLOAT_EQ(source->pitch, 0.25f) << "slows down with the slow motion";
    engine.time().timeScale = 1.f;
    frames(1);
    EXPECT_FLOAT_EQ(source->pitch, 1.f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"thud"});
}

/// Reads a source's pitch in the physics step, between the start and the frame steps.
class PitchWatch : public Component {
public:
    Ref<AudioSource> watched;
    // No pitch is negative here, so the check fails if no step ever read the source.
    float seen = -1.f;
    void onPhysicsStep() override {
        // Steps that run before the source is set leave the value alone.
        if (AudioSource* a = watched.get()) seen = a->pitch;
    }
};

TEST_F(ShootRange, ShootHitSoundStartsNoLowerThanHalfPitch) {
    auto* watch = engine.createObject("Watch")->add<PitchWatch>();
    frames(1);
    auto* r = engine.createObject("Stag")->add<CountingReceiver>();
    r->Sounds = {"thud"};
    r->AddAudio(Vec3(0, 0, 0));
    watch->watched = Ref<AudioSource>(findNamed("SoundHit")->get<AudioSource>());
    engine.time().timeScale = 0.1f;
    // 0.2 s at a scale of 0.1 is 0.02 s of game time. The start raises 0.1 to 0.5, the physics
    // step reads that, then the frame step writes 0.1.
    engine.runFrame(0.2f);  // one physics step of scaled time
    EXPECT_FLOAT_EQ(watch->seen, 0.5f);
    EXPECT_FLOAT_EQ(watch->watched->pitch, 0.1f) << "the frame step has no lower limit";
}

TEST_F(ShootRange, ShootDeerHeartShowsItsMeshExactlyWhileEnabled) {
    SceneObject* heart = engine.createObject("Heart");
    auto* mesh = heart->add<Model>();
    auto* marker = heart->add<DeerHeart>();
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(Log::contains("enable"));
    marker->setEnabled(false);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_EQ(Log::lines().back(), "disable");
    marker->setEnabled(true);
    EXPECT_TRUE(mesh->enabled());
    // Compares the last line because the "enable" logged when the marker was added is still there
    // and would satisfy a plain search.
    EXPECT_EQ(Log::lines().back(), "enable");
}

TEST_F(ShootRange, ShootAnimalPreyNotesABulletBodyThatTouchesIt) {
    SceneObject* doe = box("Doe", Vec3(0, 1, 0), Vec3(2, 2, 2));
    doe->add<AnimalPrey>();
    SceneObject* stone = box("Stone", Vec3(5, 1.5f, 0), Vec3(0.3f, 0.3f, 0.3f));
    stone->add<RigidBody>()->useGravity = false;
    SceneObject* slug = box("Brenn_Bullet", Vec3(-5, 1.5f, 0), Vec3(0.3f, 0.3f, 0.3f));
    slug->add<RigidBody>()->useGravity = false;
    // The gap to the doe is 5 - 1 - 0.15 = 3.85, covered in 0.385 s at this speed, so 30 steps
    // must last longer than that. The slug rests meanwhile and differs from the stone in name and
    // side, not in size, height or speed.
    stone->get<RigidBody>()->setVelocity(Vec3(-10, 0, 0));
    steps(30);
    EXPECT_FALSE(Log::contains("prey")) << "a stone is no bullet";
    slug->get<RigidBody>()->setVelocity(Vec3(10, 0, 0));
    steps(30);
    EXPECT_TRUE(Log::contains("prey"));
}

} // namespace
} // namespace tg::test
