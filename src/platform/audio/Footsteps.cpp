#include "platform/audio/Footsteps.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {
/// Faster than this across the ground is a jump of the object, not a walk (metres a second).
constexpr float kFastestStep = 40.f;

/// Whether a footfall at `at` (a fraction of the cycle, any number: 1.25 is 0.25) lies in the
/// part of the cycle from `from` (left out) to `to` (taken), `to` being less than a cycle on.
bool fallsBetween(float at, float from, float to) {
    if (!std::isfinite(at)) return false;
    at -= std::floor(at);
    return (at > from && at <= to) || (at + 1.f > from && at + 1.f <= to);
}
} // namespace

void Footsteps::onStart() {
    last_ = object().position();
    animation_ = Ref<ClipAnimation>(getInChildren<ClipAnimation>());
}

void Footsteps::onFrame() {
    const float dt = engine().time().deltaTime;
    const Vec3 now = object().position();
    const Vec3 moved = now - last_;
    last_ = now;
    if (dt <= 0.f || clips.empty()) return;
    float across = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (const auto* mover = get<CharacterMover>(); mover && mover->isActiveAndEnabled()) {
        // Its own steps only: off the ground there are none, and riding a vehicle is no walk
        // (the mover's own last move says how far it walked; the ride moves it besides).
        const Vec3 own = mover->velocity() * dt;
        across = mover->isGrounded() ? std::min(across, std::sqrt(own.x * own.x + own.z * own.z)) : 0.f;
    }
    // Read every frame, so the clip's time is always the last frame's when a foot is due.
    const int inClip = fallsInClip();
    const float speed = across / dt;
    if (speed < minSpeed || speed > kFastestStep) {
        // Half a stride in hand: the first step comes soon after setting off.
        travelled_ = 0.5f * walkStride;
        return;
    }
    const float gait = runSpeed > 0.f ? std::clamp(speed / runSpeed, 0.f, 1.f) : 1.f;
    if (inClip >= 0) {
        // Feet that land within one frame are heard as one.
        travelled_ = 0.5f * walkStride;
        if (inClip > 0) step(gait);
        return;
    }
    if (fallsByGround(across, gait)) step(gait);
}

int Footsteps::fallsInClip() {
    const ClipAnimation* animation = animation_.get();
    if (!animation) return -1;
    const std::vector<ClipState>& states = animation->states();
    const std::size_t n = std::min(states.size(), animation->clips.size());
    int shown = -1;
    float weight = 0.f;
    for (std::size_t i = 0; i < n; ++i)
        if (states[i].playing && states[i].weight > weight) shown = int(i), weight = states[i].weight;
    const AnimClip* clip = shown >= 0 ? &animation->clips[std::size_t(shown)] : nullptr;
    const std::vector<float>* falls = nullptr;
    if (clip && !walkClip.empty() && clip->name == walkClip) falls = &walkFalls;
    else if (clip && !runClip.empty() && clip->name == runClip) falls = &runFalls;
    if (!falls || falls->empty() || !(clip->length > 0.f)) {
        strideClip_ = -1;
        return -1;
    }
    const float time = states[std::size_t(shown)].time;
    int count = 0;
    if (shown == strideClip_) {
        const float from = strideTime_ / clip->length;
        float to = time / clip->length;
        if (to < from) to += 1.f;  // the loop came round
        for (float at : *falls) count += fallsBetween(at, from, to) ? 1 : 0;
    }
    strideClip_ = shown;
    strideTime_ = time;
    return count;
}

bool Footsteps::fallsByGround(float across, float gait) {
    const float stride = std::max(0.1f, walkStride + (runStride - walkStride) * gait);
    travelled_ += across;
    if (travelled_ < stride) return false;
    travelled_ = std::fmod(travelled_, stride);
    return true;
}

void Footsteps::step(float gait) {
    ++steps_;
    // Any clip but the last one, so two steps running never sound the same.
    pick_ = pick_ * 1103515245u + 12345u;
    const std::size_t n = clips.size();
    lastClip_ = n == 1 ? 0 : (lastClip_ + 1 + (pick_ >> 16) % (n - 1)) % n;
    if (AudioSource* source = get<AudioSource>())
        source->playOneShot(clips[lastClip_], volume + (runVolume - volume) * gait);
}

void Footsteps::checkContract(ContractCheck& check) const {
    if (!object().get<AudioSource>()) check.problem("Footsteps plays on an AudioSource, this object has none");
    if (clips.empty()) check.problem("Footsteps.clips is empty");
}

TG_COMPONENT(Footsteps) {
    TG_FIELD(c, clips);
    TG_FIELD(c, walkStride);
    TG_FIELD(c, runStride);
    TG_FIELD(c, runSpeed);
    TG_FIELD(c, minSpeed);
    TG_FIELD(c, volume);
    TG_FIELD(c, runVolume);
    TG_FIELD(c, walkClip);
    TG_FIELD(c, walkFalls);
    TG_FIELD(c, runClip);
    TG_FIELD(c, runFalls);
}

} // namespace tg
