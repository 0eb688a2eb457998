#pragma once
// The animals and the hostile shooter, built from simple parts (body, neck, head, jaw, legs,
// tail; antlers, mane, ears and the shooter's rifle ride on their parts), each drawn at the bone
// of the animal's skeleton it follows. The pose is the scene's: the clips move the bones and the
// renderer only reads them. Pure CPU: the renderer uploads the part meshes once and draws each
// with its bone's transform.
//
// Model space: feet on y = 0, facing +Z, about life size in metres.

#include "app/render/Mesh.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

enum class AnimalKind { Deer, Lion, Bear, Wolf, Person };

struct AnimalPart {
    std::string name;
    std::string bone;   // the skeleton's bone it follows (tools/scenes/skeletons.py names them)
    int parent = -1;    // an earlier part, or -1 for the root
    Vec3 pivot{0, 0, 0};  // the joint at rest, in the parent's space (the model's for the root)
    Mesh mesh;          // in the part's own space, the joint at the origin
};

class AnimalModel {
public:
    static constexpr int kMaxParts = 16;

    explicit AnimalModel(AnimalKind kind);
    /// The model of `kind`, built on first use and kept.
    static const AnimalModel& of(AnimalKind kind);
    /// Reads a model kind: "deer", "lion", "bear", "wolf", and "person", "shooter", "hunter"
    /// or "enemy" for a person. False for anything else.
    static bool kindFromName(std::string_view name, AnimalKind& kind);

    AnimalKind kind() const { return kind_; }
    const std::vector<AnimalPart>& parts() const { return parts_; }
    /// The index of the part named `name`, or -1.
    int partIndex(std::string_view name) const;

    /// Model-space transform of each part (`out` holds at least parts().size()) standing at
    /// rest, where the skeleton's bones stand before any clip moves them.
    void restPose(std::span<Mat4> out) const;
    /// Every part at `posed` merged into one mesh in model space.
    Mesh posedMesh(std::span<const Mat4> posed) const;

private:
    void buildQuadruped(AnimalKind kind);
    void buildPerson();
    int add(std::string name, std::string bone, int parent, const Vec3& pivot, Mesh mesh);

    AnimalKind kind_;
    std::vector<AnimalPart> parts_;
};

} // namespace tg
