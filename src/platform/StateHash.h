#pragma once
// One number for the state of a run: the running scene's name, the time, and every object's
// name, flags and place (position, rotation, scale) with the enabled flag of each of its
// components, plus the stored settings. Two runs that agree on it after a frame agree to the
// last bit on everything a player could see, which is what a record played back is checked
// against, frame by frame.

#include <cstdint>
#include <string>

namespace tg {

class Engine;

std::uint64_t stateHash(const Engine& engine);
/// The hash as 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);

} // namespace tg
