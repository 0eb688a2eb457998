/*
 * Passes what components find missing in a built scene to the report callback. ask() must name the
 * component first: problem(what) and needExtent() speak for that component's object, and without
 * one they report nothing. The free functions at the end are look-ups and range tests for checks
 * to share.
 */
#include "platform/ContractCheck.h"

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/Collider.h"

#include <cmath>

namespace tg {

void ContractCheck::ask(const Component& component) { subject_ = &component; }

void ContractCheck::problem(const std::string& what) {
    if (subject_) report_(&subject_->object(), what);
}

void ContractCheck::problem(const SceneObject& at, const std::string& what) { report_(&at, what); }

void ContractCheck::problemInScene(const std::string& what) { report_(nullptr, what); }

namespace {
void visit(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), f);
}
} // namespace

void ContractCheck::forEachObject(const std::function<void(const SceneObject&)>& f) const {
    for (const auto& r : roots_) visit(*r, f);
}

bool ContractCheck::needExtent(const std::string& field, const Vec3& extent) {
    if (!subject_) return false;
    const Vec3 scale = subject_->object().lossyScale();
    // The absolute value lets a mirrored object pass: extent (1, 1, 1) at scale (-2, 1, 1) gives
    // (2, 1, 1). A scale of 0 on one axis fails.
    const Vec3 world = glm::abs(extent * scale);
    bool ok = true;
    for (int i = 0; i < 3; ++i) ok = ok && std::isfinite(world[i]) && world[i] > 0.f && world[i] <= kFarthest;
    if (!ok)
        problem(field + " " + printVec3(extent) + " at the object's scale " + printVec3(scale) +
                " has no size (or no finite one): nothing can meet it");
    return ok;
}

// Unlike needExtent, this accepts 0 and negative values.
bool saneNumber(float v) { return std::isfinite(v) && std::fabs(v) <= kFarthest; }

bool saneVector(const Vec3& v) { return saneNumber(v.x) && saneNumber(v.y) && saneNumber(v.z); }

Component* componentNamed(const SceneObject& o, std::string_view cls) {
    for (const auto& c : o.components())
        if (!c->destroyed() && c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

// Looks at the object's own components only, whether or not they are enabled.
bool hasTriggerCollider(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger) return true;
    return false;
}

// The first clip of that name wins; the pointer leads into the animation's own list.
const AnimClip* clipNamed(const ClipAnimation& a, const std::string& name) {
    for (const auto& c : a.clips)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace tg
