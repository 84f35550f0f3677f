// Shows the confetti effect from the completion of a level until the next level is asked for.
// Persistent, like the interface it decorates: one live instance; a copy carried by a later
// scene removes its object.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class UICameraController : public Behaviour {
 public:
  // The live instance; empty before the first one wakes and once it is gone.
  static inline Ref<UICameraController> Instance;

  Ref<GameObject> _particleConfetiEffect;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  void EnableConfetties();
  void DisableConfetties();

  static void Reflect(TypeBuilder<UICameraController>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
