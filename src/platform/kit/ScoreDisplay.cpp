/*
 * Writes the score and a timed hit read-out into two optional text objects. AddScore and ShowHit
 * both pass through showForAWhile, which sets the text and starts the countdown that onFrame runs
 * down.
 */
#include "platform/kit/ScoreDisplay.h"

#include "platform/Engine.h"

#include <cmath>

namespace tg {

namespace {
// Rounds to the nearest metre, halves away from zero: 141.5 gives "142 m".
std::string metres(float distance) { return std::to_string(std::lround(distance)) + " m"; }
} // namespace

void ScoreDisplay::onStart() {
    if (Text* t = scoreText.get()) t->text = score > 0 ? std::to_string(score) : std::string();
    if (Text* t = distanceText.get()) t->text.clear();
}

void ScoreDisplay::AddScore(int points, float distance) {
    score += points;
    lastPoints = points;
    lastDistance = distance;
    ++entries;
    if (Text* t = scoreText.get()) t->text = score > 0 ? std::to_string(score) : std::string();
    showForAWhile(metres(distance));
}

void ScoreDisplay::ShowHit(const std::string& zone, float distance) {
    lastDistance = distance;
    showForAWhile(zone.empty() ? metres(distance) : zone + " " + metres(distance));
}

void ScoreDisplay::showForAWhile(const std::string& text) {
    lastHit = text;
    // Each new read-out replaces the one before and gets the full time, whatever was left.
    shownFor_ = hitSeconds;
    if (Text* t = distanceText.get()) t->text = text;
}

void ScoreDisplay::onFrame() {
    // Once the time has run out, later frames stop here, so the text is cleared once per read-out.
    if (shownFor_ <= 0.f) return;
    shownFor_ -= engine().time().unscaledDeltaTime;
    if (shownFor_ > 0.f) return;
    if (Text* t = distanceText.get()) t->text.clear();
}

TG_COMPONENT(ScoreDisplay) {
    TG_FIELD(c, scoreText);
    TG_FIELD(c, distanceText);
    TG_FIELD(c, hitSeconds);
    TG_FIELD(c, score);
    TG_FIELD(c, lastPoints);
    TG_FIELD(c, lastDistance);
    TG_FIELD(c, entries);
    TG_FIELD(c, lastHit);
}

} // namespace tg
