#pragma once
// The kit's score display: kills add points together with the distance of the shot, and every
// hit is read out for a moment, where it struck and from how far ("HEART 142 m"). Nothing
// shows before there is something to tell.

#include "platform/Component.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg {

class ScoreDisplay : public Component {
public:
    /// The running total; blank while there are no points.
    Ref<Text> scoreText;
    /// The latest hit or scoring shot, blanked again `hitSeconds` later.
    Ref<Text> distanceText;
    /// How long a hit stays on screen, real seconds (a slow-motion shot reads as long as any).
    float hitSeconds = 2.f;

    int score = 0;
    int lastPoints = 0;
    float lastDistance = 0.f;
    int entries = 0;
    std::string lastHit;  // the latest read-out, kept after it leaves the screen

    void AddScore(int points, float distance);
    /// Reads out a hit on `zone` (already in the words to show) at `distance` metres.
    void ShowHit(const std::string& zone, float distance);

    void onStart() override;
    void onFrame() override;

private:
    void showForAWhile(const std::string& text);

    float shownFor_ = 0.f;  // real seconds the read-out has left
};

} // namespace tg
