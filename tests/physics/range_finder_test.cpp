// The scope's range finder: the distance along the eye's view to the first solid thing, through
// triggers and the carrier's own body, and no reading out of the scope or into the sky.

#include "PhysicsFixture.h"

#include "platform/kit/Gun.h"
#include "platform/kit/RangeFinder.h"

namespace tg::test {
namespace {

struct RangeFinderTest : PhysicsFixture {
    RangeFinder* finder = nullptr;
    Gun* gun = nullptr;

    /// A hunter standing at the origin, eyes 1.6 m up looking along +Z through the scope.
    void SetUp() override {
        PhysicsFixture::SetUp();
        CharacterMover* hunter = mover("Hunter", Vec3(0));
        SceneObject* eyes = engine.createObject("Eyes", &hunter->object());
        eyes->setLocalPosition(Vec3(0, 1.6f, 0));
        gun = eyes->add<Gun>();
        gun->zoomSteps = {55, 7.45f};
        gun->zooming = true;
        finder = eyes->add<RangeFinder>();
    }
};

TEST_F(RangeFinderTest, ReadsTheFirstSolidThingUnderTheReticle) {
    struct Case {
        const char* what;
        float rockAt;     // z of a 2 m rock's middle in front of the eyes; 0 for none
        bool triggerAt20;
        bool carried;     // something solid the hunter carries, just in front of the eyes
        float maxRange;
        float expected;   // below 0: no reading
    };
    const Case cases[] = {
        {"a rock at 50 m", 50.f, false, false, 2000.f, 49.f},
        {"a trigger before it is looked through", 50.f, true, false, 2000.f, 49.f},
        {"the hunter's own things are looked past", 50.f, false, true, 2000.f, 49.f},
        {"nothing but sky", 0.f, false, false, 2000.f, -1.f},
        {"a rock beyond the reach", 50.f, false, false, 30.f, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneObject*> made;
        if (c.rockAt > 0.f) made.push_back(box("Rock", Vec3(0, 1.6f, c.rockAt), Vec3(2)));
        if (c.triggerAt20) made.push_back(box("Zone", Vec3(0, 1.6f, 20.f), Vec3(4), true));
        if (c.carried) {
            SceneObject* pack = box("Pack", Vec3(0, 1.6f, 1.f), Vec3(0.3f));
            pack->setParent(engine.scene()->findPath("/Hunter"), true);
            made.push_back(pack);
        }
        finder->maxRange = c.maxRange;
        steps(1);
        if (c.expected < 0.f) EXPECT_LT(finder->range, 0.f);
        else EXPECT_NEAR(finder->range, c.expected, 0.05f);
        for (SceneObject* o : made) engine.destroy(o);
        steps(1);
    }
}

TEST_F(RangeFinderTest, HasNoReadingOutOfTheScope) {
    box("Rock", Vec3(0, 1.6f, 30.f), Vec3(2));
    steps(1);
    EXPECT_NEAR(finder->range, 29.f, 0.05f);
    gun->zooming = false;
    steps(1);
    EXPECT_LT(finder->range, 0.f);
}

} // namespace
} // namespace tg::test
