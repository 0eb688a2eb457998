// Checks the screenshots of the end-to-end run for what must be on them: each names the
// regions where the sky, the ground, an animal, a panel or its text must show, as fractions
// of the picture (x from the left, y from the top). One line per check; exit 1 on any miss.

#include "picture_check.h"

#include <algorithm>
#include <map>
#include <string>

using namespace e2e;

// The sky of a hunt: blue, or a cloud's bright grey-white.
const Kind skyOrCloud = [](const Rgb& c) {
    return sky(c) || (c.r > 150 && c.g > 150 && c.b > 150 && c.b >= c.r - 10 && c.r - c.b < 30);
};
// The ground of a hunt: green or golden grass, earth; never the sky's blue.
const Kind grassOrEarth = [](const Rgb& c) { return c.g > c.b + 12 && c.g > 50 && c.r < c.g * 2; };
// Snow: bright and nearly grey.
const Kind snow = [](const Rgb& c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return c.sum() > 420 && hi - lo < 50;
};
// Snow at dusk is cold blue-grey: never redder than it is blue or green (lavender is).
const Kind coldSnow = [](const Rgb& c) { return snow(c) && c.b >= c.r && c.g + 4 >= c.r; };

/// Small bright spots: pixels brighter than both of their neighbours a few pixels to each side
/// (a smooth sky or cloud has none; a falling flake is one).
int spots(const Picture& p, const Region& r) {
    const int x0 = std::max(int(r.x0 * p.w), 4), x1 = std::min(int(r.x1 * p.w), p.w - 4);
    int n = 0;
    for (int y = int(r.y0 * p.h); y < int(r.y1 * p.h); ++y)
        for (int x = x0; x < x1; ++x) {
            const int c = p.at(x, y).sum();
            n += c > p.at(x - 4, y).sum() + 45 && c > p.at(x + 4, y).sum() + 45 ? 1 : 0;
        }
    return n;
}

