#pragma once
// One smooth skinned body per kind of animal (and the hostile shooter), built at start on the
// kind's skeleton: the bones are AnimalModel's parts at their joints, and the body is lofted
// round them (torso, neck and head, jaw, four legs, tail; the lion's mane, the deer's antlers,
// ears and eyes), every vertex bound to its bone and, where two meet, to both, so the surface
// bends at the joints instead of parting. Coats are painted by region: back, belly, rump, legs,
// muzzle, mane, tail; each vertex's alpha is how warm its part of the body is.
//
// Four levels of detail: the same shape with fewer sides and rings farther away; the most
// distant, for bodies a few pixels tall, keeps the outline and drops the eyes. The pose
// is the scene's: skinning() turns the parts' posed transforms into the matrices the GPU
// bends the body with.

#include "app/render/AnimalModel.h"
#include "app/render/SkinMesh.h"

#include <span>
#include <vector>

namespace tg {

class AnimalBody {
public:
    enum Detail { Near, Middle, Far, Distant, kDetails };

    /// The body of `kind` at `detail`, built on first use and kept.
    static const SkinMesh& of(AnimalKind kind, Detail detail);
    static SkinMesh build(AnimalKind kind, Detail detail);
    /// The detail for a body `pixelsTall` high on screen.
    static Detail detailFor(float pixelsTall);

    /// Each part's transform at rest in model space (its joint, nothing turned).
    static void rest(const AnimalModel& model, std::span<Mat4> out);
    /// The matrices that bend the body of `model` into the parts' `posed` transforms: each
    /// posed transform times the inverse of its rest.
    static void skinning(const AnimalModel& model, std::span<const Mat4> posed, std::span<Mat4> out);
};

} // namespace tg
