/*
 * Draws the plants of a VegetationField as three instanced meshes: grass cards, flower cards and
 * bushes. init builds the shader and meshes and starts painting the pictures on another thread;
 * prepare uploads them once done and rebuilds the field when the ground or density changes; draw
 * gathers the visible rows and issues up to three draw calls. Call prepare before draw, on the
 * thread that owns the GL context, because the field points into the ground without owning it.
 * Until both pictures and field exist, draw does nothing.
 */
#include "app/render/VegetationPass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/Jobs.h"
#include "app/render/GroundPass.h"
#include "app/render/ProceduralTextures.h"
#include "app/render/ShadowMap.h"
#include "app/render/ThermalLook.h"

#include <cmath>
#include <cstdio>

namespace tg {

namespace {

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iPlace;
layout(location = 5) in vec4 iShape;
layout(location = 6) in vec4 iExtra;
uniform float uReach;
uniform float uFacing;
uniform vec2 uCells;
out vec2 vUv;
out vec3 vColour;
void main() {
    vec3 root = iPlace.xyz;
    // Plants past their share of the density shrink away before they go.
    float d = length(root.xz - uEye.xz);
    float t = clamp((d - uReach * 0.3) / (uReach * 0.7), 0.0, 1.0);
    float kept = (1.0 - t) * (1.0 - t);
    float grow = clamp((kept - iShape.w * 0.159155) * 10.0, 0.0, 1.0);
    // Plants at the hunter's feet lie low (he stands in them), and no bush stands right in front.
    grow *= mix(0.35, 1.0, clamp((d - 1.5) / 3.0, 0.0, 1.0));
    if (uFacing < 0.5) grow *= clamp((d - 6.0) / 4.0, 0.0, 1.0);
    vec3 p = aPosition * vec3(iPlace.w, iExtra.w, iPlace.w) * grow;
    vec3 world;
    if (uFacing > 0.5) {
        // A card turned toward the eye, a little off it by the plant's own turn.
        vec2 toEye = uEye.xz - root.xz;
        toEye /= max(length(toEye), 0.001);
        vec2 side = normalize(vec2(toEye.y, -toEye.x) + iShape.xy * 0.4);
        world = root + vec3(side.x * p.x, p.y, side.y * p.x);
    } else {
        world = root + vec3(iShape.x * p.x - iShape.y * p.z, p.y, iShape.y * p.x + iShape.x * p.z);
    }
    // The wind bends the tops: a steady lean, a sway in waves across the field, and gusts.
    float bend = aPosition.y * aPosition.y * iExtra.w;
    float wave = sin(uEye.w * 1.7 + iShape.w + root.x * 0.23 + root.z * 0.19);
    float gust = sin(uEye.w * 0.45 + root.x * 0.031 - root.z * 0.027);
    world.xz += uWind.xy * bend * (0.12 + 0.1 * wave + 0.12 * uWind.z * max(gust, 0.0));
    vUv = (vec2(mod(iShape.z, uCells.x), floor(iShape.z / uCells.x)) + aUv) / uCells;
    // Lit at the corners: darker at the root, where the blades shade each other.
    float sun = (0.55 + 0.45 * max(uSunDir.y, 0.0)) * sunVisibleAt(world);
    vec3 light = uSunColor.rgb * sun + uSkyAmbient.rgb * 1.1;
    vec3 c = toLinear(iExtra.rgb) * light * mix(0.72, 1.05, aPosition.y);
    vec4 h = haze(world);
    vColour = finishHere(mix(c, h.rgb, h.a));
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Texels are either dropped or drawn whole, so the cards need no sorting by depth. Alpha carries
// the plant's heat instead of opacity.
const char* const kFragment = R"(
in vec2 vUv;
in vec3 vColour;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uPicture, vUv);
    if (t.a < 0.5) discard;
    fragColor = vec4(vColour * t.rgb, PLANT_HEAT);
}
)";

