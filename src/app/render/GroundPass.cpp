#include "app/render/GroundPass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/Jobs.h"
#include "app/render/ModelMeshes.h"
#include "app/render/ProceduralTextures.h"
#include "app/render/ShadowMap.h"
#include "app/render/ThermalLook.h"
#include "platform/Terrain.h"
#include "platform/render/GroundLook.h"
#include "platform/render/SnowCover.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

// Pieces small enough that each one's level of detail suits all of it: a near piece is drawn whole
// at full detail, and the rasteriser pays for every triangle it is sent.
constexpr int kPieceCells = 16;
/// Metres one repeat of the fine detail texture covers, and of the coarser second layer.
constexpr float kDetailMetres = 2.2f;
constexpr float kCoarseMetres = 11.f;

// A software rasteriser pays for every value handed from the vertices to the pixels, so the
// ground hands on few: where it is (for its pictures), the light already split into what the
// sun, the sky and the ground below give and dimmed by the haze, the haze's own colour, the
// shadow map's coordinates and the detail patterns' shares (scaled by how near the eye it is).
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDetail;
uniform vec3 uOrigin;
uniform vec2 uInvExtent;
uniform vec2 uDetailReach;  // x metres, y 1 when the detail picture is ready
out vec2 vWorldXz;
out vec3 vLight;    // x the sun's share, y the sky's, z the ground's, all dimmed by the haze
out vec4 vHazed;    // the haze's colour times how much of it there is, and how much (w)
out vec4 vShadow;
out vec4 vDetail;   // the detail patterns' shares, times how near the eye
flat out vec4 vMapPlace;  // xy map uv per metre, zw map uv at world (0, 0)
flat out vec3 vSunColor;
flat out vec3 vSkyColor;
flat out vec3 vGroundColor;
void main() {
    vec3 world = aPosition + uOrigin;
    vWorldXz = world.xz;
    vec4 h = haze(world);
    vec3 n = normalize(aNormal);
    float up = clamp(n.y * 0.5 + 0.5, 0.0, 1.0);
    vLight = vec3(max(dot(n, uSunDir.xyz), 0.0), up, 1.0 - up) * (1.0 - h.a);
    vHazed = vec4(h.rgb * h.a, h.a);
    vShadow = shadowCoord(world);
    float near = clamp(1.5 - 1.5 * length(world - uEye.xyz) / uDetailReach.x, 0.0, 1.0) * uDetailReach.y;
    vDetail = aDetail / max(dot(aDetail, vec4(1.0)), 0.001) * (1.3 * near);
    vMapPlace = vec4(uInvExtent, -uOrigin.xz * uInvExtent);
    vSunColor = uSunColor.rgb;
    vSkyColor = uSkyAmbient.rgb;
    vGroundColor = uGroundAmbient.rgb;
    passFinish();
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The map gives the covers' colour (already darkened in hollows) and, in alpha, the sun the
// hills and trees leave; near the eye the detail patterns break the colour into grain.
// Alpha out is heat: the ground is cold.
const char* const kFragment = R"(
in vec2 vWorldXz;
in vec3 vLight;
in vec4 vHazed;
in vec4 vShadow;
in vec4 vDetail;
flat in vec4 vMapPlace;
flat in vec3 vSunColor;
flat in vec3 vSkyColor;
flat in vec3 vGroundColor;
uniform sampler2D uMap;
uniform sampler2D uDetail;
out vec4 fragColor;
void main() {
    vec4 m = texture(uMap, vWorldXz * vMapPlace.xy + vMapPlace.zw);
    vec3 albedo = toLinear(m.rgb);
    float nearness = dot(vDetail, vec4(1.0));
    if (nearness > 0.0) {
        // Each pattern averages one half: the grain brightens and darkens about the colour.
        float k = 1.0 + dot(vDetail, texture(uDetail, vWorldXz * DETAIL_SCALE)) - 0.65 * nearness;
#ifdef SECOND_DETAIL
        k *= 1.0 + (dot(vDetail, texture(uDetail, vWorldXz.yx * COARSE_SCALE)) - 0.65 * nearness) * 0.6;
#endif
        albedo *= k;
    }
    vec3 light = vSunColor * (vLight.x * m.a * sunVisible(vShadow)) + vSkyColor * vLight.y + vGroundColor * vLight.z;
    // The ground's warmth for the thermal view, fading into the air's with distance.
    fragColor = vec4(finish(albedo * light + vHazed.rgb), GROUND_HEAT * (1.0 - vHazed.w));
}
)";

