/*
 * Checks sprite names against the registry, computes world bounds for flat and billboard quads,
 * and lists the renderer in the current World's RenderView while it is enabled.
 */
#include "engine/render/SpriteRenderer.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderView.h"
#include "engine/render/Sprites.h"
#include "engine/scene/World.h"

namespace evac {

void SpriteRenderer::SetSprite(const std::string& name) {
  // Checked before the assignment, so a rejected name leaves the previous sprite in place.
  if (!Sprites::Has(name)) {
    std::string known;
    for (std::string_view n : Sprites::Names()) known += (known.empty() ? "" : ", ") + std::string(n);
    throw ValueError("no sprite \"" + name + "\" (sprites: " + known + ")");
  }
  sprite_ = name;
}

Bounds SpriteRenderer::bounds() const {
  const Transform& t = transform();
  if (!billboard) return TransformBounds(t.localToWorldMatrix(), Bounds(Vector3::zero(), Vector3{size.x, size.y, 0}));
  // Facing the camera it may turn any way: the sphere around the quad holds it.
  Vector3 scale = t.lossyScale();
  // Half the scaled quad's diagonal: a 3 x 4 quad at scale 1 gives r = 2.5, a box 5 on each side.
  // Abs keeps mirrored scales positive.
  float r = 0.5f * Vector2{size.x * Mathf::Abs(scale.x), size.y * Mathf::Abs(scale.y)}.magnitude();
  return Bounds(t.position(), Vector3{2 * r, 2 * r, 2 * r});
}

void SpriteRenderer::OnEnable() { RenderView::Current().Add(*this); }

void SpriteRenderer::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  // Set through SetSprite, so an unknown name coming in by reflection throws as well.
  t.Property<std::string>("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite);
  t.Field("color", &SpriteRenderer::color).Range(0, 1);
  t.Field("size", &SpriteRenderer::size).Positive();
  t.Field("billboard", &SpriteRenderer::billboard);
  t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace evac
