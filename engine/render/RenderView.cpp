/*
 * Keeps one RenderView per World in WorldLocal storage and passes components' Add and Remove calls
 * on to its lists. Cameras and virtual cameras sit in plain vectors of pointers the view does not
 * own, searched linearly and kept in enable order.
 */
#include "engine/render/RenderView.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/WorldLocal.h"
#include "engine/scene/World.h"

namespace evac {

RenderView& RenderView::For(const World& world) {
  if (RenderView* view = WorldLocal<RenderView>::Find(world)) return *view;
  RenderView& view = WorldLocal<RenderView>::Get(world);
  // Set only on creation: doing it on each call would overwrite a size given later through
  // SetScreenSize.
  view.screenSize_ = world.project().windowSize;
  return view;
}

RenderView& RenderView::Current() { return For(World::Current()); }

RenderView* RenderView::Find(const World& world) { return WorldLocal<RenderView>::Find(world); }

void RenderView::Add(MeshRenderer& x) { meshes_.Add(x); }
void RenderView::Remove(MeshRenderer& x) { meshes_.Remove(x); }
void RenderView::Add(SpriteRenderer& x) { sprites_.Add(x); }
void RenderView::Remove(SpriteRenderer& x) { sprites_.Remove(x); }
void RenderView::Add(LineRenderer& x) { lines_.Add(x); }
void RenderView::Remove(LineRenderer& x) { lines_.Remove(x); }
void RenderView::Add(Light& x) { lights_.Add(x); }
void RenderView::Remove(Light& x) { lights_.Remove(x); }

void RenderView::Add(Camera& c) {
  // A second Add of the same camera changes nothing, so it keeps its first place in the order.
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

// Erase-remove keeps the remaining cameras in order, which swapping with the last would not; an
// unlisted camera is a no-op.
void RenderView::Remove(Camera& c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end()); }

void RenderView::Add(VirtualCamera& c) {
  if (std::find(virtualCameras_.begin(), virtualCameras_.end(), &c) == virtualCameras_.end()) virtualCameras_.push_back(&c);
}

void RenderView::Remove(VirtualCamera& c) {
  virtualCameras_.erase(std::remove(virtualCameras_.begin(), virtualCameras_.end(), &c), virtualCameras_.end());
}

}  // namespace evac
