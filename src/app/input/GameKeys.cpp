/*
 * Turns a key press into interface actions queued for the frame rather than calling the game
 * directly. applyGameKeys tests the key, and standFor queues a press of the bound button or, when
 * there is none, hands over to queueOperation. Queued actions hold a Ref and look the target up
 * again when they run, because it may be gone by then.
 */
#include "app/input/GameKeys.h"

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace tg {

// Returns the first match even when it cannot be pressed; standFor then does nothing, so a hidden
// or disabled button also blocks the fallback.
Button* buttonBoundTo(const Engine& engine, const std::string& operation) {
    for (Component* c : engine.liveComponents()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || b->destroyed()) continue;
        for (const Binding& binding : b->onClick)
            if (binding.op == operation) return b;
    }
    return nullptr;
}

bool onScreenAndPressable(const Button& button) {
    if (!button.pressable()) return false;
    // Starts at the button's own object, so a disabled canvas there counts too.
    for (const SceneObject* o = &button.object(); o; o = o->parent())
        if (const Canvas* c = o->get<Canvas>(); c && !c->enabled()) return false;
    return true;
}

namespace {

/// Queues `operation` on the first active, enabled component that has it.
void queueOperation(Engine& engine, const std::string& operation) {
    for (Component* c : engine.liveComponents()) {
        if (!c || c->destroyed() || !c->isActiveAndEnabled() || !c->classInfo().operation(operation)) continue;
        Ref<Component> target(c);
        engine.input().uiActions.push_back([target, operation] {
            if (Component* t = target.get(); t && !t->destroyed()) t->call(operation);
        });
        return;
    }
}

void standFor(Engine& engine, const std::string& operation) {
    if (Button* b = buttonBoundTo(engine, operation)) {
        // The scene has the control: the key works exactly when the control would.
        if (!onScreenAndPressable(*b)) return;
        Ref<Button> ref(b);
        engine.input().uiActions.push_back([ref] {
            if (Button* btn = ref.get()) btn->press();
        });
        return;
    }
    queueOperation(engine, operation);
}

} // namespace

void applyGameKeys(Engine& engine) {
    if (engine.input().keyPressed("i")) standFor(engine, kInfraredOperation);
}

} // namespace tg
