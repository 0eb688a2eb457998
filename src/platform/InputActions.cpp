/*
 * Resolves object paths and operation names to components of the running scene and calls them. An
 * action goes from its path to the component its kind needs; an operation goes to a bound button
 * first and, failing that, straight to a component. Nothing is kept between calls, so each one
 * searches the scene afresh.
 */
#include "platform/InputActions.h"

#include "platform/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

#include <vector>

namespace tg {

Button* buttonBoundTo(const Engine& engine, const std::string& operation, bool pressableOnly) {
    for (Component* c : engine.liveComponents()) {
        // Entries of destroyed components are null until the end of the frame; the cast turns
        // those into null as well, so the test below skips them.
        auto* b = dynamic_cast<Button*>(c);
        if (!b || b->destroyed() || (pressableOnly && !b->pressable())) continue;
        for (const Binding& binding : b->onClick)
            if (binding.op == operation) return b;
    }
    return nullptr;
}

bool onScreenAndPressable(const Button& button) {
    if (!button.pressable()) return false;
    for (const SceneObject* o = &button.object(); o; o = o->parent())
        if (const Canvas* c = o->get<Canvas>(); c && !c->enabled()) return false;
    return true;
}

void runShortcutOperation(Engine& engine, const std::string& operation) {
    if (Button* b = buttonBoundTo(engine, operation)) {
        // The scene has the control: the key works exactly when the control would.
        if (onScreenAndPressable(*b)) b->press();
        // Returns even when the press was refused, or the operation would run behind a control the
        // player cannot use.
        return;
    }
    for (Component* c : engine.liveComponents())
        if (c && !c->destroyed() && c->isActiveAndEnabled() && c->classInfo().operation(operation)) {
            // The operation may create components and grow the list being walked, so the loop must
            // end right after it.
            c->call(operation);
            return;
        }
}

Vec3 aimPointOf(const SceneObject& target) {
    std::vector<Collider*> colliders;
    target.getAllInChildren<Collider>(colliders);
    bool any = false;
    Bounds box;
    for (const Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        const Bounds b = c->bounds();
        // The first box replaces the default one, which would otherwise stretch the result.
        // Colliders spanning x 0 to 2 and 4 to 10 give 0 to 10, so the aim is at 5.
        box.min = any ? glm::min(box.min, b.min) : b.min;
        box.max = any ? glm::max(box.max, b.max) : b.max;
        any = true;
    }
    return any ? box.center() : target.position();
}

void runInputAction(Engine& engine, const InputAction& a) {
    Scene* scene = engine.scene();
    // Zoom actions carry no path, so this stays null for them and their case uses only the player.
    SceneObject* o = scene && !a.path.empty() ? scene->findUnique(a.path) : nullptr;
    switch (a.kind) {
    case InputAction::Kind::Press:
        if (Button* b = o ? o->get<Button>() : nullptr) b->press();
        break;
    case InputAction::Kind::Slide:
        if (Slider* s = o ? o->get<Slider>() : nullptr; s && s->movable()) s->setValue(a.value);
        break;
    case InputAction::Kind::Aim:
        if (PlayerController* player = PlayerController::active(engine); player && o) player->lookAt(aimPointOf(*o));
        break;
    case InputAction::Kind::Zoom:
        if (PlayerController* player = PlayerController::active(engine))
            if (Gun* gun = player->object().getInChildren<Gun>(true)) gun->selectZoom(static_cast<int>(a.value));
        break;
    case InputAction::Kind::CloseAd: break;  // the advertisement on screen takes it, when there is one
    }
}

} // namespace tg
