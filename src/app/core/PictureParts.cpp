/*
 * Turns the names given to --leave-out into a set of bits, matching each exactly and refusing the
 * whole list at the first unknown name.
 */
#include "app/core/PictureParts.h"

#include <algorithm>

namespace tg {

const std::vector<std::string>& PictureParts::names() {
    // The order must stay that of PicturePart, since parse casts a name's index to the enum:
    // "trees" is at 3, PicturePart::Trees is 3, and bit 3 is set.
    static const std::vector<std::string> all{"shadows", "hand",  "models",  "trees", "grass",    "ground",
                                              "sky",     "water", "effects", "snow",  "interface"};
    return all;
}

std::optional<PictureParts> PictureParts::parse(const std::vector<std::string>& list, std::string& error) {
    PictureParts parts;
    const auto& all = names();
    for (const std::string& name : list) {
        const auto it = std::find(all.begin(), all.end(), name);
        if (it == all.end()) {
            std::string known;
            for (const std::string& n : all) known += (known.empty() ? "" : ", ") + n;
            error = "no part of the picture is called \"" + name + "\" (the parts: " + known + ")";
            return std::nullopt;
        }
        parts.leaveOut(PicturePart(it - all.begin()));
    }
    return parts;
}

} // namespace tg
