/*
 * Turns shape weights into local poses of transforms. Bind resolves each shape's target and
 * records one rest pose per distinct transform; ApplyTarget then rebuilds a transform from its
 * rest plus the weighted offsets of the shapes that share it. Starting from the recorded rest, not
 * from the current pose, keeps repeated calls from piling up offsets. Bind has to run before
 * shapeRest_ is indexed.
 */
#include "engine/render/BlendShapes.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/scene/Transform.h"

namespace evac {
namespace {
constexpr size_t kNoRest = static_cast<size_t>(-1);
}

void BlendShape::Reflect(TypeBuilder<BlendShape>& t) {
  t.Field("name", &BlendShape::name);
  t.Field("target", &BlendShape::target);
  t.Field("localPosition", &BlendShape::localPosition);
  t.Field("localEulerAngles", &BlendShape::localEulerAngles);
  t.Field("weight", &BlendShape::weight).Range(0, 100);
}

int BlendShapes::GetBlendShapeIndex(const std::string& name) const {
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].name == name) return static_cast<int>(i);
  return -1;
}

float BlendShapes::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < blendShapeCount() ? shapes[static_cast<size_t>(index)].weight : 0.0f;
}

void BlendShapes::SetBlendShapeWeight(int index, float weight) {
  // GetBlendShapeIndex gives -1 for an unknown name, which stops here, so SetWeight with such a
  // name does nothing.
  if (index < 0 || index >= blendShapeCount()) return;
  shapes[static_cast<size_t>(index)].weight = Mathf::Clamp(weight, 0, 100);
  // The weight is already stored at this point because ApplyTarget reads it back from shapes.
  if (!bound_) Bind();
  if (shapeRest_[static_cast<size_t>(index)] != kNoRest) ApplyTarget(shapeRest_[static_cast<size_t>(index)]);
}

void BlendShapes::Awake() {
  Bind();
  for (size_t i = 0; i < rests_.size(); ++i) ApplyTarget(i);
}

// The rest pose is whatever the children hold the first time a weight matters (waking, or a
// weight set earlier on an inactive object).
void BlendShapes::Bind() {
  bound_ = true;
  rests_.clear();
  shapeRest_.assign(shapes.size(), kNoRest);
  for (size_t i = 0; i < shapes.size(); ++i) {
    Transform* target = shapes[i].target.empty() ? &transform() : transform().Find(shapes[i].target);
    if (!target) continue;  // a missing child poses nothing; the shape keeps its weight
    // Shapes on the same transform share one entry, so ApplyTarget sums their offsets instead of
    // letting the last one win.
    size_t rest = 0;
    while (rest < rests_.size() && rests_[rest].transform.Get() != target) ++rest;
    if (rest == rests_.size()) rests_.push_back({target, target->localPosition(), target->localRotation()});
    shapeRest_[i] = rest;
  }
}

void BlendShapes::ApplyTarget(size_t restIndex) {
  const Rest& rest = rests_[restIndex];
  Transform* target = rest.transform.Get();
  if (!target) return;
  Vector3 position = rest.localPosition, euler;
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (shapeRest_[i] != restIndex) continue;
    float k = shapes[i].weight / 100.0f;
    position += shapes[i].localPosition * k;
    // A y turn of 90 at weight 50 and another of 20 at weight 100 add up to 45 + 20 = 65 degrees.
    euler += shapes[i].localEulerAngles * k;
  }
  target->SetLocalPosition(position);
  // With the offset on the right, the turn happens about the rest pose's own axes.
  target->SetLocalRotation(rest.localRotation * Quaternion::Euler(euler));
}

void BlendShapes::Reflect(TypeBuilder<BlendShapes>& t) {
  t.Field("shapes", &BlendShapes::shapes);
  t.ReadOnly<int>("blendShapeCount", &BlendShapes::blendShapeCount);
  t.Method("SetBlendShapeWeight", &BlendShapes::SetBlendShapeWeight);
  t.Method("SetWeight", &BlendShapes::SetWeight);
}

}  // namespace evac
