/*
 * Draws the view's list of models in several passes over the same list, each taking its share by
 * the flags for in hand, seen through and animal. Rigid models go from the mesh cache straight to
 * the lit program, while animals are queued in bodies_ and drawn after the loop with the skinned
 * one. The shadow pass reuses the same meshes and poses through two depth programs. init() has to
 * succeed first, and uFill stays zero in the lit program except while drawInHand() runs.
 */
#include "app/render/ModelPass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/GroundPass.h"
#include "app/render/RifleView.h"
#include "app/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tg {

namespace {

// Serves both lit programs: with SKINNED defined ahead of it, skinMatrix() bends the vertex before
// uModel places it. The baked sun scales the sun's colour here, so direct light and the sun's part
// of the fill both fade in shade. Warmth is alpha times heat: alpha 0.5 under heat 0.8 gives 0.4.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uModelTint;
uniform vec4 uLook;  // x emission, y heat, z the ground's baked sun where it stands
uniform vec4 uFill;  // xyz toward the light behind the hunter's head, w how much comes from there
out vec3 vNormal;
out vec4 vBase;  // rgb the colour in linear light, w how warm this part of the body is
out vec4 vHaze;
out vec4 vShadow;
flat out vec4 vLook;
flat out vec3 vSunDir;
flat out vec3 vSunColor;
flat out vec3 vSkyAmbient;
flat out vec3 vGroundAmbient;
flat out vec4 vFill;
void main() {
#ifdef SKINNED
    mat4 skin = skinMatrix();
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
#endif
    // A vertex's alpha says how warm its part of the body is against the model's warmest.
    vBase = vec4(toLinear(aColor.rgb * uModelTint.rgb), aColor.a * uLook.y);
    vHaze = haze(world.xyz);
    vShadow = shadowCoord(world.xyz);
    vLook = uLook;
    vSunDir = uSunDir.xyz;
    vSunColor = uSunColor.rgb * uLook.z;
    vSkyAmbient = uSkyAmbient.rgb;
    vGroundAmbient = uGroundAmbient.rgb;
    vFill = uFill;
    passFinish();
    gl_Position = uViewProjection * world;
}
)";

// Lit per pixel: models are small and curved. Emissive things (flashes, sparks) keep their
// own colour, bright, whatever the light.
const char* const kFragment = R"(
in vec3 vNormal;
in vec4 vBase;
in vec4 vHaze;
in vec4 vShadow;
flat in vec4 vLook;
flat in vec3 vSunDir;
flat in vec3 vSunColor;
flat in vec3 vSkyAmbient;
flat in vec3 vGroundAmbient;
flat in vec4 vFill;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, vSunDir), 0.0) * sunVisible(vShadow);
    vec3 ambient = mix(vGroundAmbient, vSkyAmbient, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
    ambient += (vSkyAmbient + 0.15 * vSunColor) * (vFill.w * max(dot(n, vFill.xyz), 0.0));
    vec3 lit = vBase.rgb * (vSunColor * sun + ambient);
    lit = mix(lit, vBase.rgb * 2.5, vLook.x);
    lit = mix(lit, vHaze.rgb, vHaze.a * (1.0 - vLook.x * 0.5));
    fragColor = vec4(finish(lit), vBase.w * (1.0 - vHaze.a));
}
)";

// Places a vertex by the same product as the lit shader, so a shadow follows the pose its body is
// drawn in.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLight;
void main() {
#ifdef SKINNED
    gl_Position = uLight * (uModel * (skinMatrix() * vec4(aPosition, 1.0)));
#else
    gl_Position = uLight * (uModel * vec4(aPosition, 1.0));
#endif
}
)";

const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The columns' lengths are the scales along the axes. Taking the largest keeps a bounding sphere
// big enough under uneven scale: scales of 1, 3 and 2 turn a radius of 0.5 into 1.5.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

/// How much light reaches the rifle in hand from behind the hunter: the sky's and some of the
/// sun's, thrown back by the ground and the air around him.
constexpr float kInHandFill = 1.8f;

/// How far toward the eye a marker inside an animal is drawn, so its body does not hide it.
constexpr float kMarkerLift = 0.7f;

/// The shot's kick: sharp, gone within a few tenths of a second.
float kickAt(double sinceShot) { return sinceShot < 0 || sinceShot > 0.6 ? 0.f : float(std::exp(-sinceShot * 12.0)); }

} // namespace

