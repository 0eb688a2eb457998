#include "platform/kit/ScoreDisplay.h"

#include <cmath>

namespace tg {

void ScoreDisplay::AddScore(int points, float distance) {
    score += points;
    lastPoints = points;
    lastDistance = distance;
    ++entries;
    if (Text* t = scoreText.get()) t->text = std::to_string(score);
    if (Text* t = distanceText.get()) t->text = std::to_string(std::lround(distance)) + " m";
}

TG_COMPONENT(ScoreDisplay) {
    c.field("scoreText", &ScoreDisplay::scoreText);
    c.field("distanceText", &ScoreDisplay::distanceText);
    c.field("score", &ScoreDisplay::score);
    c.field("lastPoints", &ScoreDisplay::lastPoints);
    c.field("lastDistance", &ScoreDisplay::lastDistance);
    c.field("entries", &ScoreDisplay::entries);
}

} // namespace tg
