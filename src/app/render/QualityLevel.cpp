/*
 * Turns a quality level into its set of knobs, and reads or names levels as text or stored
 * numbers. Each profile starts from the declared defaults, which are the medium level, and low or
 * high then overwrite the knobs in the table.
 */
#include "app/render/QualityLevel.h"

#include <cctype>

namespace tg {

namespace {

/// One knob's row of the table: its value at the low and the high level (medium keeps the
/// default the profile's declaration gives it).
template <class T>
void knob(T& value, Quality q, T low, T high) {
    // T is deduced from the field and both values, so a float knob needs 22.f, not 22, to compile.
    if (q == Quality::Low) value = low;
    else if (q == Quality::High) value = high;
}

} // namespace

QualityProfile QualityProfile::of(Quality q) {
    QualityProfile p;
    p.level = q;
    //                                     low     high
    knob(p.msaaSamples,              q,    0,      4);
    // Size 0 turns the map off at low, so the renderer never uses low's other shadow values.
    knob(p.shadowMapSize,            q,    0,      2048);
    knob(p.shadowDistance,           q,    0.f,    70.f);
    knob(p.shadowTaps,               q,    0,      4);
    knob(p.shadowEvery,              q,    2,      1);
    knob(p.groundMapSize,            q,    512,    2048);
    knob(p.groundDetailDistance,     q,    30.f,   120.f);
    knob(p.groundSecondDetail,       q,    false,  true);
    knob(p.grassDistance,            q,    22.f,   65.f);
    knob(p.grassDensity,             q,    0.5f,   1.4f);
    knob(p.treeDetailDistance,       q,    60.f,   200.f);
    knob(p.snowFlakes,               q,    1000,   5000);
    // Runs downwards: a smaller limit keeps ground pieces fine for longer.
    knob(p.groundCellPixels,         q,    22.f,   9.f);
    return p;
}

std::optional<Quality> parseQuality(std::string_view text) {
    std::string s;
    // The cast matters because tolower is undefined for negative chars.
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
    // Checked before the cast, so 3 or -1 never becomes a Quality.
    if (value < 0 || value > 2) return std::nullopt;
    return Quality(value);
}

} // namespace tg
