#include "app/render/RenderScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tg {

RenderScale RenderScale::fixed(float scale) {
    RenderScale r;
    r.scale_ = std::clamp(scale, kLeast, kMost);
    return r;
}

RenderScale RenderScale::automatic(double frameBudgetSeconds) {
    RenderScale r;
    r.automatic_ = true;
    r.budget_ = frameBudgetSeconds > 0 ? frameBudgetSeconds : 1.0 / 60.0;
    return r;
}

std::optional<RenderScale> RenderScale::parse(std::string_view text, std::string& error) {
    if (text == "auto") return automatic();
    const std::string s(text);
    char* end = nullptr;
    const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) {
        error = "expected a number from 0.5 to 1 or \"auto\", got \"" + s + "\"";
        return std::nullopt;
    }
    if (v < kLeast || v > kMost) {
        error = "must be from 0.5 to 1 (or \"auto\"), got " + s;
        return std::nullopt;
    }
    return fixed(float(v));
}

void RenderScale::frameTook(double seconds) {
    if (!automatic_ || !std::isfinite(seconds) || seconds < 0) return;
    recent_[count_++] = seconds;
    if (count_ < kWindow) return;
    count_ = 0;
    // The median of the window: one stall (a load, a dragged window) does not move the scale.
    std::array<double, kWindow> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const double median = sorted[kWindow / 2];
    // Fill cost goes with the square of the scale, so step by the root of the time's ratio,
    // a little at a time, with a dead band so it settles instead of swinging.
    if (median > budget_ * 1.05)
        scale_ = std::max(kLeast, scale_ * float(std::max(0.85, std::sqrt(budget_ / median))));
    else if (median < budget_ * 0.75)
        scale_ = std::min(kMost, scale_ * 1.05f);
    scale_ = std::round(scale_ * 40.f) / 40.f;  // steps of 1/40: the target is not remade every window
    scale_ = std::clamp(scale_, kLeast, kMost);
}

std::string RenderScale::describe() const {
    char buf[48];
    if (automatic_) std::snprintf(buf, sizeof buf, "auto (now %.3g)", double(scale_));
    else std::snprintf(buf, sizeof buf, "%.3g", double(scale_));
    return buf;
}

} // namespace tg
