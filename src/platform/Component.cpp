/*
 * Connects a component to its object, class record and engine. Timed calls and routines are handed
 * to the engine with the component as their owner, which is how they are later found and
 * cancelled. Operations are looked up by name in the class record.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tg {

Engine& Component::engine() const { return *object_->engine(); }

std::string_view Component::className() const { return class_ ? std::string_view(class_->name) : std::string_view("?"); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation, after destruction or without an engine only the flag changes, and no hooks
    // are refreshed.
    if (created_ && !destroyed_ && object_->engine()) object_->engine()->refreshEnabled(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_ && object_->activeInTree(); }

// The repeat time of -1 marks a call that runs once.
void Component::invoke(const std::string& operation, float delaySeconds) {
    engine().addTimedCall(*this, operation, delaySeconds, -1.f);
}

void Component::invokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds) {
    engine().addTimedCall(*this, operation, delaySeconds, repeatSeconds);
}

void Component::cancelInvoke(const std::string& operation) { engine().cancelTimedCalls(*this, &operation); }
// A null name cancels every timed call of this component.
void Component::cancelInvoke() { engine().cancelTimedCalls(*this, nullptr); }
bool Component::isInvoking(const std::string& operation) const { return engine().hasTimedCall(*this, operation); }

void Component::startRoutine(Routine routine) { engine().addRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }

// A component without a class record is treated like an unknown name: an error line and false.
bool Component::call(const std::string& operation, const Value& arg) {
    const OperationInfo* op = class_ ? class_->operation(operation) : nullptr;
    if (!op) {
        Log::error("no operation " + operation + " on " + std::string(className()) + " of " + object_->path());
        return false;
    }
    op->call(*this, arg);
    return true;
}

} // namespace tg
