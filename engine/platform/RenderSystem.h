// The Render slot of the frame (World::RunFrame step 11): the window puts one in every World it
// shows, so the world draws itself at the right moment of its own frame, after LateUpdate and
// before the destroy flush; the loop only swaps buffers afterwards.
#pragma once

#include "engine/scene/World.h"

namespace evac {

class Renderer;

class RenderSystem final : public EngineSystem {
 public:
  RenderSystem(World& world, Renderer& renderer) : world_(world), renderer_(renderer) {}
  void Step(float deltaTime) override;

 private:
  World& world_;
  Renderer& renderer_;
};

}  // namespace evac
