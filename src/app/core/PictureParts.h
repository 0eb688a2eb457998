#pragma once
// The parts of the picture a run can leave out (--leave-out ground,sky), to measure what each
// costs against the same frames with it: the frame-time report of a run without a part, read
// beside one with everything, says what that part takes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tg {

enum class PicturePart : std::uint8_t { Shadows, Hand, Models, Trees, Grass, Ground, Sky, Water, Effects, Snow, Interface };

class PictureParts {
public:
    /// Every part's name, in the order the frame draws them.
    static const std::vector<std::string>& names();
    /// The parts named, or none with `error` saying which name is not a part.
    static std::optional<PictureParts> parse(const std::vector<std::string>& names, std::string& error);

    void leaveOut(PicturePart p) { bits_ |= 1u << unsigned(p); }
    bool leftOut(PicturePart p) const { return bits_ & (1u << unsigned(p)); }

private:
    std::uint32_t bits_ = 0;
};

} // namespace tg