// The skinned text is put in front because the shaders test SKINNED and call skinMatrix(), and
// GLSL needs both before their use. The first failed build ends the setup with false.
bool ModelPass::init(int shadowTaps) {
    char defines[48];
    std::snprintf(defines, sizeof defines, "#define SHADOW_TAPS %d\n", shadowTaps);
    const std::string skinned = std::string("#define SKINNED 1\n") + SkinnedPass::kVertexGlsl;
    const std::string vertex = std::string(defines) + FrameUniforms::kVertexGlsl + ShadowMap::kVertexGlsl;
    const std::string fragment = std::string(defines) + FrameUniforms::kFragmentGlsl + ShadowMap::kFragmentGlsl + kFragment;
    if (!lit_.build("models", vertex + kVertex, fragment)) return false;
    if (!litSkinned_.build("animal bodies", skinned + vertex + kVertex, fragment)) return false;
    // A program keeps its sampler's unit, so setting it once holds for later frames. With no
    // shadow taps the sampler is left alone.
    for (const Shader* s : {&lit_, &litSkinned_}) {
        s->use();
        if (shadowTaps > 0) s->set("uShadowMap", ShadowMap::kUnit);
    }
    if (!depth_.build("model depth", kDepthVertex, kDepthFragment) ||
        !depthSkinned_.build("animal body depth", skinned + kDepthVertex, kDepthFragment))
        return false;
    skinned_.prepare();
    return true;
}

bool ModelPass::draws(const ModelDraw& d) { return d.recipe.kind != "tree" && d.recipe.kind != "snow"; }

// Makes the same test as the loop in drawInHand(), so the early return there skips nothing that
// would be drawn.
bool ModelPass::anyInHand(const WorldView& v) {
    return std::any_of(v.models.begin(), v.models.end(), [](const ModelDraw& d) { return d.inHand && !d.animal; });
}

// The sphere sits at the box's centre with half its diagonal as radius: a box of 2 x 4 x 4 has a
// diagonal of 6 and so a radius of 3.
ModelPass::CachedMesh ModelPass::upload(const Mesh& mesh) {
    CachedMesh m;
    m.gpu.upload(mesh);
    const Mesh::Bounds b = mesh.bounds();
    m.centre = (b.min + b.max) * 0.5f;
    m.radius = glm::length(b.max - b.min) * 0.5f;
    return m;
}

// The recipe is read only when the key is new, so two recipes under one key would share the first
// one's mesh. The reference survives later insertions, since an unordered_map doesn't move its
// elements.
ModelPass::CachedMesh& ModelPass::modelMesh(const ModelDraw& d, RenderStats& stats) {
    const std::size_t before = models_.builds();
    CachedMesh& m = models_.get(d.key, [&] { return upload(buildModelMesh(d.recipe)); });
    stats.meshBuilds += models_.builds() - before;
    return m;
}

void ModelPass::drawMesh(const Shader& s, const CachedMesh& m, const Mat4& world, const Vec4& tint, float heat,
                         float emission, float bakedSun, RenderStats& stats) const {
    if (m.gpu.empty()) return;
    // The inverse transpose keeps normals square to the surface under uneven scale: stretching y
    // by 2 halves a normal's y, and the fragment shader restores its length. A world matrix with a
    // zero scale has no inverse.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    s.set("uModel", world);
    s.set("uNormalMatrix", normal);
    s.set("uModelTint", tint);
    s.set("uLook", Vec4(emission, heat, bakedSun, 0.f));
    m.gpu.draw();
    ++stats.drawCalls;
    stats.triangles += m.gpu.indexCount() / 3;
}

// Rigid models are drawn as the loop meets them; animals are only queued, so the program changes
// once for all of them and not at each one.
void ModelPass::draw(const FrameContext& f, const GroundPass& ground) {
    const WorldView& v = f.view;
    lit_.use();
    for (const ModelDraw& d : v.models) {
        if (d.inHand || d.seenThrough || !draws(d)) continue;
        if (d.animal) {
            const Vec3 at(d.world[3]);
            // An animal gets a fixed sphere of 2.5 around its origin, scaled, so culling needs no
            // mesh. With 600 pixels for one unit at distance one, it covers 15 pixels at distance
            // 100 and is kept; at 3000 it covers 0.5 and is dropped.
            const float reach = 2.5f * maxScale(d.world);
            const float dist = std::max(glm::length(at - v.eye), 0.01f);
            if (!f.frustum.sphereVisible(at, reach) || reach * f.pixelsAtOne / dist < 0.6f) {
                ++f.stats.modelsCulled;
                continue;
            }
            // The queue holds a pointer into the view's list, which must not change before
            // drawBodies() empties the queue at the end of this call.
            bodies_.push_back({&d, AnimalBody::detailFor(reach * f.pixelsAtOne / dist), ground.bakedSun(at.x, at.z)});
            ++f.stats.modelsDrawn;
            continue;
        }
        // The bounds come from the mesh, so it is fetched, and on first use built, even for a
        // model that is then culled.
        CachedMesh& m = modelMesh(d, f.stats);
        const Vec3 centre(d.world * Vec4(m.centre, 1.f));
        const float radius = m.radius * maxScale(d.world);
        // Measured to the sphere's surface. An eye inside the sphere gives a negative distance,
        // raised to 0.01, so a model around the eye counts as very large and the division stays
        // finite.
        const float dist = std::max(glm::length(centre - v.eye) - radius, 0.01f);
        if (!f.frustum.sphereVisible(centre, radius) || radius * f.pixelsAtOne / dist < 0.5f) {
            ++f.stats.modelsCulled;
            continue;
        }
        // One sample at the centre shades the whole model. Glowing things skip the lookup and take
        // the full sun.
        const float sun = d.emission > 0.f ? 1.f : ground.bakedSun(centre.x, centre.z);
        drawMesh(lit_, m, d.world, d.tint, d.heat, d.emission, sun, f.stats);
        ++f.stats.modelsDrawn;
    }
    drawBodies(f);
}

