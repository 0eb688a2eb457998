#pragma once
// The GLSL bodies of the programs shared across passes (Gl::shaderHeader() goes in front):
//   fullscreen  one triangle over the screen, for passes over a finished picture
//   ui          screen-space quads, plain, textured or text coverage
// Each pass keeps its own programs beside it; the world's lighting is FrameUniforms::kGlsl.

namespace tg::shaders {

/// A triangle covering the screen from gl_VertexID alone (no vertex attributes), with vUv 0..1.
extern const char* const kFullscreenVertex;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace tg::shaders
