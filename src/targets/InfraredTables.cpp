/*
 * Holds fixed lookup tables from a mission number to the animals it affects, plus the child paths
 * that lead to an animal's markers. The lists are built from inclusive index ranges once, on first
 * use, and handed out by const reference. A mission without an entry yields an empty list, which
 * callers can take as nothing to do.
 */
#include "targets/InfraredTables.h"

#include <map>

namespace tg {
namespace {

// Both ends are included: run(0, 2, B) gives the three children 0, 1 and 2.
std::vector<MarkedAnimal> run(int from, int to, MarkerLayout layout) {
    std::vector<MarkedAnimal> v;
    for (int i = from; i <= to; ++i) v.push_back({i, layout});
    return v;
}

// For example mixed(4) gives children 0, 1, 2 with layout B, then 3 and 4 with layout A.
std::vector<MarkedAnimal> mixed(int lastA) {
    // Big cats first (children 0 to 2), then the animals of the shared tree.
    auto v = run(0, 2, MarkerLayout::B);
    auto a = run(3, lastA, MarkerLayout::A);
    v.insert(v.end(), a.begin(), a.end());
    return v;
}

const std::map<int, std::vector<MarkedAnimal>>& markerTable() {
    using L = MarkerLayout;
    static const std::map<int, std::vector<MarkedAnimal>> table = {
        {2, run(0, 1, L::A)},  {3, run(0, 3, L::A)},  {4, run(0, 2, L::B)},  {5, run(0, 2, L::B)},
        {7, run(0, 2, L::A)},  {8, run(0, 2, L::B)},  {9, run(0, 2, L::A)},  {11, run(0, 3, L::B)},
        {12, run(0, 2, L::A)}, {13, mixed(4)},        {14, run(0, 5, L::A)}, {15, mixed(5)},
        {16, mixed(4)},        {17, run(0, 5, L::A)}, {18, mixed(5)},        {19, run(0, 5, L::A)},
        {20, mixed(5)},
    };
    return table;
}

std::vector<int> indices(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

} // namespace

const std::array<std::vector<int>, 2>& markerPaths(MarkerLayout layout) {
    static const std::array<std::vector<int>, 2> a{std::vector<int>{1, 0, 0, 2, 0}, std::vector<int>{1, 0, 0, 2, 1, 1, 0, 1}};
    static const std::array<std::vector<int>, 2> b{std::vector<int>{1, 0, 0}, std::vector<int>{1, 0, 1, 2, 0, 0, 1, 0, 0, 1}};
    return layout == MarkerLayout::A ? a : b;
}

const std::vector<MarkedAnimal>& markedAnimals(int mission) {
    // Kept static because the function returns a reference, which has to stay valid after the
    // call. Missions 1, 6 and 10 end up here.
    static const std::vector<MarkedAnimal> none;
    auto it = markerTable().find(mission);
    return it == markerTable().end() ? none : it->second;
}

const std::vector<int>& skinnedDeer(int mission) {
    // Separate from the marker table, so a new mission may need an entry in both: mission 12 has
    // layout A markers but no skin entry.
    static const std::map<int, std::vector<int>> table = {
        {2, indices(0, 1)}, {3, indices(0, 3)}, {7, indices(0, 2)}, {9, indices(0, 2)},
        {14, indices(0, 5)}, {17, indices(0, 5)}, {19, indices(0, 5)},
    };
    static const std::vector<int> none;
    auto it = table.find(mission);
    return it == table.end() ? none : it->second;
}

std::string childPathText(const std::vector<int>& path) {
    std::string s;
    // The slash goes before each index but the first, so an empty path gives an empty string.
    for (std::size_t i = 0; i < path.size(); ++i) s += (i ? "/" : "") + std::to_string(path[i]);
    return s;
}

} // namespace tg
