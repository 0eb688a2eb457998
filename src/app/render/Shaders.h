#pragma once
// The GLSL bodies of the programs shared across passes (Gl::shaderHeader() goes in front):
//   fullscreen  one triangle over the screen, for passes over a finished picture
//   ui          screen-space quads, textured or text coverage; plain shapes without a picture
// Each pass keeps its own programs beside it; the world's lighting is FrameUniforms::kGlsl.

namespace tg::shaders {

/// A triangle covering the screen from gl_VertexID alone (no vertex attributes), with vUv 0..1.
extern const char* const kFullscreenVertex;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiPlainFragment;

} // namespace tg::shaders
