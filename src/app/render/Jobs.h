#pragma once
// Work the renderer hands to a worker thread (painting textures, baking the ground's maps)
// and picks up on a later frame, never waiting for it.

#include <chrono>
#include <future>

namespace tg {

/// True once `job` has its result (and it was not taken yet).
template <class T>
bool jobDone(const std::future<T>& job) {
    return job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace tg
