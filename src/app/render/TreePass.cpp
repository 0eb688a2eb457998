/*
 * Draws the scene's trees, near ones as instanced trunks and crowns, far ones as flat cards
 * carrying a picture of the same tree. init() builds the shaders and starts a worker that paints
 * the bark and leaf pictures; until prepare() has uploaded them, the draw calls return at once.
 * Each frame prepare() has to run first, as it sorts the trees into the near, far and caster lists
 * that draw(), castsShadow() and drawDepth() read. The meshes of a kind are shared by the far
 * picture's capture, the shadow pass and the main pass, so each sets its own instances just before
 * drawing.
 */
#include "app/render/TreePass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/Jobs.h"
#include "app/render/GroundPass.h"
#include "app/render/ProceduralTextures.h"
#include "app/render/ShadowMap.h"
#include "app/render/ThermalLook.h"
#include "app/render/TreeBuilder.h"
#include "platform/render/SnowCover.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tg {

namespace {

/// The picture of a far tree: its width and height in texels.
constexpr int kPictureWidth = 128, kPictureHeight = 192;
/// How much wider than tall the picture's frame is, in the unit tree's measure.
constexpr float kFrameWidth = 0.75f;

// Per-instance: place.xyz the root, place.w the scale across, shape.xy the turn, shape.z snow
// lying on it (0..1), shape.w its phase in the wind, extra.x the ground's baked sun at its
// root, extra.w its height.
const char* const kTreeInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iPlace;
layout(location = 5) in vec4 iShape;
layout(location = 6) in vec4 iExtra;
// The whole tree leans with the wind, more toward its top (h, 0 at the root, 1 at the top),
// near or far alike, so a tree does not jump when its picture takes over.
vec2 lean(float h) {
    float sway = 0.6 + 0.4 * sin(uEye.w * 0.9 + iShape.w) + 0.8 * uWind.z * max(sin(uEye.w * 0.33 + iShape.w * 0.7), 0.0);
    return uWind.xy * (h * h * iExtra.w * 0.01 * sway);
}
)";

// Shared by trunks and crowns, with uCrown switching on the flutter, the snow and the wrapped
// light. While uCapture is set, the tree is lit from a fixed direction and written as a square
// root, without haze or sun colour; the far tree's shaders turn that back to linear and add the
// light and haze of the place. drawDepth()'s shader reuses the text before main().
const char* const kTreeVertex = R"(
uniform float uCrown;
uniform float uCapture;
uniform mat4 uCaptureMatrix;
out vec2 vUv;
out vec4 vColour;  // rgb lit, w how much snow hides the leaf picture's own colour
flat out float vCapture;
vec3 turn(vec3 v) { return vec3(iShape.x * v.x - iShape.y * v.z, v.y, iShape.y * v.x + iShape.x * v.z); }
vec3 treeWorld(out vec3 n) {
    vec3 local = turn(aPosition * vec3(iPlace.w, iExtra.w, iPlace.w));
    n = normalize(turn(aNormal));
    // The crown's leaves flutter.
    local.xz += lean(aPosition.y);
    local += n * (uCrown * sin(uEye.w * 5.3 + aPosition.x * 37.0 + aPosition.z * 23.0 + iShape.w) * 0.006 * iExtra.w);
    return iPlace.xyz + local;
}
void main() {
    vec3 n;
    vec3 world = treeWorld(n);
    vUv = aUv;
    vCapture = uCapture;
    vec3 albedo = toLinear(aColor.rgb);
    // Snow settles on what faces up.
    float snow = iShape.z * clamp(n.y * 2.0 - 0.2, 0.0, 1.0) * uCrown;
    albedo = mix(albedo, vec3(0.8, 0.82, 0.86), snow);
    // Inner leaves and the lower trunk get less of the sky.
    float inner = mix(0.6, 1.0, clamp(aPosition.y * 1.2, 0.0, 1.0));
    if (uCapture > 0.5) {
        float shade = 0.55 + 0.45 * max(dot(n, normalize(vec3(0.3, 0.9, 0.3))), 0.0);
        vColour = vec4(sqrt(albedo * shade * inner), snow);
        gl_Position = uCaptureMatrix * vec4(world - iPlace.xyz, 1.0);
        return;
    }
    // Light wraps round the crown: leaves let some through.
    float facing = dot(n, uSunDir.xyz);
    float direct = uCrown > 0.5 ? clamp(facing * 0.7 + 0.35, 0.0, 1.0) : max(facing, 0.0);
    vec3 light = uSunColor.rgb * direct * iExtra.x * sunVisibleAt(world) + hemisphere(n) * inner;
    vec4 h = haze(world);
    vColour = vec4(finishHere(mix(albedo * light, h.rgb, h.a)), snow);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kTreeFragmentInputs = R"(
in vec2 vUv;
in vec4 vColour;
flat in float vCapture;
uniform sampler2D uPicture;
out vec4 fragColor;
)";

