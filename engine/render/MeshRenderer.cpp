/*
 * Connects a mesh renderer to its World's RenderView: enabling lists it there, disabling takes it
 * off, and setting a material interns the value there and keeps the id. Reads go back through the
 * current World's table, so an id means something only together with the World that issued it.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

static_assert(sizeof(void*) != 8 || sizeof(MeshRenderer) <= 64, "a new MeshRenderer field costs every part of a horde");

Bounds TransformBounds(const Matrix4x4& m, Bounds local) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(local.center);
  for (int row = 0; row < 3; ++row) {
    float e = 0;
    // Absolute values add up each local axis's reach along this world axis. With extents of 0.5, a
    // 45-degree turn about y gives x = 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
    for (int col = 0; col < 3; ++col) e += Mathf::Abs(m(row, col)) * local.extents[col];
    out.extents[row] = e;
  }
  return out;
}

Bounds MeshRenderer::bounds() const { return TransformBounds(transform().localToWorldMatrix(), LocalBoundsOf(mesh)); }

const Material& MeshRenderer::material() const noexcept {
  // Only a renderer of another World than the current one misses its table entry.
  const World* world = World::TryCurrent();
  const RenderView* view = world && material_ != MaterialTable::kDefault ? RenderView::Find(*world) : nullptr;
  // An id past the end of this table reads as the default instead of out of bounds.
  if (!view || material_ >= view->materials().size()) return MaterialTable::Default();
  return view->materials()[material_];
}

void MeshRenderer::SetMaterial(const Material& value) { material_ = RenderView::Current().materials().Intern(value); }

void MeshRenderer::OnEnable() { RenderView::Current().Add(*this); }

void MeshRenderer::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh);
  // Goes through the accessors because the member is only an id: an authored value has to be
  // interned.
  t.template Value<Material>("material", &MeshRenderer::material, &MeshRenderer::SetMaterial);
  t.Field("castShadow", &MeshRenderer::castShadow);
  t.ReadOnly<Vector3>("boundsCenter", [](const MeshRenderer& r) { return r.bounds().center; });
  t.ReadOnly<Vector3>("boundsSize", [](const MeshRenderer& r) { return r.bounds().size(); });
  t.Method("SetMaterial", &MeshRenderer::SetMaterial);
}

}  // namespace evac
