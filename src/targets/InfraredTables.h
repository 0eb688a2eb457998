#pragma once
// Which animals of each mission carry heart and brain markers, and which deer change skin
// with the infrared view. The animals are direct children of the mission's level object,
// taken by child index; the markers sit at fixed child paths inside each animal's tree.

#include <array>
#include <string>
#include <vector>

namespace tg {

/// The two animal trees: A (deer, bears, wolves) and B (the big cats).
enum class MarkerLayout { A, B };

struct MarkedAnimal {
    int childIndex;
    MarkerLayout layout;
};

/// The child paths of an animal's first and second marker.
const std::array<std::vector<int>, 2>& markerPaths(MarkerLayout layout);
/// The animals whose markers mission `mission` switches, in switching order (none outside 1..20).
const std::vector<MarkedAnimal>& markedAnimals(int mission);
/// The deer whose skin mission `mission` switches (child indices; none outside the table).
const std::vector<int>& skinnedDeer(int mission);
/// "1/0/0/2/0".
std::string childPathText(const std::vector<int>& path);

} // namespace tg