/// A bush of unit size: leaf cards crossing at its middle and leaning out around it.
Mesh bush() {
    Mesh m;
    const int cards = 5;
    for (int i = 0; i < cards; ++i) {
        // Half a turn is enough because a card shows from both sides: five cards stand 36 degrees
        // apart.
        const float a = 3.14159265f * float(i) / float(cards);
        const Vec3 side(std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f);
        // Neighbouring cards lean opposite ways, each at right angles to its own width, with the
        // top shifted by 0.5 * 0.25 = 0.125.
        const float lean = (i % 2) ? 0.25f : -0.25f;
        const Vec3 up = Vec3(-side.z * lean, 1.f, side.x * lean);
        const auto base = std::uint32_t(m.vertices.size());
        // The picture's v runs from 1 at the foot to 0 at the top, and the foot sits at y = 0 so
        // that scaling by height keeps it on the ground.
        m.vertices.push_back({-side, {0, 1, 0}, Vec4(1), {0, 1}});
        m.vertices.push_back({side, {0, 1, 0}, Vec4(1), {1, 1}});
        m.vertices.push_back({side + up, {0, 1, 0}, Vec4(1), {1, 0}});
        m.vertices.push_back({-side + up, {0, 1, 0}, Vec4(1), {0, 0}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // A flat cap of leaves on top.
    const auto base = std::uint32_t(m.vertices.size());
    m.vertices.push_back({{-0.45f, 0.75f, -0.45f}, {0, 1, 0}, Vec4(1), {0, 0}});
    m.vertices.push_back({{0.45f, 0.75f, -0.45f}, {0, 1, 0}, Vec4(1), {1, 0}});
    m.vertices.push_back({{0.45f, 0.75f, 0.45f}, {0, 1, 0}, Vec4(1), {1, 1}});
    m.vertices.push_back({{-0.45f, 0.75f, 0.45f}, {0, 1, 0}, Vec4(1), {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return m;
}

} // namespace

// wait may not be called on an empty future, which is what remains before init or after prepare
// has taken the result.
VegetationPass::~VegetationPass() {
    if (picturesJob_.valid()) picturesJob_.wait();
}

// Can run again with another number of shadow taps: the program is built anew, while meshes and
// pictures are made once. Returns false if the shader fails, before anything else is set up.
bool VegetationPass::init(int shadowTaps) {
    char defines[48];
    std::snprintf(defines, sizeof defines, "#define SHADOW_TAPS %d\n", shadowTaps);
    // The define comes first so that the GLSL after it can see it.
    const std::string head = std::string(defines) + FrameUniforms::kVertexGlsl + ShadowMap::kVertexGlsl;
    char heat[40];
    std::snprintf(heat, sizeof heat, "#define PLANT_HEAT %.3f\n", double(ThermalLook::materialHeat("grass")));
    if (!program_.build("vegetation", head + kVertex, std::string(heat) + FrameUniforms::kFragmentGlsl + kFragment))
        return false;
    program_.use();
    program_.set("uPicture", 0);
    if (shadowTaps > 0) program_.set("uShadowMap", ShadowMap::kUnit);
    if (meshes_[0].trianglesPerCopy() == 0) {
        meshes_[0].setMesh(Mesh::card(true));
        meshes_[1].setMesh(Mesh::card(true));
        meshes_[2].setMesh(bush());
    }
    // Starts only when no result is in and no job is pending. The job returns plain bitmaps and
    // leaves uploading to prepare, since GL calls need a current context.
    if (!picturesReady_ && !picturesJob_.valid())
        picturesJob_ = std::async(std::launch::async, [] {
            Pictures p;
            p.plants = ProceduralTextures::plantAtlas(256, 128).mipChain(true);
            p.plants.resize(std::min<std::size_t>(p.plants.size(), 6));  // cells stay apart at every level
            p.leaves = ProceduralTextures::leafCard(256, false).mipChain(true);
            return p;
        });
    return true;
}

void VegetationPass::prepare(const FrameContext& f, const GroundPass& ground) {
    if (jobDone(picturesJob_)) {
        // get empties the future, so the upload happens once per job.
        Pictures p = picturesJob_.get();
        plants_.uploadMipmapped(p.plants, false);
        leaves_.uploadMipmapped(p.leaves, false);
        picturesReady_ = true;
    }
    const GroundSampler* g = ground.sampler();
    // Without a ground the field goes too, as it would point at a sampler that may no longer
    // exist; clearing fieldGround_ makes the next ground build a new one.
    if (!g) {
        field_.reset();
        fieldGround_ = nullptr;
        return;
    }
    if (g != fieldGround_ || ground.mapVersion() != fieldMap_ || f.quality.grassDensity != fieldDensity_) {
        // The field shares the ground's painting; it is rebuilt when the ground or its shade changes.
        const GroundPass* gp = &ground;
        // This shared_ptr has an empty owner: it points at g but neither keeps it alive nor frees
        // it. The lambda below holds the pass by bare pointer in the same way.
        auto shared = std::shared_ptr<const GroundSampler>(std::shared_ptr<const GroundSampler>{}, g);
        field_ = std::make_unique<VegetationField>(shared, [gp](float x, float z) { return gp->bakedSun(x, z); },
                                                   f.quality.grassDensity);
        fieldGround_ = g;
        fieldMap_ = ground.mapVersion();
        fieldDensity_ = f.quality.grassDensity;
    }
}

void VegetationPass::draw(const FrameContext& f) {
    if (!field_ || !picturesReady_ || f.quality.grassDistance <= 0.f) return;
    field_->gather(f.view.eye, f.quality.grassDistance, &f.frustum, rows_);
    // Cards are seen from behind as well, so culling is off here and back on at the end.
    glDisable(GL_CULL_FACE);
    program_.use();
    for (int k = 0; k < 3; ++k) {
        // Set even when the list is empty, so that the count tested next is this frame's and not
        // the last one's.
        meshes_[std::size_t(k)].setInstances(rows_[std::size_t(k)]);
        if (meshes_[std::size_t(k)].instances() == 0) continue;
        const bool bushes = k == 2;
        (bushes ? leaves_ : plants_).bind(0);
        // Must match the doubled reach gather gives bushes, or they would shrink to nothing at
        // half their range.
        program_.set("uReach", f.quality.grassDistance * (bushes ? 2.f : 1.f));
        program_.set("uFacing", bushes ? 0.f : 1.f);
        // Columns and rows of the picture: with 4 by 2, cell 5 is column 1 of row 1. A bush has
        // cell 0 and uses its whole picture.
        program_.set("uCells", bushes ? Vec2(1, 1) : Vec2(4, 2));
        f.stats.triangles += meshes_[std::size_t(k)].draw();
        f.stats.grassDrawn += meshes_[std::size_t(k)].instances();
        ++f.stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
}

} // namespace tg
