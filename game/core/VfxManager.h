// Plays a pooled particle effect inside the user interface when SpawnVFXForUIEvent asks for
// one (coin splashes of the end-of-level payout). The copy hangs under the persistent UI and
// switches itself off when its effect ends, ready for the pool's next turn. Persistent: one live
// instance; a copy carried by a later scene removes its object.
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;

class VfxManager : public Behaviour {
 public:
  // The live instance; empty before the first one wakes and once it is gone.
  static inline Ref<VfxManager> Instance;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  // position [Units: m] world position of the effect; scaleOfVFX [Limit: > 0] its size factor.
  void SpawnVFXForUI(const std::string& tag, Vector3 position, float scaleOfVFX);

  static void Reflect(TypeBuilder<VfxManager>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
