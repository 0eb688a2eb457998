#pragma once
// The GLSL bodies of every program the renderer builds (Gl::shaderHeader() goes in front).
//   world   lit, vertex-coloured, fogged geometry; writes body heat to alpha for infrared
//   sky     the sky dome behind everything, drawn as one full-screen triangle
//   ui      screen-space quads, plain, textured or text coverage
//   post    the colour-curves pass over the finished picture (the infrared look)

namespace tg::shaders {

extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
/// A triangle covering the screen from gl_VertexID alone (no vertex attributes), with vUv 0..1.
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kPostFragment;

} // namespace tg::shaders