// The alpha means two things: in a capture it is 1 wherever a leaf is, against the cleared 0
// around it, so the far card can be cut out by it; in the scene it is the tree's heat.
const char* const kCrownFragment = R"(
void main() {
    vec4 t = texture(uPicture, vUv);
    if (t.a < 0.5) discard;
    // Snow on the leaves is white, not the green of the leaf picture under it.
    vec3 leaf = mix(t.rgb * 1.3, vec3(1.0), vColour.w);
    fragColor = vec4(vColour.rgb * leaf, vCapture > 0.5 ? 1.0 : TREE_HEAT);
}
)";

// The bark picture's red channel works as a brightness round 1: 0.5 leaves the colour as it is, 0
// darkens it to 0.35 and 1 lifts it to 1.65.
const char* const kTrunkFragment = R"(
void main() {
    float b = texture(uPicture, vUv).r;
    fragColor = vec4(vColour.rgb * (0.35 + 1.3 * b), vCapture > 0.5 ? 1.0 : TREE_HEAT);
}
)";

// A far tree: its picture on a card turned about the upright toward the eye.
const char* const kPictureVertex = R"(
uniform float uWidth;
out vec2 vUv;
out vec3 vLight;
out vec4 vHaze;
flat out float vSnow;
void main() {
    vec2 toEye = uEye.xz - iPlace.xz;
    toEye /= max(length(toEye), 0.001);
    vec2 side = vec2(toEye.y, -toEye.x);
    float w = aPosition.x * uWidth * iPlace.w, h = aPosition.y * iExtra.w;
    vec3 world = iPlace.xyz + vec3(side.x * w, h, side.y * w);
    world.xz += lean(aPosition.y);
    vUv = aUv;
    vLight = uSunColor.rgb * (0.25 + 0.45 * max(uSunDir.y, 0.0)) * iExtra.x + hemisphere(vec3(0.0, 1.0, 0.0)) * 1.1;
    vHaze = haze(world);
    vSnow = iShape.z;
    passFinish();
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The tree's picture bare and under snow, mixed by the snow lying where it stands.
const char* const kPictureFragment = R"(
in vec2 vUv;
in vec3 vLight;
in vec4 vHaze;
flat in float vSnow;
uniform sampler2D uPicture;
uniform sampler2D uSnowPicture;
out vec4 fragColor;
void main() {
    vec4 t = mix(texture(uPicture, vUv), texture(uSnowPicture, vUv), vSnow);
    if (t.a < 0.5) discard;
    vec3 c = toLinear(t.rgb) * vLight * 1.6;
    fragColor = vec4(finish(mix(c, vHaze.rgb, vHaze.a)), TREE_HEAT * (1.0 - vHaze.a));
}
)";

// Takes the place of the tree shader's main() and calls the same treeWorld(), so a shadow leans
// and flutters with its tree. vCapture carries uCrown here, which limits the cut-out test to
// crowns.
const char* const kDepthVertexTail = R"(
uniform mat4 uLight;
void main() {
    vec3 n;
    vec3 world = treeWorld(n);
    vUv = aUv;
    vColour = vec4(1.0);
    vCapture = uCrown;
    gl_Position = uLight * vec4(world, 1.0);
}
)";

