#pragma once
// The GLSL bodies of every program the renderer builds (Gl::shaderHeader() goes in front).
//   world   lit, vertex-coloured, fogged geometry; writes body heat to alpha for infrared
//   sky     the sky dome behind everything, drawn as one full-screen triangle
//   ui      screen-space quads, plain, textured or text coverage
//   post    the colour-curves pass over the finished picture (the infrared look)

#include <string>

namespace tg::shaders {

extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
/// A triangle covering the screen from gl_VertexID alone (no vertex attributes), with vUv 0..1.
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
/// The sky drawn last behind everything: a full-screen triangle on the far plane, so only the
/// pixels nothing else covered are shaded; the view ray comes per vertex (it is linear across
/// the screen), which spares every pixel a matrix product.
extern const char* const kSkyVertex;
extern const char* const kSkyRayFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const std::string kPostFragment;

} // namespace tg::shaders
