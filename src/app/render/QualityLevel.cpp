#include "app/render/QualityLevel.h"

#include <cctype>

namespace tg {

QualityProfile QualityProfile::of(Quality q) {
    QualityProfile p;
    p.level = q;
    switch (q) {
    case Quality::Low:
        p.shadowMapSize = 0;
        p.shadowDistance = 0.f;
        p.shadowTaps = 0;
        p.groundMapSize = 512;
        p.groundDetailDistance = 30.f;
        p.grassDistance = 22.f;
        p.grassDensity = 0.5f;
        p.treeDetailDistance = 60.f;
        p.snowFlakes = 1000;
        p.groundCellPixels = 22.f;
        break;
    case Quality::Medium:
        break;
    case Quality::High:
        p.msaaSamples = 4;
        p.shadowMapSize = 2048;
        p.shadowDistance = 70.f;
        p.shadowTaps = 4;
        p.shadowEvery = 1;
        p.groundMapSize = 2048;
        p.groundDetailDistance = 120.f;
        p.groundSecondDetail = true;
        p.grassDistance = 65.f;
        p.grassDensity = 1.4f;
        p.treeDetailDistance = 200.f;
        p.snowFlakes = 5000;
        p.groundCellPixels = 9.f;
        break;
    }
    return p;
}

std::optional<Quality> parseQuality(std::string_view text) {
    std::string s;
    for (char c : text) s += char(std::tolower(static_cast<unsigned char>(c)));
    if (s == "low") return Quality::Low;
    if (s == "medium") return Quality::Medium;
    if (s == "high") return Quality::High;
    return std::nullopt;
}

const char* qualityName(Quality q) {
    switch (q) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
    }
    return "medium";
}

std::optional<Quality> qualityFromStored(int value) {
    if (value < 0 || value > 2) return std::nullopt;
    return Quality(value);
}

} // namespace tg