// Crowns are cut out by their leaf picture (vCapture carries whether this is a crown).
const char* const kDepthFragment = R"(
void main() {
    if (vCapture > 0.5 && texture(uPicture, vUv).a < 0.5) discard;
    fragColor = vColour;
}
)";

} // namespace

// Waits for a worker still painting. The future is not valid if init() never started it or
// prepare() has already taken its result, and waiting on it then would be undefined.
TreePass::~TreePass() {
    if (picturesJob_.valid()) picturesJob_.wait();
}

bool TreePass::init(int shadowTaps) {
    char defines[48];
    std::snprintf(defines, sizeof defines, "#define SHADOW_TAPS %d\n", shadowTaps);
    // SHADOW_TAPS has to stand before the shadow map's source, which comes later in the same
    // string.
    const std::string head = std::string(defines) + FrameUniforms::kVertexGlsl + ShadowMap::kVertexGlsl + kTreeInputs;
    char heat[40];
    // Three decimals keep a whole number a GLSL float: a heat of 1 is written as 1.000.
    std::snprintf(heat, sizeof heat, "#define TREE_HEAT %.3f\n", double(ThermalLook::materialHeat("tree")));
    const std::string frag = std::string(heat) + FrameUniforms::kFragmentGlsl;
    const std::string tree = frag + kTreeFragmentInputs;
    if (!trunk_.build("tree trunks", head + kTreeVertex, tree + kTrunkFragment)) return false;
    if (!crown_.build("tree crowns", head + kTreeVertex, tree + kCrownFragment)) return false;
    if (!picture_.build("far trees", FrameUniforms::kVertexGlsl + kTreeInputs + kPictureVertex, frag + kPictureFragment))
        return false;
    // Keeps the inputs, uniforms and treeWorld() and drops main(). The search takes the first
    // "void main()" in the joined text, so that spelling must stay in kTreeVertex and must not
    // turn up in the sources or helpers ahead of it.
    std::string depthVertex = head + kTreeVertex;
    depthVertex = depthVertex.substr(0, depthVertex.find("void main()")) + kDepthVertexTail;
    if (!depth_.build("tree depth", depthVertex, tree + kDepthFragment)) return false;
    for (Shader* s : {&trunk_, &crown_, &picture_, &depth_}) {
        s->use();
        s->set("uPicture", 0);
        if (s == &picture_) s->set("uSnowPicture", 1);
        if (shadowTaps > 0) s->set("uShadowMap", ShadowMap::kUnit);
    }
    // Started once, even if init() runs again. The worker makes bitmaps only; the GL uploads wait
    // for prepare(), on the thread that has the context.
    if (!picturesReady_ && !picturesJob_.valid())
        picturesJob_ = std::async(std::launch::async, [] {
            Pictures p;
            p.bark = ProceduralTextures::bark(128).mipChain();
            p.broad = ProceduralTextures::leafCard(256, false).mipChain(true);
            p.needles = ProceduralTextures::leafCard(256, true).mipChain(true);
            return p;
        });
    return true;
}

// Finds the kind of a model, building its meshes the first time its key is seen. The recipe is
// read only then, so models sharing a key must share variant and colour. References stay good as
// more kinds are added, because a std::map does not move its entries.
TreePass::Kind& TreePass::kind(const ModelDraw& d) {
    auto [it, fresh] = kinds_.try_emplace(d.key);
    Kind& k = it->second;
    if (fresh) {
        const TreeMeshes t = TreeBuilder::build(d.recipe.variant, d.recipe.color);
        k.trunk.setMesh(t.trunk);
        k.crown.setMesh(t.crown);
        k.picture.setMesh(Mesh::card(false));
        k.needles = TreeBuilder::shapeOf(d.recipe.variant) == TreeBuilder::Shape::Conifer;
        // The same width frames the capture and stretches the card, so the far tree keeps the near
        // one's proportions.
        k.width = kFrameWidth;
        order_.push_back(d.key);
    }
    return k;
}

// Does nothing once the pictures are taken. If the easel can't be sized, capturedDone stays false:
// this kind's far trees are left out and the next draw() that has some tries again.
void TreePass::capture(Kind& k) {
    if (k.capturedDone || !picturesReady_) return;
    if (!easel_.resize(kPictureWidth, kPictureHeight)) return;
    // This runs in the middle of draw(), so the framebuffer and viewport in use are remembered and
    // put back for the trees that follow.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    capture(k, k.captured, 0.f);
    capture(k, k.capturedSnow, 1.f);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    k.capturedDone = true;
}