GroundPalette paletteOf(const Terrain& t) {
    GroundPalette p;
    if (const auto* look = t.object().get<GroundLook>(); look && look->enabled()) {
        p.grass = look->grass;
        p.dryGrass = look->dryGrass;
        p.earth = look->earth;
        p.rock = look->rock;
        p.sand = look->sand;
        p.snow = look->snow;
        p.dryness = std::clamp(look->dryness, 0.f, 1.f);
        p.bareness = std::clamp(look->bareness, 0.f, 1.f);
        p.rockFrom = look->rockFrom;
        p.rockTo = std::max(look->rockTo, look->rockFrom + 0.01f);
        p.vegetation = std::clamp(look->vegetation, 0.f, 2.f);
        p.flowers = std::clamp(look->flowers, 0.f, 1.f);
    }
    return p;
}

} // namespace

GroundPass::~GroundPass() {
    // Unfinished bakes finish before the textures they would fill are gone.
    if (detailJob_.valid()) detailJob_.wait();
    for (auto& [id, e] : entries_)
        if (e.baking.valid()) e.baking.wait();
}

bool GroundPass::init(int shadowTaps) {
    char defines[200];
    std::snprintf(defines, sizeof defines,
                  "#define SHADOW_TAPS %d\n#define DETAIL_SCALE %.5f\n#define COARSE_SCALE %.5f\n#define GROUND_HEAT %.3f\n%s",
                  shadowTaps, 1.0 / kDetailMetres, 1.0 / kCoarseMetres, double(ThermalLook::kGround),
                  shadowTaps >= 4 ? "#define SECOND_DETAIL\n" : "");
    const std::string vertex = std::string(defines) + FrameUniforms::kVertexGlsl + ShadowMap::kVertexGlsl + kVertex;
    const std::string fragment = std::string(defines) + FrameUniforms::kFragmentGlsl + ShadowMap::kFragmentGlsl + kFragment;
    if (!program_.build("ground", vertex, fragment)) return false;
    program_.use();
    program_.set("uMap", 0);
    program_.set("uDetail", 1);
    if (shadowTaps > 0) program_.set("uShadowMap", ShadowMap::kUnit);
    if (!plain_.valid()) {
        const std::uint8_t white[4] = {200, 200, 200, 255};
        plain_.upload(1, 1, Texture::Format::Rgba, white);
    }
    if (!detailReady_ && !detailJob_.valid())
        detailJob_ = std::async(std::launch::async, [] { return ProceduralTextures::groundDetail(512).mipChain(); });
    return true;
}

const GroundPass::Entry* GroundPass::first() const {
    auto it = entries_.find(firstId_);
    return it == entries_.end() ? nullptr : &it->second;
}

const GroundSampler* GroundPass::sampler() const {
    const Entry* e = first();
    return e ? e->sampler.get() : nullptr;
}

float GroundPass::bakedSun(float x, float z) const {
    const Entry* e = first();
    if (!e || e->sunPixels.empty() || !e->sampler) return 1.f;
    const GroundSampler& g = *e->sampler;
    const int s = e->sunSize;
    const int tx = int((x - g.origin().x) / g.extentX() * float(s)), tz = int((z - g.origin().z) / g.extentZ() * float(s));
    if (tx < 0 || tz < 0 || tx >= s || tz >= s) return 1.f;
    return float(e->sunPixels[std::size_t(tz) * std::size_t(s) + std::size_t(tx)]) / 255.f;
}

void GroundPass::build(Entry& e, const Terrain& t, const std::vector<SnowPatch>& snow) {
    e.sampler = std::make_shared<const GroundSampler>(t, paletteOf(t), snow);
    e.snow = snow;
    const GroundSampler& g = *e.sampler;
    const int n = t.samplesPerSide();
    // The share of each detail pattern at every grid sample, worked out once for all levels.
    std::vector<Vec4> weights(std::size_t(n) * std::size_t(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = g.origin().x + float(x) * t.cellSizeX(), wz = g.origin().z + float(z) * t.cellSizeZ();
            weights[std::size_t(z) * std::size_t(n) + std::size_t(x)] = GroundSampler::detailWeights(g.layers(wx, wz));
        }
    const GroundPaint paint = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return weights[std::size_t(z) * std::size_t(n) + std::size_t(x)];
    };
    e.pieces.clear();
    forEachTerrainPiece(t, paint, kPieceCells, 4, [&](TerrainPieceLevels&& p) {
        Piece& piece = e.pieces.emplace_back();
        piece.mesh.upload(p.mesh);
        for (std::size_t level = 0; level < piece.detail.size(); ++level) piece.detail[level] = p.levels[level];
        piece.min = p.min;
        piece.max = p.max;
    });
    e.revision = t.revision();
    e.origin = t.object().position();
    e.cell = std::max(t.cellSizeX(), t.cellSizeZ());
    e.bakedFor = ~0ull;
    // A small map of the covers' colours at once, so the first frames show the right ground;
    // the full map, with its hollows and shadows, follows from the worker.
    std::vector<Bitmap> quick = TerrainBake::colourMap(g, Vec3(0, 1, 0), 128, {}, false).mipChain();
    e.map.uploadMipmapped(quick, false);
    e.sunPixels.clear();
    e.sunSize = 0;
    e.mapReady = true;
}

