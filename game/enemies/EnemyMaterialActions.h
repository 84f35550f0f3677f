// A zombie's look under fire: a white flash for each living frame of a hit reaction, and
// grey once it is dead. The body's renderer is the first one among the zombie's children.
// The hit reaction flashes its own zombie directly (CharacterHitEnemy), and the dead state greys
// it (CharacterIsDead), rather than through the hit and death events: every zombie listening to
// every other zombie's hits and deaths cost the horde a call per zombie per event.
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialTable.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineReserve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class EnemyStateMachine;
class MeshRenderer;

class EnemyMaterialActions final : public Behaviour {
 public:
  static constexpr float kBlinkSeconds = 0.2f;  // [Units: s] scaled time

  Ref<MeshRenderer> _meshRenderer;
  // Our zombies are built from parts: every part drawn with the body's material when the
  // zombie starts flashes and greys with it (the first renderer alone would be the torso).
  std::vector<Ref<MeshRenderer>> _bodyParts;
  Ref<EnemyStateMachine> _stateMachine;

  // The three looks, held as indices into the World's MaterialTable (as renderers hold them).
  const Material& originalMaterial() const noexcept;  // the body's material when the zombie starts
  const Material& greyMaterial() const noexcept;      // after death
  const Material& whiteMaterial() const noexcept;     // the flash
  void SetGreyMaterial(const Material& material);
  void SetWhiteMaterial(const Material& material);

  void Awake() override;
  void Start() override;

  void CharacterHitEnemy(EnemyStateMachine* stateMachine);
  void CharacterIsDead(EnemyStateMachine* stateMachine);
  Routine Blink();

  void SetBodyMaterial(const Material& material);
  void SetBodyMaterial(MaterialId material);

  static void Reflect(TypeBuilder<EnemyMaterialActions>& t);

 private:
  MaterialId original_ = MaterialTable::kDefault;
  MaterialId grey_ = MaterialTable::kDefault;
  MaterialId white_ = MaterialTable::kDefault;
  RoutineReserve blinkFrames_;  // a blink per zombie ready, so a hit never asks the heap
};

}  // namespace evac
