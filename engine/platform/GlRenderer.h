// The OpenGL 3.3 core renderer behind the window (shaders kept to what also compiles as
// GLSL ES 3.00). One frame: the opaque meshes, instanced per (mesh, lit/unlit) so a crowd of
// the same primitive is one draw call whatever the colours; blob shadows; transparent meshes
// and sprites back to front; lines as camera-facing strips; the F2 debug view (navmesh, collider
// outlines); the world-space canvases (health bars, indicators) in the scene's depth, farthest
// first; then the screen-space canvases in canvas order and the F3 overlay. Edges are
// multisampled where the GPU allows: in the window's own buffer, or else in a frame of our own
// resolved into the window. Needs a current GL context for its whole life.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace evac {

struct GlRendererState;

class GlRenderer final : public Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Draw(World& world, const RenderView& view) override;
  RenderStats stats() const override;
  // What anti-aliasing the GPU gave: "4x MSAA (window)", "4x MSAA (offscreen)" or "none".
  std::string antiAliasing() const;

  // The F3 overlay: lines of text drawn top-left over everything; empty hides it.
  void SetOverlayText(std::string text);
  // The F2 debug view over the scene: the navmesh as translucent cyan triangles with their
  // edges, and every collider's outline (solid green, trigger yellow, body orange).
  void SetDebugView(bool on);
  bool debugView() const;

 private:
  std::unique_ptr<GlRendererState> s_;
};

}  // namespace evac
