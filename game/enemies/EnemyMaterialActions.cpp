/*
 * Swaps the material of a zombie's body parts between original, white and grey. Start records
 * which renderers share the body's material, and the flash and the death look both go through that
 * list. Materials are held as table ids, so a swap hands each renderer an id.
 */
#include "game/enemies/EnemyMaterialActions.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderView.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/EnemyStateMachine.h"

namespace evac {

void EnemyMaterialActions::Awake() {
  _stateMachine = GetComponent<EnemyStateMachine>();
  _meshRenderer = GetComponentInChildren<MeshRenderer>();
  blinkFrames_.Hold(Blink(), 1);
}

void EnemyMaterialActions::Start() {
  // Read before the loop, which compares against it. If the body has id 4 and the parts have 4, 4
  // and 7, the first two are kept and the third never changes its look here.
  original_ = _meshRenderer->materialId();
  _bodyParts.clear();
  gameObject().ForEachComponentInChildren<MeshRenderer>(false, [&](MeshRenderer& part) {
    if (part.materialId() == original_) _bodyParts.emplace_back(part);
  });
}

namespace {
const Material& Lookup(MaterialId id) noexcept {
  // The default id is answered by the table's static default and is not used as an index.
  if (id == MaterialTable::kDefault) return MaterialTable::Default();
  return RenderView::Current().materials()[id];
}
}  // namespace

const Material& EnemyMaterialActions::originalMaterial() const noexcept { return Lookup(original_); }
const Material& EnemyMaterialActions::greyMaterial() const noexcept { return Lookup(grey_); }
const Material& EnemyMaterialActions::whiteMaterial() const noexcept { return Lookup(white_); }
void EnemyMaterialActions::SetGreyMaterial(const Material& material) { grey_ = RenderView::Current().materials().Intern(material); }
void EnemyMaterialActions::SetWhiteMaterial(const Material& material) { white_ = RenderView::Current().materials().Intern(material); }

void EnemyMaterialActions::SetBodyMaterial(const Material& material) { SetBodyMaterial(RenderView::Current().materials().Intern(material)); }

void EnemyMaterialActions::SetBodyMaterial(MaterialId material) {
  // A part whose renderer is gone is skipped. Before Start the list is empty, so a call then
  // changes nothing.
  for (const Ref<MeshRenderer>& part : _bodyParts)
    if (MeshRenderer* renderer = part.Get()) renderer->SetMaterialId(material);
}

void EnemyMaterialActions::CharacterHitEnemy(EnemyStateMachine* stateMachine) {
  // Another zombie's machine is ignored, so a caller cannot flash the wrong body.
  if (stateMachine != _stateMachine.Get()) return;
  StartCoroutine(Blink());
}

void EnemyMaterialActions::CharacterIsDead(EnemyStateMachine* stateMachine) {
  if (stateMachine != _stateMachine.Get()) return;
  SetBodyMaterial(grey_);
}

Routine EnemyMaterialActions::Blink() {
  // White is set before the wait, so the flash does not lag behind the start of the routine.
  SetBodyMaterial(white_);
  co_await WaitForSeconds(kBlinkSeconds);
  SetBodyMaterial(original_);
}

void EnemyMaterialActions::Reflect(TypeBuilder<EnemyMaterialActions>& t) {
  // Read-only because Start takes it from the renderer. The grey and white looks go through
  // accessors, since the fields hold ids while the data deals in whole materials.
  t.template ReadOnly<Material>("_originalMaterial", &EnemyMaterialActions::originalMaterial);
  t.template Value<Material>("_greyMaterial", &EnemyMaterialActions::greyMaterial, &EnemyMaterialActions::SetGreyMaterial);
  t.Field("_meshRenderer", &EnemyMaterialActions::_meshRenderer).State();
  t.template Value<Material>("_whiteMaterial", &EnemyMaterialActions::whiteMaterial, &EnemyMaterialActions::SetWhiteMaterial);
  t.Field("_stateMachine", &EnemyMaterialActions::_stateMachine).State();
}

}  // namespace evac