void TreePass::capture(Kind& k, Texture& into, float snow) {
    // The tree from the side, filling the picture: x across its frame, y from just below its
    // root to just over its top.
    easel_.bind();
    // Zero alpha marks the texels with no tree, which the far shader discards. The dull green is
    // what filtering mixes into the crown's edges, where black would leave a dark rim.
    glClearColor(0.2f, 0.25f, 0.15f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The frame covers x from -0.375 to 0.375 and y from 0 to 1 of the unit tree. Its 128 x 192
    // texels are not square in that measure; the card's width undoes the stretch.
    const Mat4 m = glm::ortho(-kFrameWidth * 0.5f, kFrameWidth * 0.5f, 0.f, 1.f, -2.f, 2.f);
    Instance one;
    // The unit tree as it was built: at the origin, scale 1, no turn, full sun, height 1. Only the
    // snow differs between the two captures.
    one.place = Vec4(0, 0, 0, 1);
    one.shape = Vec4(1, 0, snow, 0);
    one.extra = Vec4(1, 0, 0, 1);
    const Instance rows[1] = {one};
    k.trunk.setInstances(rows);
    k.crown.setInstances(rows);
    for (Shader* s : {&trunk_, &crown_}) {
        s->use();
        s->set("uCapture", 1.f);
        s->set("uCaptureMatrix", m);
        s->set("uCrown", s == &crown_ ? 1.f : 0.f);
        (s == &crown_ ? (k.needles ? needles_ : broadLeaves_) : bark_).bind(0);
        (s == &crown_ ? k.crown : k.trunk).draw();
        // draw() uses these same programs and doesn't set uCapture itself, so leaving it on would
        // send the near trees down the capture path.
        s->set("uCapture", 0.f);
    }
    // Read back and made smaller here: the software driver's own mipmap making compiles a
    // program of its own the first time, which held the first frame with far trees 50 ms.
    Bitmap picture(kPictureWidth, kPictureHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the easel, which is still bound. GL hands over the bottom row first, so the
    // bitmap begins at the tree's root.
    glReadPixels(0, 0, kPictureWidth, kPictureHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels().data());
    into.uploadMipmapped(std::move(picture).mipChain(), false);
}

// Makes GL calls (uploads, and meshes for new kinds), so it belongs on the context's thread.
void TreePass::prepare(const FrameContext& f, const GroundPass& ground) {
    if (jobDone(picturesJob_)) {
        Pictures p = picturesJob_.get();
        bark_.uploadMipmapped(p.bark, true);
        broadLeaves_.uploadMipmapped(p.broad, false);
        needles_.uploadMipmapped(p.needles, false);
        picturesReady_ = true;
    }
    // Kinds stay once seen; one with no trees this frame just has empty lists, which the draws
    // skip.
    for (auto& [key, k] : kinds_) {
        k.near.clear();
        k.far.clear();
        k.casters.clear();
    }
    const WorldView& v = f.view;
    // Zooming in brings far trees closer to the eye, so whole trees reach further: a view of 20
    // degrees gives 3 times the distance, 5 degrees is held at 8 times, and 90 degrees stays at 1.
    const float detail = f.quality.treeDetailDistance * std::clamp(60.f / std::max(v.fieldOfView, 1.f), 1.f, 8.f);
    // Trees a little past the shadowed distance can still throw their shadow into it.
    const float reach = f.quality.shadowDistance * 1.3f;
    for (const ModelDraw& d : v.models) {
        if (d.recipe.kind != "tree") continue;
        const Vec3 at(d.world[3]);
        // The lengths of the matrix's first two columns give the tree's size. The third isn't
        // read, so a tree is as deep as it is wide.
        const float across = glm::length(Vec3(d.world[0])), up = glm::length(Vec3(d.world[1]));
        Instance row;
        const Vec3 xAxis = across > 1e-5f ? Vec3(d.world[0]) / across : Vec3(1, 0, 0);
        // The unit tree is 0.6 across; scenes give a tree's size as its crown's reach and height.
        row.place = Vec4(at, across / 0.6f);
        // The x axis holds the cosine and sine of the turn. The wind phase comes from the
        // position, so it is steady from frame to frame while neighbours sway apart.
        row.shape = Vec4(xAxis.x, xAxis.z, 0.f, std::fmod(at.x * 0.37f + at.z * 0.23f, 6.2832f));
        row.extra = Vec4(ground.bakedSun(at.x, at.z), 0, 0, up);
        const Vec3 centre = at + Vec3(0, up * 0.5f, 0);
        const float distance = glm::length(centre - v.eye);
        Kind& k = kind(d);
        // Tested before the view culling, since a tree outside the view can still shade ground
        // inside it.
        if (distance < reach) k.casters.push_back(row);
        // A tree 10 high gets a sphere of radius 7 centred 5 up, which covers root and top with 2
        // to spare for sway and the crown's width.
        if (!f.frustum.sphereVisible(centre, up * 0.7f)) continue;
        (distance < detail ? k.near : k.far).push_back(row);
    }
    // Snow lies on trees where it lies on the ground.
    if (const GroundSampler* g = ground.sampler()) {
        // Each list holds its own copy of a row, so all three are filled. With no sampler the snow
        // stays 0.
        for (auto& [key, k] : kinds_)
            for (auto* list : {&k.near, &k.far, &k.casters})
                for (Instance& row : *list) row.shape.z = g->layers(row.place.x, row.place.z).snow;
    }
}

void TreePass::draw(const FrameContext& f) {
    if (!picturesReady_) return;
    // Leaf cards are single quads that must show from both sides.
    glDisable(GL_CULL_FACE);
    for (const std::string& key : order_) {
        Kind& k = kinds_[key];
        // Has to come before the near rows are set: the capture puts its own single instance into
        // the same trunk and crown meshes.
        if (!k.far.empty()) capture(k);
        if (!k.near.empty()) {
            k.trunk.setInstances(k.near);
            k.crown.setInstances(k.near);
            trunk_.use();
            trunk_.set("uCrown", 0.f);
            bark_.bind(0);
            f.stats.triangles += k.trunk.draw();
            crown_.use();
            crown_.set("uCrown", 1.f);
            (k.needles ? needles_ : broadLeaves_).bind(0);
            f.stats.triangles += k.crown.draw();
            f.stats.drawCalls += 2;
            f.stats.treesDrawn += int(k.near.size());
        }
        if (!k.far.empty() && k.capturedDone) {
            k.picture.setInstances(k.far);
            picture_.use();
            picture_.set("uWidth", k.width);
            k.capturedSnow.bind(1);
            k.captured.bind(0);
            f.stats.triangles += k.picture.draw();
            ++f.stats.drawCalls;
            f.stats.impostorsDrawn += int(k.far.size());
        }
    }
    glEnable(GL_CULL_FACE);
}

// Uses the same two conditions as drawDepth(), so the answer holds for the lists of the last
// prepare().
bool TreePass::castsShadow() const {
    if (!picturesReady_) return false;
    return std::any_of(kinds_.begin(), kinds_.end(), [](const auto& kv) { return !kv.second.casters.empty(); });
}

// The reach goes unused because prepare() has already cut the casters by distance. The target and
// the GL state are the caller's.
void TreePass::drawDepth(const FrameContext& f, const Mat4& light, float) {
    if (!picturesReady_) return;
    depth_.use();
    depth_.set("uLight", light);
    for (const std::string& key : order_) {
        Kind& k = kinds_[key];
        if (k.casters.empty()) continue;
        k.trunk.setInstances(k.casters);
        k.crown.setInstances(k.casters);
        depth_.set("uCrown", 0.f);
        f.stats.triangles += k.trunk.draw();
        // Turns on both the flutter and the leaf cut-out; the trunk before it needed no picture.
        depth_.set("uCrown", 1.f);
        (k.needles ? needles_ : broadLeaves_).bind(0);
        f.stats.triangles += k.crown.draw();
    }
}

} // namespace tg
