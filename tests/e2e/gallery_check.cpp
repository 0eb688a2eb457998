// Checks the gallery run's screenshots: that each kind stands as its own shape (a quadruped
// on legs with ground between them, a man upright, a dead body lying long and low), in its own
// coat, at 10 m and through the scope at 100 m; the scope's readouts; dust at 200 m; the bullet
// camera's tracer and its hold on the blood of the hit; the infrared view on a deer and a lion.

#include "picture_check.h"

#include <algorithm>
#include <map>
#include <string>

using namespace e2e;

namespace {

const Kind blood = [](const Rgb& c) { return c.r > 90 && c.g < 60 && c.b < 60; };
const Kind tracer = [](const Rgb& c) { return c.r > 170 && c.g > 140 && c.b < c.g; };
const Kind dust = [](const Rgb& c) { return c.r >= c.g && c.r > 140 && c.b < c.r - 10; };
const Kind whiteHot = [](const Rgb& c) { return c.r > 220 && c.g > 190; };

/// What stands out of the sky and the ground in a region, leaving out the reticle's cross
/// through the middle of the picture and anything white (the naked eye's sight).
struct Silhouette {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long pixels = 0;
    long r = 0, g = 0, b = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    Rgb meanColour() const { return pixels ? Rgb{int(r / pixels), int(g / pixels), int(b / pixels)} : Rgb{0, 0, 0}; }
    /// The share of the lowest rows the body fills across its width: a box fills them, legs do not.
    double feetShare = 0;
};

bool partOfBody(const Picture& p, int x, int y) {
    if (std::abs(x - p.w / 2) <= 5 || std::abs(y - p.h / 2) <= 5) return false;
    const Rgb c = p.at(x, y);
    return !sky(c) && !ground(c) && !white(c);
}

Silhouette silhouette(const Picture& p, const Region& r) {
    Silhouette s;
    const int x0 = int(r.x0 * p.w), x1 = int(r.x1 * p.w), y0 = int(r.y0 * p.h), y1 = int(r.y1 * p.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!partOfBody(p, x, y)) continue;
            const Rgb c = p.at(x, y);
            s.x0 = std::min(s.x0, x), s.x1 = std::max(s.x1, x), s.y0 = std::min(s.y0, y), s.y1 = std::max(s.y1, y);
            ++s.pixels, s.r += c.r, s.g += c.g, s.b += c.b;
        }
    if (!s.pixels) return s;
    const int feet = std::max(2, s.height() / 8);
    long filled = 0, all = 0;
    for (int y = s.y1 - feet + 1; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) {
            filled += partOfBody(p, x, y) ? 1 : 0;
            ++all;
        }
    s.feetShare = double(filled) / double(all);
    return s;
}

std::string describe(const Silhouette& s) {
    const Rgb c = s.meanColour();
    char buf[128];
    std::snprintf(buf, sizeof buf, " (%d x %d px, feet row %.0f %% filled, colour %d %d %d)", s.width(), s.height(),
                  100 * s.feetShare, c.r, c.g, c.b);
    return buf;
}

enum class Stance { OnFourLegs, Upright, Lying };

