#include "platform/audio/Footsteps.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {
/// Faster than this across the ground is a jump of the object, not a walk (metres a second).
constexpr float kFastestStep = 40.f;
} // namespace

void Footsteps::onStart() { last_ = object().position(); }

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
    const float speed = across / dt;
    if (speed < minSpeed || speed > kFastestStep) {
        // Half a stride in hand: the first step comes soon after setting off.
        travelled_ = 0.5f * walkStride;
        return;
    }
    const float gait = runSpeed > 0.f ? std::clamp(speed / runSpeed, 0.f, 1.f) : 1.f;
    const float stride = std::max(0.1f, walkStride + (runStride - walkStride) * gait);
    travelled_ += across;
    if (travelled_ < stride) return;
    travelled_ = std::fmod(travelled_, stride);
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
    c.field("clips", &Footsteps::clips);
    c.field("walkStride", &Footsteps::walkStride);
    c.field("runStride", &Footsteps::runStride);
    c.field("runSpeed", &Footsteps::runSpeed);
    c.field("minSpeed", &Footsteps::minSpeed);
    c.field("volume", &Footsteps::volume);
    c.field("runVolume", &Footsteps::runVolume);
}

} // namespace tg
