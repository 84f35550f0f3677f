/*
 * Draws the world with the view RenderView::For returns that step.
 */
#include "engine/platform/RenderSystem.h"

#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"

namespace evac {

void RenderSystem::Step(float) { renderer_.Draw(world_, RenderView::For(world_)); }

}  // namespace evac
