// Shows the confetti effect from the completion of a level until the next level is asked for.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class UICameraController : public Behaviour {
 public:
  Ref<GameObject> _particleConfetiEffect;

  void OnEnable() override;
  void OnDisable() override;

  void EnableConfetties();
  void DisableConfetties();

  static void Reflect(TypeBuilder<UICameraController>& t);
};

}  // namespace evac