// notice.png: a game that cannot save says so in a dark red strip across the top.
int checkNotice(const std::string& dir) {
    Picture p;
    if (!load(dir, "notice.png", p)) return 1;
    const Kind strip = [](const Rgb& c) { return c.sum() < 200 && c.r > c.g + 8 && c.r > c.b; };
    const Kind light = [](const Rgb& c) { return c.sum() > 600; };
    atLeastShare(p, "notice: the dark red strip across the top", {0.2, 0.02, 0.8, 0.035}, strip, 0.6);
    atLeastCount(p, "notice: its text", {0.2, 0.0, 0.8, 0.08}, light, 800);
    return failures ? 1 : 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--notice") return checkNotice(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--notice] FOLDER-OF-SCREENSHOTS\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::map<std::string, Picture> shots =
        loadShots(dir, {"splash", "menu", "shop", "briefing", "hunt", "scope", "infrared", "complete", "shop_locked",
                        "shop_bought", "hunt3", "hunt4", "snow", "dusk", "pause", "dead"});
    if (failures) return 1;
    const Picture &splash = shots["splash"], &menu = shots["menu"], &shop = shots["shop"], &briefing = shots["briefing"],
                  &hunt = shots["hunt"], &scope = shots["scope"], &infrared = shots["infrared"],
                  &complete = shots["complete"], &shop_locked = shots["shop_locked"], &shop_bought = shots["shop_bought"],
                  &hunt3 = shots["hunt3"], &hunt4 = shots["hunt4"], &snowy = shots["snow"], &dusk = shots["dusk"],
                  &pause = shots["pause"], &dead = shots["dead"];

    atLeastCount(splash, "splash: the gold title in the middle", {0.25, 0.33, 0.75, 0.52}, gold, 3000);
    atLeastShare(splash, "splash: dark around it", {0.0, 0.0, 1.0, 0.3}, dark, 0.95);

    atLeastShare(menu, "menu: sky above the buttons", {0.0, 0.0, 0.3, 0.3}, skyOrCloud, 0.8);
    atLeastShare(menu, "menu: the green buttons down the middle", {0.37, 0.28, 0.63, 0.8}, buttonGreen, 0.4);
    atLeastCount(menu, "menu: the gold title", {0.3, 0.07, 0.7, 0.2}, gold, 3000);

    report(difference(menu, shop, {0.3, 0.25, 0.7, 0.8}) > 20, "shop: its middle differs from the menu's");
    atLeastCount(shop, "shop: the rifle's name in gold", {0.35, 0.14, 0.65, 0.24}, gold, 1500);
    atLeastCount(shop, "shop: the rifle on show", {0.4, 0.33, 0.75, 0.5}, [](const Rgb& c) { return c.sum() < 250; },
                 3000);

    atLeastShare(briefing, "briefing: sky above the panel", {0.2, 0.0, 0.8, 0.18}, skyOrCloud, 0.8);
    atLeastShare(briefing, "briefing: the dark panel", {0.2, 0.25, 0.8, 0.45}, dark, 0.85);
    atLeastCount(briefing, "briefing: the gold heading", {0.35, 0.24, 0.65, 0.33}, gold, 1500);
    atLeastCount(briefing, "briefing: its button", {0.4, 0.64, 0.6, 0.74}, buttonGreen, 3000);

    atLeastShare(hunt, "hunt: sky above the horizon", {0.3, 0.2, 0.7, 0.4}, skyOrCloud, 0.95);
    atLeastShare(hunt, "hunt: ground below it", {0.2, 0.6, 0.55, 0.85}, grassOrEarth, 0.95);
    atLeastCount(hunt, "hunt: the deer in the sights", {0.47, 0.45, 0.53, 0.55}, animal, 8);

    atLeastShare(scope, "scope: black beyond the lens", {0.02, 0.25, 0.2, 0.6}, black, 0.97);
    atLeastShare(scope, "scope: sky through the lens", {0.35, 0.15, 0.65, 0.4}, skyOrCloud, 0.6);
    atLeastShare(scope, "scope: ground through the lens", {0.3, 0.6, 0.7, 0.8}, grassOrEarth, 0.6);
    atLeastCount(scope, "scope: the deer large in the middle", {0.45, 0.4, 0.55, 0.58}, animal, 250);

    atLeastShare(infrared, "infrared: black beyond the lens", {0.02, 0.25, 0.2, 0.6}, black, 0.97);
    const Rgb cold = mean(infrared, {0.3, 0.6, 0.7, 0.8}), normal = mean(scope, {0.3, 0.6, 0.7, 0.8});
    report(cold.b >= cold.r && cold.sum() < normal.sum(), "infrared: the ground goes dark and cold");
    report(count(infrared, {0.3, 0.6, 0.7, 0.8}, ground) < 50, "infrared: no green is left");
    atLeastCount(infrared, "infrared: the deer glows warm", {0.44, 0.4, 0.56, 0.6}, glowing, 300);

    report(difference(hunt, complete, {0.25, 0.2, 0.75, 0.8}) > 25, "complete: the panel's region differs from the hunt's");
    atLeastCount(complete, "complete: the gold title", {0.3, 0.3, 0.7, 0.4}, gold, 2000);
    atLeastShare(complete, "complete: its buttons", {0.39, 0.48, 0.61, 0.68}, buttonGreen, 0.4);

    // The coin balance and its unit with clear space between them.
    atLeastCount(menu, "menu: the balance in gold", {0.75, 0.03, 0.895, 0.1}, gold, 200);
    atMostCount(menu, "menu: a gap between the balance and its unit", {0.896, 0.03, 0.909, 0.1}, letters, 4);

    const Region select{0.52, 0.755, 0.7, 0.84};
    atLeastCount(shop_locked, "shop, rifle not owned: its price in gold", {0.38, 0.67, 0.55, 0.74}, gold, 300);
    atMostCount(shop_locked, "shop, rifle not owned: no SELECT without a button", select, white, 10);
    atLeastShare(shop_bought, "shop, rifle bought: its SELECT button", select, buttonGreen, 0.4);
    atLeastCount(shop_bought, "shop, rifle bought: the message above the banner", {0.2, 0.85, 0.8, 0.905},
                 messageGreen, 300);

    for (const auto* h : {&hunt3, &hunt4}) {
        const std::string n = h == &hunt3 ? "hunt, mission 3: " : "hunt, mission 4: ";
        atLeastCount(*h, n + "the countdown", {0.43, 0.03, 0.57, 0.1}, white, 150);
        atLeastShare(*h, n + "the health bar", {0.03, 0.045, 0.24, 0.068}, healthRed, 0.8);
        atLeastShare(*h, n + "the pause button", {0.935, 0.035, 0.975, 0.115}, buttonGreen, 0.4);
        atLeastCount(*h, n + "the zoom slider's handle", {0.915, 0.2, 0.975, 0.68}, gold, 200);
        atLeastCount(*h, n + "the fire button", {0.86, 0.74, 0.96, 0.93}, fireRed, 3000);
    }

    // The other game scene by day: sky and ground like the first's.
    atLeastShare(hunt4, "hunt, mission 4: sky above the horizon", {0.3, 0.15, 0.7, 0.4}, skyOrCloud, 0.9);
    atLeastShare(hunt4, "hunt, mission 4: ground below it", {0.15, 0.6, 0.5, 0.85}, grassOrEarth, 0.9);
    // The snow mission: snow on the ground in front, flakes in the air above it.
    atLeastShare(snowy, "snow, mission 14: snow on the ground", {0.15, 0.58, 0.5, 0.85}, snow, 0.8);
    atLeastShare(snowy, "snow, mission 14: cold blue-grey at dusk, not lavender", {0.15, 0.58, 0.5, 0.85}, coldSnow,
                 0.8);
    atMostShare(snowy, "snow, mission 14: no grass showing through", {0.15, 0.58, 0.5, 0.85}, grassOrEarth, 0.05);
    const Region air{0.05, 0.15, 0.75, 0.4};
    report(spots(snowy, air) >= 20 && spots(hunt4, air) <= 8,
           "snow, mission 14: flakes in the air (" + std::to_string(spots(snowy, air)) + " bright spots; " +
               std::to_string(spots(hunt4, air)) + " in a sky without snow)");

    // Dusk over grass, mission 7: a deer in shade through the scope. Its pale rump, belly and
    // legs get only the sky's and the ground's light: they read a shaded pale brown or grey,
    // never blue or lavender.
    const Region deer{0.453, 0.43, 0.547, 0.57};
    const Kind pale = [](const Rgb& c) {
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return c.sum() > 290 && hi - lo < 45;
    };
    const Kind blueish = [](const Rgb& c) { return c.b > c.r + 10 && c.b > c.g + 5; };
    atLeastCount(dusk, "dusk, mission 7: the deer's pale fur in the scope", deer, pale, 100);
    atMostCount(dusk, "dusk, mission 7: no blue or lavender on the shaded deer", deer, blueish, 40);

    // The minimap: a dark translucent disc, clean over snow (no gold through it tinting it
    // olive), under a bright gold rim, on snow as on grass.
    const Region disc{0.037, 0.726, 0.123, 0.879}, rimTop{0.048, 0.686, 0.111, 0.7};
    const Kind warmCast = [](const Rgb& c) { return c.r > c.b + 12 && c.g > c.b + 8; };
    atMostShare(snowy, "snow, mission 14: the minimap's disc has no gold cast", disc, warmCast, 0.1);
    for (const auto* h : {&snowy, &hunt4})
        atLeastCount(*h, std::string(h == &snowy ? "snow, mission 14" : "hunt, mission 4") + ": the minimap's gold rim",
                     rimTop, gold, 100);

    // Paused in the scope: the panel alone, no control beside or through it, no reticle.
    atLeastCount(pause, "pause: the gold title", {0.35, 0.22, 0.65, 0.31}, gold, 1500);
    atMostCount(pause, "pause: no fire button", {0.86, 0.74, 0.96, 0.93}, fireRed, 50);
    atMostCount(pause, "pause: no infrared button", {0.73, 0.83, 0.815, 0.94}, infraredBlue, 50);
    atMostShare(pause, "pause: no pause button", {0.935, 0.035, 0.975, 0.115}, buttonGreen, 0.1);
    atMostShare(pause, "pause: no scope mask", {0.02, 0.25, 0.2, 0.6}, black, 0.5);
    atMostCount(pause, "pause: no reticle across the panel", {0.25, 0.497, 0.75, 0.503}, black, 40);

    // Killed: the screen has faded, the failed panel reads clearly over it.
    atMostShare(dead, "dead: the hunt has faded", {0.0, 0.3, 0.2, 0.8}, [](const Rgb& c) { return c.sum() > 150; }, 0.05);
    atLeastCount(dead, "dead: the gold title, bright", {0.33, 0.3, 0.67, 0.4}, gold, 2000);
    atLeastCount(dead, "dead: why, in white", {0.35, 0.4, 0.65, 0.46}, white, 150);
    atLeastShare(dead, "dead: its buttons", {0.39, 0.48, 0.61, 0.68}, buttonGreen, 0.35);

    std::printf("%s: %d check(s) failed\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
