#pragma once
// The mission briefing: its text types itself out letter by letter; when it is complete
// the button shows, and pressing it hands the controls to the player, shows the countdown
// and starts the hunt. On the level object, next to the level manager.

#include "platform/Component.h"
#include "platform/kit/Gun.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg {

class TextTyper : public Component {
public:
    float letterPause = 0.05f;        // game seconds after each letter
    Ref<Text> textComp;               // must start empty
    Ref<SceneObject> Instructions;    // the briefing panel
    Ref<SceneObject> controlsCanvas;  // its canvas holds the touch controls
    Ref<SceneObject> Dimg;
    Ref<SceneObject> timer;           // the countdown display
    Ref<SceneObject> button;          // dismisses the briefing
    /// The briefing has been dismissed.
    static bool chkTrue;

    /// Opens the briefing and starts typing `str`.
    void Messenger(std::string str);
    Routine TypeText();
    void DeActive();

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

private:
    bool once = false;
    std::string message;
    Ref<Gun> activeGun;
};

} // namespace tg