std::span<const Mat4> ModelPass::skinOf(const WorldView& v, const ModelDraw& d) {
    const AnimalModel& model = AnimalModel::of(d.animalKind);
    // Takes the smallest of the model's parts, the two fixed limits and the poses left from d.pose
    // on: with 100 poses, a start at 90 leaves 10. The inner min keeps the unsigned subtraction
    // from wrapping.
    const std::size_t parts = std::min<std::size_t>(
        {model.parts().size(), std::size_t(AnimalModel::kMaxParts), std::size_t(SkinMesh::kMaxBones),
         v.poses.size() - std::min(v.poses.size(), std::size_t(d.pose))});
    AnimalBody::skinning(model, std::span<const Mat4>(v.poses.data() + d.pose, parts), skin_);
    return std::span<const Mat4>(skin_.data(), parts);
}

// Each body is drawn before the next skinOf() call overwrites the shared matrices. Both ways out
// leave lit_ in use, as draw() set it.
void ModelPass::drawBodies(const FrameContext& f) {
    if (bodies_.empty()) return;
    litSkinned_.use();
    for (const BodyDraw& b : bodies_) {
        const ModelDraw& d = *b.draw;
        litSkinned_.set("uModel", d.world);
        litSkinned_.set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(glm::mat3(d.world)))));
        litSkinned_.set("uModelTint", d.tint);
        litSkinned_.set("uLook", Vec4(d.emission, d.heat, b.bakedSun, 0.f));
        f.stats.triangles += skinned_.draw(litSkinned_, d.animalKind, b.detail, skinOf(f.view, d));
        ++f.stats.drawCalls;
    }
    bodies_.clear();
    lit_.use();
}

void ModelPass::drawMarkers(const FrameContext& f, const GroundPass&) {
    const WorldView& v = f.view;
    lit_.use();
    for (const ModelDraw& d : v.models) {
        if (!d.seenThrough || d.inHand) continue;
        const Vec3 at(d.world[3]);
        const float distance = glm::length(v.eye - at);
        // Too near the eye the direction toward it is undefined, and the division below could be
        // by zero.
        if (distance < 0.05f) continue;
        const float shift = std::min(kMarkerLift, distance * 0.5f);
        const Vec3 toEye = (v.eye - at) / distance;
        // Read from the right: move the marker to the origin, shrink it, then put it back nearer
        // the eye. At distance 10 the shift is 0.7 and the scale 0.93, so it looks the same size;
        // at distance 1 the shift is capped at 0.5, so it can't pass the eye.
        const Mat4 lifted = glm::translate(Mat4(1.f), at + toEye * shift) *
                            glm::scale(Mat4(1.f), Vec3((distance - shift) / distance)) * glm::translate(Mat4(1.f), -at);
        drawMesh(lit_, modelMesh(d, f.stats), lifted * d.world, d.tint, d.heat, d.emission, 1.f, f.stats);
        ++f.stats.modelsDrawn;
    }
}

