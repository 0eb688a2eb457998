/*
 * Keeps the bus names in one table for lookup both ways, and records each audio event in a bounded
 * history, queueing it for the sound device only while one is attached.
 */
#include "platform/audio/AudioBus.h"

namespace tg {

namespace {
// In the order of the Bus values, since busName() indexes by them.
constexpr std::string_view kBusNames[kBusCount] = {"effects", "voices", "ambience", "interface", "music"};
} // namespace

std::string_view busName(Bus bus) { return kBusNames[std::size_t(bus)]; }

std::optional<Bus> busNamed(std::string_view name) {
    for (int i = 0; i < kBusCount; ++i)
        if (kBusNames[i] == name) return Bus(i);
    return std::nullopt;
}

void AudioBus::push(AudioEvent e) {
    if (deviceAttached) pending.push_back(e);
    // At 4096 entries the oldest 2048 go, so playCount() counts only what is still held.
    if (history.size() >= 4096) history.erase(history.begin(), history.begin() + 2048);
    history.push_back(std::move(e));
}

int AudioBus::playCount(const std::string& clip) const {
    int n = 0;
    for (const auto& e : history)
        if (e.kind != AudioEvent::Kind::Stop && e.clip == clip) ++n;
    return n;
}

} // namespace tg
