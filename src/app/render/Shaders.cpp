#include "app/render/Shaders.h"

#include "app/render/ThermalLook.h"

namespace tg::shaders {

const char* const kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Sun plus a sky/ground ambient, squared-exponential distance fog toward the horizon colour.
// Alpha carries how warm the surface is: the infrared pass makes warm things glow.
const char* const kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uTint;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uEmission;
uniform float uHeat;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = vColor.rgb * uTint.rgb;
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = mix(base * (ambient + uSunColor * sun), base, uEmission);
    float d = length(vWorld - uCameraPosition) * uFogDensity;
    float fog = clamp(1.0 - exp(-d * d), 0.0, 1.0);
    // A vertex's alpha says how warm its part of the body is against the model's warmest.
    fragColor = vec4(mix(lit, uFogColor, fog), uHeat * vColor.a * (1.0 - fog));
}
)";

const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view ray of each pixel from the inverse view-projection; zenith to horizon gradient,
// a glow around the sun, and the fog colour below the horizon so the ground's edge melts in.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenithColor;
uniform vec3 uHorizonColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uHorizonColor, uZenithColor, pow(up, 0.6));
    float sun = max(dot(dir, uSunDirection), 0.0);
    sky += uSunColor * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(sky, 0.0);
}
)";

const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// Powers by repeated squaring: the sun's disc (x^512) and glow (x^12) without pow().
const char* const kSkyRayFragment = R"(
in vec3 vRay;
uniform vec3 uZenithColor;
uniform vec3 uHorizonColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uHorizonColor, uZenithColor, sqrt(up));
    float s = max(dot(dir, uSunDirection), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    float disc = s8 * s8;  // s^16, then squared five times: s^512
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    sky += uSunColor * (disc * 2.0 + s8 * s4 * 0.15);
    fragColor = vec4(sky, 0.0);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uCoverage 1: the texture's red channel is glyph coverage (text); 0: an ordinary picture.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// With the curves on, the thermal picture (ThermalLook's thermal()); uAmount 0 leaves the
// picture untouched.
const std::string kPostFragment = std::string(ThermalLook::kGlsl) + R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uCurves;
uniform float uAmount;
uniform float uSaturation;
out vec4 fragColor;
void main() {
    vec4 scene = texture(uScene, vUv);
    fragColor = vec4(mix(clamp(scene.rgb, 0.0, 1.0), thermal(scene, uCurves, uSaturation), uAmount), 1.0);
}
)";

} // namespace tg::shaders
