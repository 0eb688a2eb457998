// The animals' feet as heard against their feet as drawn: a shipped animal walking or running on
// its stride clip is heard to step when a drawn foot comes down (the leg furthest forward, at the
// end of its swing), at the clip's pace rather than one of its own.

#include "app/render/AnimalModel.h"
#include "app/render/SceneView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Footsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tg {
namespace {

constexpr float kFrame = 1.f / 60.f;
const char* const kLegs[] = {"leg.front.left", "leg.front.right", "leg.back.left", "leg.back.right"};

/// A shipped animal alone in an empty scene with only its clips, its sound source and its feet
/// at work, moved along by hand.
class Walker {
public:
    explicit Walker(const std::string& templ) {
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>(EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1});
        engine_->newEmptyScene("feet");
        auto proto = engine_->loadTemplate(templ);
        EXPECT_NE(proto, nullptr) << templ;
        if (!proto) return;
        animal_ = engine_->instantiate(*proto, Vec3(0), Quat(1, 0, 0, 0));
        for (const auto& c : animal_->components())
            if (!dynamic_cast<ClipAnimation*>(c.get()) && !dynamic_cast<AudioSource*>(c.get()) &&
                !dynamic_cast<Footsteps*>(c.get()))
                c->setEnabled(false);
        engine_->runFrame(kFrame);
    }
    ~Walker() { Log::setEcho(true); }
    bool ready() const { return animal_ != nullptr; }
    ClipAnimation& clips() { return *animal_->get<ClipAnimation>(); }

    /// Moves it forward at `speed` for `seconds`; per frame, the drawn feet's forward reach
    /// (model space, one value per leg) and whether a step was heard.
    struct Frame {
        std::vector<float> reach;
        bool step = false;
    };
    std::vector<Frame> walk(float speed, float seconds) {
        std::vector<Frame> out;
        const AnimalModel* model = nullptr;
        std::vector<int> legs;
        const std::size_t heardBefore = engine_->service<AudioBus>().history.size();
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            animal_->setPosition(animal_->position() + Vec3(0, 0, speed * kFrame));
            engine_->runFrame(kFrame);
            WorldView view;
            collectWorld(*engine_, 1.f, view);
            Frame f;
            for (const ModelDraw& d : view.models) {
                if (!d.animal) continue;
                model = &AnimalModel::of(d.animalKind);
                if (legs.empty())
                    for (const char* leg : kLegs) legs.push_back(model->partIndex(leg));
                for (int leg : legs) f.reach.push_back(reachOf(*model, view.poses[std::size_t(d.pose) + std::size_t(leg)], leg));
            }
            out.push_back(f);
        }
        const auto& history = engine_->service<AudioBus>().history;
        const std::uint64_t first = engine_->time().frameCount - out.size() + 1;
        for (std::size_t e = heardBefore; e < history.size(); ++e)
            if (history[e].kind == AudioEvent::Kind::OneShot && history[e].frame >= first)
                out[std::size_t(history[e].frame - first)].step = true;
        return out;
    }

private:
    /// How far forward the foot of a leg is drawn: the z in model space of the leg's lowest
    /// point at rest, carried by the leg's pose.
    static float reachOf(const AnimalModel& m, const Mat4& pose, int leg) {
        Vec3 foot(0, 1e9f, 0);
        for (const Vertex& v : m.parts()[std::size_t(leg)].mesh.vertices)
            if (v.position.y < foot.y) foot = v.position;
        return Vec3(pose * Vec4(foot, 1.f)).z;
    }

    std::unique_ptr<Engine> engine_;
    SceneObject* animal_ = nullptr;
};

/// Frames at which some drawn foot is furthest forward: it lands there and starts to push back.
std::vector<int> drawnFalls(const std::vector<Walker::Frame>& frames) {
    std::vector<int> out;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i)
        for (std::size_t leg = 0; leg < frames[i].reach.size(); ++leg)
            if (frames[i].reach[leg] >= frames[i - 1].reach[leg] && frames[i].reach[leg] > frames[i + 1].reach[leg]) {
                out.push_back(int(i));
                break;
            }
    return out;
}

int nearest(const std::vector<int>& frames, int frame) {
    int best = 1 << 20;
    for (int f : frames) best = std::min(best, std::abs(f - frame));
    return best;
}

TEST(AnimalFeet, AStridingAnimalIsHeardToStepWhenItsDrawnFeetLand) {
    const struct {
        const char* animal;
        const char* clip;
        float speed;  // its movement's pace on that clip
        int fallsPerCycle;
    } cases[] = {
        {"Bear", "Walk", 1.2f, 2}, {"Bear", "Run", 5.5f, 4}, {"Deer", "Walk", 1.2f, 2}, {"Deer", "Run", 5.f, 4},
        {"Lion", "Walk", 1.4f, 2}, {"Lion", "Run", 7.f, 4},  {"Wolf", "Walk", 1.8f, 2}, {"Wolf", "Run", 7.5f, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.animal) + " " + k.clip);
        Walker w(k.animal);
        ASSERT_TRUE(w.ready());
        ASSERT_TRUE(w.clips().play(k.clip));
        const float seconds = 4.f;
        const auto frames = w.walk(k.speed, seconds);
        std::vector<int> steps;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].step) steps.push_back(int(i));
        const std::vector<int> falls = drawnFalls(frames);
        const float cycles = seconds / w.clips().length(k.clip);
        // A gallop's pair of feet may land in one frame, heard as one step.
        EXPECT_GE(float(steps.size()), 0.8f * cycles * float(k.fallsPerCycle) - 1.f);
        EXPECT_LE(float(steps.size()), cycles * float(k.fallsPerCycle) + 1.f);
        for (int s : steps) {
            EXPECT_LE(nearest(falls, s), 1) << "a step at frame " << s << " with no foot coming down";
        }
        for (int f : falls) {
            if (f > 2 && f + 2 < int(frames.size())) {
                EXPECT_LE(nearest(steps, f), 2) << "a foot lands unheard at frame " << f;
            }
        }
    }
}

TEST(AnimalFeet, AFasterClipStepsFasterAndAStandingOrIdlingAnimalGoesByTheGround) {
    Walker w("Bear");
    ASSERT_TRUE(w.ready());
    const auto count = [](const std::vector<Walker::Frame>& frames) {
        return std::count_if(frames.begin(), frames.end(), [](const Walker::Frame& f) { return f.step; });
    };
    ASSERT_TRUE(w.clips().play("Walk"));
    const auto atPace = count(w.walk(1.2f, 3.9f));  // three walk cycles: six falls
    EXPECT_NEAR(double(atPace), 6.0, 1.0);
    w.clips().setSpeed("Walk", 2.f);  // as a charge hurries its clip
    EXPECT_NEAR(double(count(w.walk(1.2f, 3.9f))), 12.0, 1.0);
    // Treading on the spot is no walk: nothing is heard.
    EXPECT_EQ(count(w.walk(0.f, 2.f)), 0);
    // Between the stride clips the steps go by the ground covered.
    ASSERT_TRUE(w.clips().play("Idle"));
    EXPECT_GT(count(w.walk(1.2f, 4.f)), 2);
}

} // namespace
} // namespace tg
