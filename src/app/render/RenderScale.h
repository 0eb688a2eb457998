#pragma once
// How large the 3D view is drawn against the window: a fixed fraction (0.5 to 1), or `auto`,
// which lowers the fraction while frames take longer than the display's refresh and raises it
// again when there is time to spare. The view is scaled up to the window and the interface is
// always drawn at the window's own resolution.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <array>

namespace tg {

class RenderScale {
public:
    static constexpr float kLeast = 0.5f;
    static constexpr float kMost = 1.f;

    RenderScale() = default;
    static RenderScale fixed(float scale);
    static RenderScale automatic(double frameBudgetSeconds = 1.0 / 60.0);
    /// "auto", or a number from 0.5 to 1; nothing (and `error` says why) for anything else.
    static std::optional<RenderScale> parse(std::string_view text, std::string& error);

    bool isAutomatic() const { return automatic_; }
    /// The fraction of the window's width and height the 3D view is drawn at now.
    float current() const { return scale_; }
    /// Tells an automatic scale how long the last whole frame took; a fixed one ignores it.
    void frameTook(double seconds);
    /// "1", "0.75", "auto (now 0.6)".
    std::string describe() const;

private:
    static constexpr std::size_t kWindow = 30;  // frames looked at before each change
    bool automatic_ = false;
    float scale_ = 1.f;
    double budget_ = 1.0 / 60.0;
    std::array<double, kWindow> recent_{};
    std::size_t count_ = 0;
};

} // namespace tg
