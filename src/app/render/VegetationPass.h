#pragma once
// Grass, wild flowers and bushes around the eye, from the VegetationField of the first
// terrain: cut-out cards turned toward the eye, bending in the scene's wind (more at their
// tips, in gusts), thinning and shrinking away with distance so no edge shows where they end.
// Lit per corner (the sun through the shadow map, the ground's baked shade at the root),
// so each pixel pays for one texture read.

#include "app/render/Bitmap.h"
#include "app/render/FrameContext.h"
#include "app/render/InstancedMesh.h"
#include "app/render/Shader.h"
#include "app/render/Texture.h"
#include "app/render/VegetationField.h"

#include <array>
#include <future>
#include <memory>
#include <vector>

namespace tg {

class GroundPass;

class VegetationPass {
public:
    VegetationPass() = default;
    ~VegetationPass();
    VegetationPass(const VegetationPass&) = delete;
    VegetationPass& operator=(const VegetationPass&) = delete;

    bool init(int shadowTaps);
    /// Follows the ground: a new terrain (or a re-baked shade) makes a new field.
    void prepare(const FrameContext& f, const GroundPass& ground);
    void draw(const FrameContext& f);

private:
    struct Pictures {
        std::vector<Bitmap> plants, leaves;
    };
    Shader program_;
    std::array<InstancedMesh, 3> meshes_;  // grass cards, flower cards, bushes
    std::array<std::vector<Instance>, 3> rows_;
    Texture plants_, leaves_;
    bool picturesReady_ = false;
    std::future<Pictures> picturesJob_;
    std::unique_ptr<VegetationField> field_;
    const GroundSampler* fieldGround_ = nullptr;
    int fieldMap_ = -1;
    float fieldDensity_ = -1.f;
};

} // namespace tg
