#pragma once
// The kit's score display: kills add points together with the distance of the shot.

#include "platform/Component.h"
#include "platform/ui/Text.h"

namespace tg {

class ScoreDisplay : public Component {
public:
    /// Shows the running total, and the distance of the latest scoring shot, when set.
    Ref<Text> scoreText;
    Ref<Text> distanceText;

    int score = 0;
    int lastPoints = 0;
    float lastDistance = 0.f;
    int entries = 0;

    void AddScore(int points, float distance);
};

} // namespace tg
