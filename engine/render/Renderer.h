// The drawing side of the engine, implemented by the windowed platform (OpenGL). The engine
// never draws: the platform's render system calls Draw once per frame, in the Render phase,
// and the overlay shows the counts it reports.
#pragma once

#include <cstddef>

namespace evac {

class World;
class RenderView;

struct RenderStats {
  size_t drawCalls = 0;      // GL draw calls issued last frame (instanced batches count once)
  size_t meshObjects = 0;    // mesh renderers drawn last frame
  size_t spriteObjects = 0;  // sprites and particles drawn last frame
  size_t lineObjects = 0;
  size_t uiElements = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws `view` (RenderView::For(world)) as seen by Camera::main, then the UI.
  virtual void Draw(World& world, const RenderView& view) = 0;
  virtual RenderStats stats() const = 0;
};

}  // namespace evac
