/*
 * Draws the sky as one triangle covering the whole screen, with its colours worked out in the
 * shaders from the shared frame uniforms. The cloud texture is made on a worker thread that init()
 * starts, and the first draw() after it finishes uploads it; until then the sky is drawn without
 * clouds. init() must succeed before draw(), and both need the GL context current.
 */
#include "app/render/SkyPass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/Jobs.h"
#include "app/render/ProceduralTextures.h"


namespace tg {

namespace {

// No vertex buffer is read: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a
// triangle that contains the whole screen. The ray runs from the eye to the far plane and stays
// unnormalised here, because only then does it interpolate linearly between the corners; the
// fragment shader normalises it.
const char* const kVertex = R"(
uniform mat4 uInverseViewProjection;
uniform float uCloudsOn;
out vec3 vRay;
flat out vec4 vHorizon;   // rgb, w clouds (0 none)
flat out vec4 vZenith;    // rgb, w the sun's glow low in the sky
flat out vec3 vSunDir;
flat out vec3 vSunColor;
flat out vec3 vCloudLit;
flat out vec3 vCloudShade;
flat out vec2 vCloudShift;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye.xyz;
    vHorizon = vec4(uHorizon.rgb, uZenith.w * uCloudsOn);
    vZenith = vec4(uZenith.rgb, uGrade.z);
    vSunDir = uSunDir.xyz;
    vSunColor = uSunColor.rgb;
    vCloudLit = uSunColor.rgb * 0.14 + uSkyAmbient.rgb * 0.9;
    vCloudShade = uSkyAmbient.rgb * 0.7 + uHorizon.rgb * 0.3;
    vCloudShift = uWind.xy * (uEye.w * 0.0015);
    passFinish();
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// Powers by repeated squaring (the sun's disc is x^4096) instead of pow(), which costs a
// software rasteriser dearly on every sky pixel.
const char* const kFragment = R"(
in vec3 vRay;
flat in vec4 vHorizon;
flat in vec4 vZenith;
flat in vec3 vSunDir;
flat in vec3 vSunColor;
flat in vec3 vCloudLit;
flat in vec3 vCloudShade;
flat in vec2 vCloudShift;
uniform sampler2D uClouds;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(vHorizon.rgb, vZenith.rgb, sqrt(up));
    float s = max(dot(dir, vSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float low = 1.0 - up;
    low *= low;
    sky += vSunColor * (s64 * 0.06 + s8 * 0.02 + s4 * low * low * 0.03 * vZenith.w);
    if (vHorizon.w > 0.0 && dir.y > 0.0) {
        // Clouds on a flat layer overhead: far ones crowd toward the horizon and fade into it.
        vec2 uv = dir.xz / (dir.y + 0.06) * 0.11 + vCloudShift;
        float n = texture(uClouds, uv).g;
        float c = clamp((n - (1.0 - vHorizon.w) + 0.08) * 3.0, 0.0, 1.0) * clamp(dir.y * 7.0, 0.0, 1.0);
        vec3 lit = vCloudLit + vSunColor * (0.1 * s4);
        vec3 shade = mix(lit, vCloudShade, clamp((n - 0.6) * 2.0, 0.0, 0.6));
        sky = mix(sky, shade, c * 0.92);
    }
    // The disc: s^4096, about a degree across.
    float disc = s64 * s64;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    sky += vSunColor * disc * 8.0;
    fragColor = vec4(finish(sky), 0.0);
}
)";

} // namespace

SkyPass::~SkyPass() {
    // The wait means destruction can take as long as the clouds still need.
    if (cloudsJob_.valid()) cloudsJob_.wait();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SkyPass::init() {
    if (!program_.build("sky", std::string(FrameUniforms::kVertexGlsl) + kVertex,
                        std::string(FrameUniforms::kFragmentGlsl) + kFragment))
        return false;
    program_.use();
    program_.set("uClouds", 0);
    // Core profiles refuse to draw without a vertex array bound, even one with no attributes.
    if (!emptyVao_) glGenVertexArrays(1, &emptyVao_);
    // Calling init() again starts no second job, neither while one is pending nor after its result
    // was uploaded; get() empties the future, so the flag has to cover the second case.
    if (!cloudsReady_ && !cloudsJob_.valid())
        cloudsJob_ = std::async(std::launch::async, [] { return ProceduralTextures::clouds(256).mipChain(); });
    return true;
}

void SkyPass::draw(const FrameContext& f) {
    // The worker only computes pixels. The upload is a GL call and so waits for the drawing
    // thread.
    if (jobDone(cloudsJob_)) {
        clouds_.uploadMipmapped(cloudsJob_.get(), true);
        cloudsReady_ = true;
    }
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth exactly 1, equal to a buffer cleared to 1, so GL_LESS would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    program_.set("uInverseViewProjection", glm::inverse(f.viewProjection));
    // Zero here makes the shader skip its cloud branch, so the texture is not sampled before it
    // exists.
    program_.set("uCloudsOn", cloudsReady_ && f.view.light.clouds > 0.01f ? 1.f : 0.f);
    if (cloudsReady_) clouds_.bind(0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes and the GL_LESS test are put back for whatever draws next.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++f.stats.drawCalls;
}

} // namespace tg