void ModelPass::drawInHand(const FrameContext& f, double since) {
    const WorldView& v = f.view;
    if (!anyInHand(v)) return;
    lit_.use();
    // Light from behind the hunter's head lights what he holds on the sides he sees: without
    // it, a rifle facing away from a low sun shows only its dark side, black against the evening.
    lit_.set("uFill", Vec4(v.rotation * glm::normalize(Vec3(-0.35f, 0.5f, -0.8f)), kInHandFill));
    const float kick = kickAt(since);
    const Mat4 eye = glm::translate(Mat4(1.f), v.eye) * glm::mat4_cast(v.rotation);
    // Built in the eye's space, where z points ahead: at the shot the model goes 0.015 up and 0.07
    // back, and its front tips up by 0.12 radians. After 0.1 seconds about 0.3 of that is left.
    const Mat4 recoil = glm::rotate(glm::translate(Mat4(1.f), Vec3(0, 0.015f * kick, -0.07f * kick)), -0.12f * kick,
                                    Vec3(1, 0, 0));
    // Going into the eye's space and back lets the recoil act on models placed in the world.
    // Without a kick this is the identity.
    const Mat4 kicked = eye * recoil * glm::inverse(eye);
    for (const ModelDraw& d : v.models) {
        if (!d.inHand || d.animal) continue;
        if (RifleView::draws(d)) {
            // The rifle and the hands come in pieces that move of their own (kick, bolt, flash).
            RifleView::pieces(d, since, rifle_);
            for (const RifleView::Piece& p : rifle_) {
                // Pieces share the cache with whole models but have their own builder, so
                // modelMesh() can't fetch them and the builds are counted here.
                const std::size_t before = models_.builds();
                CachedMesh& m = models_.get(p.key, [&] { return upload(RifleView::meshOf(d, p.part)); });
                f.stats.meshBuilds += models_.builds() - before;
                drawMesh(lit_, m, p.world, d.tint, p.heat, p.emission, 1.f, f.stats);
            }
            continue;
        }
        const Mat4 world = kicked * d.world;
        drawMesh(lit_, modelMesh(d, f.stats), world, d.tint, d.heat, d.emission, 1.f, f.stats);
        // A negative time means no shot, as in kickAt(). The flash is placed from the kicked
        // matrix, so it stays on the muzzle as the rifle recoils.
        if (d.recipe.kind == "rifle" && since >= 0 && since < 0.07) {
            ModelDraw flash;
            flash.recipe = {"flash", 0, Vec3(1), {1.f, 0.8f, 0.35f, 1.f}};
            flash.key = meshKey(flash.recipe);
            const Mat4 at = world * glm::scale(glm::translate(Mat4(1.f), Vec3(0, 0.015f, 0.82f)), Vec3(0.14f));
            drawMesh(lit_, modelMesh(flash, f.stats), at, Vec4(1.f), 0.f, 1.f, 1.f, f.stats);
        }
    }
    // The uniform stays set in the program, so without this the world's models drawn later with
    // lit_ would get the fill too.
    lit_.set("uFill", Vec4(0.f));
}

namespace {

/// The models the shadow map holds: all but what the hunter holds, the see-through and the
/// glowing, standing near enough to the eye for the map to reach their shadows.
bool castsShadowHere(const ModelDraw& d, const WorldView& v, float reach) {
    if (d.inHand || d.seenThrough || !ModelPass::draws(d) || d.emission > 0.f) return false;
    const Vec3 at(d.world[3]);
    // Only the distance along the ground counts, not height. The 1.6 applies to the square,
    // widening the reach about 1.26 times: a reach of 50 takes in models up to about 63 away.
    const Vec2 off(at.x - v.eye.x, at.z - v.eye.z);
    return glm::dot(off, off) <= reach * reach * 1.6f;
}

} // namespace

bool ModelPass::castsShadow(const WorldView& v, float reach) {
    return std::any_of(v.models.begin(), v.models.end(), [&](const ModelDraw& d) { return castsShadowHere(d, v, reach); });
}

// Nothing is culled to the view here, since a caster outside it can still throw a shadow into it.
// Each program keeps its own uLight, so returning to depth_ after an animal needs no new matrix.
void ModelPass::drawDepth(const FrameContext& f, const Mat4& light, float reach) {
    const WorldView& v = f.view;
    depth_.use();
    depth_.set("uLight", light);
    for (const ModelDraw& d : v.models) {
        if (!castsShadowHere(d, v, reach)) continue;
        if (d.animal) {
            // Shadows are soft and small: the coarsest body casts them.
            depthSkinned_.use();
            depthSkinned_.set("uLight", light);
            depthSkinned_.set("uModel", d.world);
            f.stats.triangles += skinned_.draw(depthSkinned_, d.animalKind, AnimalBody::Distant, skinOf(v, d));
            depth_.use();
            continue;
        }
        const CachedMesh& m = modelMesh(d, f.stats);
        depth_.set("uModel", d.world);
        m.gpu.draw();
        f.stats.triangles += m.gpu.indexCount() / 3;
    }
}

} // namespace tg