void GroundPass::startBake(Entry& e, const FrameContext& f) {
    std::vector<TreeShade> trees;
    for (const ModelDraw& d : f.view.models) {
        if (d.recipe.kind != "tree") continue;
        const Vec3 at(d.world[3]);
        trees.push_back({Vec2(at.x, at.z), std::max(d.recipe.size.x * 0.42f, 0.5f), std::max(d.recipe.size.y, 1.f)});
    }
    const Vec3 sun = f.view.light.towardSun;
    const int size = f.quality.groundMapSize;
    std::shared_ptr<const GroundSampler> g = e.sampler;
    e.bakedFor = f.view.light.source;
    e.bakedSun = sun;
    e.bakedSize = size;
    e.baking = std::async(std::launch::async, [g, sun, size, trees = std::move(trees)] {
        return TerrainBake::colourMap(*g, sun, size, trees).mipChain();
    });
}

void GroundPass::prepare(const FrameContext& f) {
    if (jobDone(detailJob_)) {
        detail_.uploadMipmapped(detailJob_.get(), true);
        detailReady_ = true;
    }
    for (auto& [id, e] : entries_) e.seen = false;
    firstId_ = 0;
    for (const TerrainDraw& td : f.view.terrains) {
        const Terrain& t = *td.terrain;
        const std::uint64_t id = t.object().id();
        if (!firstId_) firstId_ = id;
        Entry& e = entries_[id];
        e.seen = true;
        // Snow that comes or goes (with a mission) paints the ground again, as a new shape does.
        if (e.pieces.empty() || e.revision != t.revision() || e.snow != f.view.snow) {
            if (e.baking.valid()) e.baking.wait();
            e.baking = {};
            build(e, t, f.view.snow);
            ++f.stats.meshBuilds;
        }
        e.origin = td.origin;
        if (jobDone(e.baking)) {
            std::vector<Bitmap> levels = e.baking.get();
            e.map.uploadMipmapped(levels, false);
            const Bitmap& full = levels.front();
            e.sunSize = full.width();
            e.sunPixels.resize(std::size_t(full.width()) * std::size_t(full.height()));
            for (std::size_t k = 0; k < e.sunPixels.size(); ++k) e.sunPixels[k] = full.pixels()[4 * k + 3];
            e.mapReady = true;
            ++mapVersion_;
        }
        // A new light (the eye walked into dusk) or another map size: bake again. The old map
        // stays on the ground until the new one is ready.
        const bool stale = e.bakedFor != f.view.light.source || e.bakedSize != f.quality.groundMapSize ||
                           glm::length(e.bakedSun - f.view.light.towardSun) > 0.05f;
        if (stale && !e.baking.valid()) startBake(e, f);
    }
    // Terrains that left the scene take their meshes with them (after any bake of theirs ends).
    std::erase_if(entries_, [](auto& kv) {
        if (kv.second.seen) return false;
        if (kv.second.baking.valid()) kv.second.baking.wait();
        return true;
    });
}

void GroundPass::draw(const FrameContext& f) {
    if (entries_.empty()) return;
    program_.use();
    program_.set("uDetailReach", Vec2(f.quality.groundDetailDistance, detailReady_ ? 1.f : 0.f));
    if (detailReady_) detail_.bind(1);
    for (const TerrainDraw& td : f.view.terrains) {
        auto it = entries_.find(td.terrain->object().id());
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        (e.mapReady ? e.map : plain_).bind(0);
        program_.set("uOrigin", e.origin);
        program_.set("uInvExtent", Vec2(1.f / std::max(td.terrain->extentX(), 1e-3f), 1.f / std::max(td.terrain->extentZ(), 1e-3f)));
        for (const Piece& p : e.pieces) {
            const Vec3 lo = p.min + e.origin, hi = p.max + e.origin;
            if (!f.frustum.boxVisible(lo, hi)) continue;
            const float distance = std::max(glm::length(glm::max(glm::max(lo - f.view.eye, f.view.eye - hi), Vec3(0))), 1.f);
            // The coarsest level whose cells still look at least groundCellPixels wide.
            const float cellPixels = e.cell * f.pixelsAtOne / distance;
            int level = 0;
            while (level < 3 && cellPixels * float(2 << level) <= f.quality.groundCellPixels * 2.f) ++level;
            const TerrainPieceLevels::Run& run = p.detail[std::size_t(level)];
            p.mesh.drawPart(run.first, run.count);
            ++f.stats.drawCalls;
            ++f.stats.groundPieces;
            f.stats.triangles += run.count / 3;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace tg
