#pragma once
// The animals and the hostile shooter, built from simple parts (body, neck, head, jaw, legs,
// tail; antlers, mane, ears and the shooter's rifle ride on their parts) and posed by the
// clip that plays on them. Pure CPU: the renderer uploads the part meshes once and draws
// each with the part's transform.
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
    int parent = -1;    // an earlier part, or -1 for the root
    Vec3 pivot{0, 0, 0};  // the joint at rest, in the parent's space (the model's for the root)
    Mesh mesh;          // in the part's own space, the joint at the origin
};

class AnimalModel {
public:
    static constexpr int kMaxParts = 16;

    enum class Motion { Idle, Walk, Run, Roar, Attack, Death };

    /// One clip's share of a pose, as cross-fades mix them.
    struct Layer {
        std::string_view clip;
        float time = 0.f;
        float weight = 1.f;
    };

    explicit AnimalModel(AnimalKind kind);
    /// The model of `kind`, built on first use and kept.
    static const AnimalModel& of(AnimalKind kind);
    /// Reads a model kind: "deer", "lion", "bear", "wolf", and "person", "shooter", "hunter"
    /// or "enemy" for a person. False for anything else.
    static bool kindFromName(std::string_view name, AnimalKind& kind);
    /// The motion a clip's name asks for, by the words in it (any case): run; walk, aim, move
    /// or trot; roar, howl, growl or call; attack, bite, hit, shoot or fire; death, die or
    /// dead. Anything else (idle, eat, ...) stands idle.
    /// A person's aim clip raises the rifle (attack) where an animal's walks.
    static Motion motionFor(AnimalKind kind, std::string_view clipName);

    AnimalKind kind() const { return kind_; }
    const std::vector<AnimalPart>& parts() const { return parts_; }
    /// The index of the part named `name`, or -1.
    int partIndex(std::string_view name) const;
    /// Seconds of one walk or run stride.
    float stridePeriod(Motion motion) const;

    /// Model-space transform of each part (`out` holds at least parts().size()) for `motion`
    /// `time` seconds in. Walk, run, idle and attack repeat; roar holds its raised head and
    /// death ends lying on the ground.
    void pose(Motion motion, float time, std::span<Mat4> out) const;
    /// The pose of a clip by name for the model of `kind`.
    static void pose(AnimalKind kind, std::string_view clipName, float clipTime, std::span<Mat4> out);
    /// The weighted mix of several clips' poses; no weight at all stands idle.
    void pose(std::span<const Layer> layers, std::span<Mat4> out) const;
    /// Every part at `posed` merged into one mesh in model space.
    Mesh posedMesh(std::span<const Mat4> posed) const;

private:
    /// A joint's turn (degrees: pitch about X, yaw about Y, roll about Z) and shift off its rest pivot.
    struct Joint {
        Vec3 angles{0, 0, 0};
        Vec3 offset{0, 0, 0};
    };
    /// The measures the motions need; set while the parts are built.
    struct Build {
        float legLength = 0.5f;
        float bodyLength = 1.f;
        float halfWidth = 0.2f;
        float restHeight = 1.f;  // the root joint above the ground
        float walkPeriod = 1.f, runPeriod = 0.5f;
        float deathNeckRoll = 0.f;  // degrees
        bool grazes = false, rears = false;
    };

    void buildQuadruped(AnimalKind kind);
    void buildPerson();
    void settleDeathPose();
    int add(std::string name, int parent, const Vec3& pivot, Mesh mesh);
    void jointsFor(Motion motion, float time, std::span<Joint> joints) const;
    /// jointsFor with the root moved so the lowest foot touches the ground (not for death).
    void plantedJoints(Motion motion, float time, std::span<Joint> joints) const;
    void quadrupedJoints(Motion motion, float time, std::span<Joint> joints) const;
    void personJoints(Motion motion, float time, std::span<Joint> joints) const;
    void compose(std::span<const Joint> joints, std::span<Mat4> out) const;

    /// A point of a leg's mesh that can touch the ground.
    struct Sole {
        int part = 0;
        Vec3 point{0, 0, 0};
    };
    void findSoles();

    AnimalKind kind_;
    std::vector<Sole> soles_;
    std::vector<AnimalPart> parts_;
    Build build_;
};

} // namespace tg
