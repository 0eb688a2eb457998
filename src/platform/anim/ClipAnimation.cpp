/*
 * Plays clips by name on one object, turning each name into an index into clips and passing it to
 * the player. The player's states run parallel to clips, so methods that write to them call
 * ensureStates first, while the const ones check the size instead. play, crossFade and stop drop
 * the queue; onAnimate draws from it once nothing is playing.
 */
#include "platform/anim/ClipAnimation.h"

#include "platform/Engine.h"

namespace tg {

int ClipAnimation::index(const std::string& name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

void ClipAnimation::ensureStates() {
    if (player_.states().size() != clips.size()) player_.states().resize(clips.size());
}

void ClipAnimation::onStart() {
    // A clip that other code has already started is left running. An unknown defaultClip plays
    // nothing, as play's result is ignored.
    if (playOnStart && !defaultClip.empty() && !isPlaying()) play(defaultClip);
}

bool ClipAnimation::play(const std::string& name) {
    ensureStates();
    const int i = index(name);
    // An unknown name returns before anything changes, so the current clip and the queue carry on.
    if (i < 0) return false;
    player_.play(static_cast<std::size_t>(i));
    queue_.clear();
    return true;
}

bool ClipAnimation::crossFade(const std::string& name, float fadeSeconds) {
    ensureStates();
    const int i = index(name);
    if (i < 0) return false;
    player_.crossFade(static_cast<std::size_t>(i), fadeSeconds);
    queue_.clear();
    return true;
}

bool ClipAnimation::playQueued(const std::string& name) {
    const int i = index(name);
    if (i < 0) return false;
    // With nothing playing there is no end to wait for, so the clip starts at once.
    if (!isPlaying()) return play(name);
    queue_.push_back(i);
    return true;
}

void ClipAnimation::stop() {
    ensureStates();
    player_.stop();
    queue_.clear();
}

bool ClipAnimation::isPlaying(const std::string& name) const {
    const int i = index(name);
    return i >= 0 && static_cast<std::size_t>(i) < states().size() && states()[static_cast<std::size_t>(i)].playing;
}

bool ClipAnimation::isPlaying() const { return player_.anyPlaying(); }

void ClipAnimation::setSpeed(const std::string& name, float sp) {
    ensureStates();
    const int i = index(name);
    if (i >= 0) player_.states()[static_cast<std::size_t>(i)].speed = sp;
}

float ClipAnimation::speed(const std::string& name) const {
    const int i = index(name);
    return i >= 0 && static_cast<std::size_t>(i) < states().size() ? states()[static_cast<std::size_t>(i)].speed : 1.f;
}

float ClipAnimation::length(const std::string& name) const {
    const int i = index(name);
    return i >= 0 ? clips[static_cast<std::size_t>(i)].length : 0.f;
}

std::string ClipAnimation::current() const {
    int best = -1;
    float w = -1.f;
    // Starting from -1 lets a playing clip of weight 0 count. The strict comparison gives a tie to
    // the earlier clip: weights 0.5 and 0.5 return the first.
    for (std::size_t i = 0; i < states().size() && i < clips.size(); ++i)
        if (states()[i].playing && states()[i].weight > w) {
            w = states()[i].weight;
            best = static_cast<int>(i);
        }
    return best < 0 ? std::string() : clips[static_cast<std::size_t>(best)].name;
}

void ClipAnimation::onAnimate() {
    player_.prepare(object(), clips);
    player_.update(clips, engine().time().deltaTime);
    // Tested after the update, which may have ended the last clip. One queued clip is started, and
    // its first update comes in the next frame.
    if (!player_.anyPlaying() && !queue_.empty()) {
        const int next = queue_.front();
        queue_.erase(queue_.begin());
        player_.play(static_cast<std::size_t>(next));
    }
}

void ClipAnimation::check() const { checkClipPaths(object(), clips); }

TG_COMPONENT(ClipAnimation) {
    TG_FIELD(c, clips);
    TG_FIELD(c, defaultClip);
    TG_FIELD(c, playOnStart);
    c.check(&ClipAnimation::check);
}

} // namespace tg
