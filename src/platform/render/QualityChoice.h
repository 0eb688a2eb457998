#pragma once
// The picture-quality choice of a settings panel: three buttons (low, medium, high) whose
// presses call Choose with 0, 1 or 2. The choice is stored under "Quality" and the chosen
// button is lit; the renderer reads the stored setting (a --quality given to the program
// overrides it for that run).

#include "platform/Component.h"
#include "platform/Ref.h"

namespace tg {

class QualityChoice : public Component {
public:
    static constexpr const char* kKey = "Quality";

    /// The buttons of the three levels, lowest first.
    std::vector<Ref<SceneObject>> buttons;
    Vec4 chosenColor{0.85f, 0.7f, 0.25f, 1.f};
    Vec4 otherColor{0.22f, 0.36f, 0.2f, 1.f};

    void onEnable() override;
    /// Stores level `level` (0 low, 1 medium, 2 high; anything else is refused with a log line).
    void Choose(int level);
    /// The stored level, medium when it is missing or out of range.
    int chosen() const;

private:
    void show();
};

} // namespace tg
