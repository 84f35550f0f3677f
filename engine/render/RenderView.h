// What there is to draw in one World, kept up to date as components are enabled and disabled,
// so the platform renderer reads it each frame without searching the scene or allocating:
// the live mesh, sprite and line renderers, lights and cameras, and the screen size cameras
// project onto. Headless, nothing reads it but tests and probes.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/containers/StableList.h"
#include "engine/render/MaterialTable.h"

namespace evac {

class World;
class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
class Light;
class Camera;
class VirtualCamera;

class RenderView {
 public:
  // The view of `world`, made on first use.
  static RenderView& For(const World& world);
  // The current World's view.
  static RenderView& Current();
  // Null when `world` never had one (removal from a World being torn down must not make one).
  static RenderView* Find(const World& world);

  const StableList<MeshRenderer>& meshRenderers() const noexcept { return meshes_; }
  // The materials the mesh renderers name by index.
  MaterialTable& materials() noexcept { return materials_; }
  const MaterialTable& materials() const noexcept { return materials_; }
  const StableList<SpriteRenderer>& spriteRenderers() const noexcept { return sprites_; }
  const StableList<LineRenderer>& lineRenderers() const noexcept { return lines_; }
  const StableList<Light>& lights() const noexcept { return lights_; }
  // In the order they were enabled (Camera::main takes the first tagged one).
  const std::vector<Camera*>& cameras() const noexcept { return cameras_; }
  // In the order they were enabled (a later one wins a priority tie).
  const std::vector<VirtualCamera*>& virtualCameras() const noexcept { return virtualCameras_; }

  // [Units: px] The drawable size; the window sets it on every resize. Headless it is the
  // project's window size (540 x 960) unless a test sets another.
  Vector2 screenSize() const noexcept { return screenSize_; }
  void SetScreenSize(Vector2 size) { screenSize_ = size; }

  // --- kept by the components themselves ---------------------------------------------------
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(SpriteRenderer& r);
  void Remove(SpriteRenderer& r);
  void Add(LineRenderer& r);
  void Remove(LineRenderer& r);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(VirtualCamera& c);
  void Remove(VirtualCamera& c);

 private:
  StableList<MeshRenderer> meshes_;
  MaterialTable materials_;
  StableList<SpriteRenderer> sprites_;
  StableList<LineRenderer> lines_;
  StableList<Light> lights_;
  std::vector<Camera*> cameras_;
  std::vector<VirtualCamera*> virtualCameras_;
  Vector2 screenSize_{540, 960};
};

}  // namespace evac
