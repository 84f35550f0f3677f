// Named weights (0..100) that pose a child transform: each shape says which child it moves
// and the local position and rotation offsets it adds at weight 100, scaled linearly below
// that. A door is a hinge child and one shape "Open" that turns it 90 degrees. Weights apply at
// once (no per-frame cost); several shapes on one child add up from the child's rest pose,
// taken when the component wakes.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;

struct BlendShape {
  static constexpr bool kReflected = true;

  std::string name;
  std::string target;            // path of the moved child below this object; "" = this object
  Vector3 localPosition;         // [Units: m] offset at weight 100
  Vector3 localEulerAngles;      // [Units: deg] offset at weight 100
  float weight = 0;              // [Limit: 0..100] the starting weight

  static void Reflect(TypeBuilder<BlendShape>& t);
};

class BlendShapes : public Behaviour {
 public:
  std::vector<BlendShape> shapes;

  int blendShapeCount() const noexcept { return static_cast<int>(shapes.size()); }
  // -1 when there is no shape of that name.
  int GetBlendShapeIndex(const std::string& name) const;
  // 0 for an index out of range.
  float GetBlendShapeWeight(int index) const;
  // Clamped to 0..100; an index out of range is ignored.
  void SetBlendShapeWeight(int index, float weight);
  void SetWeight(const std::string& name, float weight) { SetBlendShapeWeight(GetBlendShapeIndex(name), weight); }

  void Awake() override;

  static void Reflect(TypeBuilder<BlendShapes>& t);

 private:
  struct Rest {
    Ref<Transform> transform;
    Vector3 localPosition;
    Quaternion localRotation;
  };
  void Bind();
  void ApplyTarget(size_t restIndex);

  std::vector<Rest> rests_;          // one per distinct target
  std::vector<size_t> shapeRest_;    // shape index -> rests_ index (or npos: missing child)
  bool bound_ = false;
};

}  // namespace evac