/// One body: not lost in the distance, not blown up, and standing (or lying) as it should.
Silhouette body(const Picture& p, const std::string& name, Stance stance, const Region& where) {
    const Silhouette s = silhouette(p, where);
    const std::string d = describe(s);
    report(std::max(s.width(), s.height()) >= 60 && s.height() <= 320 && s.width() <= 420,
           name + ": a body of a believable size" + d);
    switch (stance) {
    case Stance::OnFourLegs:
        report(s.width() >= 0.8 * s.height(), name + ": as long as it is tall or longer" + d);
        report(s.feetShare < 0.5, name + ": stands on legs with ground between them" + d);
        break;
    case Stance::Upright: report(s.height() >= 1.3 * s.width(), name + ": upright, taller than wide" + d); break;
    case Stance::Lying: report(s.width() >= 2.2 * s.height(), name + ": lying, long and low" + d); break;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER-OF-SCREENSHOTS\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::map<std::string, Picture> shots =
        loadShots(dir, {"deer-10m", "lion-10m", "bear-10m", "wolf-10m", "shooter-10m", "deer-dead-12m", "lion-dead-12m",
                        "deer-100m", "lion-100m", "bear-100m", "wolf-100m", "shooter-100m", "dust-200m",
                        "bullet-tracer", "bullet-hit", "deer-dead-100m", "infrared-deer", "infrared-lion"});
    if (failures) return 1;

    // Near with the naked eye and far through the scope, each kind the same shape and coat;
    // near, the box stops short of the rifle in the hands at the lower right.
    const Region nearBox{0.38, 0.3, 0.565, 0.64}, lens{0.38, 0.3, 0.62, 0.7};
    for (const char* range : {"10m", "100m"}) {
        const Region& r = std::string(range) == "10m" ? nearBox : lens;
        auto shot = [&](const char* kind) -> const Picture& { return shots[std::string(kind) + "-" + range]; };
        const Rgb deer = body(shot("deer"), std::string("deer at ") + range, Stance::OnFourLegs, r).meanColour();
        const Rgb lion = body(shot("lion"), std::string("lion at ") + range, Stance::OnFourLegs, r).meanColour();
        const Rgb bear = body(shot("bear"), std::string("bear at ") + range, Stance::OnFourLegs, r).meanColour();
        const Rgb wolf = body(shot("wolf"), std::string("wolf at ") + range, Stance::OnFourLegs, r).meanColour();
        body(shot("shooter"), std::string("shooter at ") + range, Stance::Upright, r);
        const std::string at = std::string(" at ") + range;
        report(deer.r > deer.b + 30 && deer.r > deer.g, "deer" + at + ": a warm brown coat");
        report(lion.r > lion.b + 40 && lion.sum() > bear.sum() + 60, "lion" + at + ": tawny, far lighter than the bear");
        report(bear.sum() < deer.sum() && bear.sum() < wolf.sum(), "bear" + at + ": the darkest coat");
        report(std::abs(wolf.r - wolf.b) < 30 && std::abs(wolf.r - wolf.g) < 20, "wolf" + at + ": grey");
    }

    body(shots["deer-dead-12m"], "dead deer at 12 m", Stance::Lying, nearBox);
    atLeastCount(shots["deer-dead-12m"], "dead deer at 12 m: lies in its blood", nearBox, blood, 40);
    body(shots["lion-dead-12m"], "dead lion at 12 m", Stance::Lying, nearBox);
    body(shots["deer-dead-100m"], "the shot deer at 100 m", Stance::Lying, lens);

    // The scope's readouts beside the lens.
    const Picture& scope = shots["deer-100m"];
    atLeastShare(scope, "scope: black beyond the lens", {0.02, 0.1, 0.2, 0.6}, black, 0.97);
    atLeastCount(scope, "scope: the power, \"8x\"", {0.8, 0.29, 0.91, 0.37}, gold, 400);
    atLeastCount(scope, "scope: the range in metres", {0.8, 0.46, 0.91, 0.54}, gold, 400);
    atLeastCount(scope, "scope: the wind arrow", {0.83, 0.6, 0.88, 0.68}, gold, 60);
    const Rgb rim = mean(scope, {0.26, 0.8, 0.32, 0.86}), middle = mean(scope, {0.47, 0.8, 0.53, 0.86});
    report(rim.sum() + 30 < middle.sum(), "scope: the lens darkens towards its edge");

    atLeastCount(shots["dust-200m"], "dust at 200 m: a puff round the reticle", {0.47, 0.45, 0.53, 0.55}, dust, 100);

    // The bullet camera: its tracer on the way, then the hold on the hit, close, in blood.
    atLeastCount(shots["bullet-tracer"], "bullet camera: the tracer ahead", {0.45, 0.5, 0.55, 1.0}, tracer, 300);
    const Silhouette hit = silhouette(shots["bullet-hit"], {0.1, 0.0, 0.9, 0.9});
    report(hit.height() >= 300, "bullet camera: held close on the deer" + describe(hit));
    atLeastCount(shots["bullet-hit"], "bullet camera: blood where the bullet struck", {0.3, 0.2, 0.7, 0.8}, blood, 400);

    // Infrared: a cold world in blues, the animals hot, hottest at head and heart.
    for (const char* kind : {"deer", "lion"}) {
        const Picture& ir = shots[std::string("infrared-") + kind];
        const std::string n = std::string("infrared on a ") + kind;
        const Rgb cold = mean(ir, {0.3, 0.6, 0.7, 0.8});
        report(cold.b > cold.r + 20 && cold.sum() < mean(scope, {0.3, 0.6, 0.7, 0.8}).sum(),
               n + ": the ground dark and blue");
        atLeastCount(ir, n + ": the body glows", {0.4, 0.35, 0.6, 0.65}, glowing, 300);
        atLeastCount(ir, n + ": white-yellow where it is hottest", {0.4, 0.35, 0.6, 0.65}, whiteHot, 4);
    }

    std::printf("%s: %d check(s) failed\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
