// The OpenGL 3.3 core renderer behind the window (shaders kept to what also compiles as
// GLSL ES 3.00). One frame: the opaque meshes, instanced per (mesh, lit/unlit) so a crowd of
// the same primitive is one draw call whatever the colours; blob shadows; transparent meshes
// and sprites back to front; lines as camera-facing strips; then the screen-space canvases in
// canvas order and the F3 overlay. Needs a current GL context for its whole life.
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

  // The F3 overlay: lines of text drawn top-left over everything; empty hides it.
  void SetOverlayText(std::string text);

 private:
  std::unique_ptr<GlRendererState> s_;
};

}  // namespace evac
