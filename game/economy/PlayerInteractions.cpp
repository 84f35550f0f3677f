/*
 * Sorts each trigger contact by the volume's tag and passes it on to events, purchase zones, doors
 * or the character's own components. Enter resets or opens, stay accumulates time and healing, and
 * exit undoes what enter began. The upgrade waits depend on all three: enter zeroes the timer,
 * stay advances it until the panel event is raised once, and exit clears it for the next visit.
 */
#include "game/economy/PlayerInteractions.h"

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/IPurchasable.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/hostages/DoorController.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerHealthSystem.h"

namespace evac {

namespace {

// Fifty 0.02 s steps add up to a hair under one second in float; without the slack a one-second
// wait would open on the fifty-first step.
constexpr float kTimerSlack = 1e-4f;

bool IsUpgradeZone(const Collider& volume) {
  return volume.CompareTag(Tags::kUpgrade) || volume.CompareTag(Tags::kDroneUpgrade);
}

bool IsPurchaseZone(const Collider& volume) {
  return volume.CompareTag(Tags::kPet) || volume.CompareTag(Tags::kDrone);
}

// The zone's waiting indicator: its first animator and the sprite on the same object. A zone
// without one ends the reaction here.
void SwitchZoneIndicator(const Collider& zone, bool on) {
  Animator& animator = Deref(zone.GetComponentInChildren<Animator>());
  animator.SetEnabled(on);
  Deref(animator.GetComponent<SpriteRenderer>()).SetEnabled(on);
}

}  // namespace

// Returns a reference so the callers write the member itself. Anything not tagged kUpgrade gets
// the drone timer, so call this and UpgradeOpenedOf only after IsUpgradeZone has said yes.
float& PlayerInteractions::UpgradeWaitOf(const Collider& volume) {
  return volume.CompareTag(Tags::kUpgrade) ? inUpgradeFieldSeconds : inDroneUpgradeFieldSeconds;
}

bool& PlayerInteractions::UpgradeOpenedOf(const Collider& volume) {
  return volume.CompareTag(Tags::kUpgrade) ? uiOpened : droneUiOpened;
}

void PlayerInteractions::Awake() {
  _playerHealthSystem = GetComponent<PlayerHealthSystem>();
  _playerMoneyPositioner = GetComponent<PlayerMoneyPositioner>();
  _enemyDetector = GetComponent<EnemyDetector>();
}

// The branches exclude each other: a volume gets the reaction of the first tag that matches.
void PlayerInteractions::OnTriggerEnter(Collider& other) {
  if (other.CompareTag(Tags::kPhaseCollider)) {
    Collider* phase = other.GetComponent<Collider>();
    // Exit never clears lastHitPhase, so leaving a phase and coming straight back raises no second
    // change.
    if (lastHitPhase == phase) return;
    lastHitPhase = phase;
    if (Events::onPhaseChanged.HasSubscribers()) Events::onPhaseChanged.Raise();
  } else if (other.CompareTag(Tags::kChopper)) {
    if (Events::onPlayerHitChopperField.HasSubscribers()) Events::onPlayerHitChopperField.Raise();
  } else if (IsUpgradeZone(other)) {
    UpgradeWaitOf(other) = 0;
    UpgradeOpenedOf(other) = false;
    SwitchZoneIndicator(other, true);
  } else if (IsPurchaseZone(other)) {
    // The purchase logic is looked up from the collider through its parents, and the interface
    // lets pet and drone zones share this branch.
    Deref(other.GetComponentInParent<IPurchasable>()).MakeOpeningAction();
  } else if (other.CompareTag(Tags::kSafeArea)) {
    // Inside from the enter contact on: were it left to the first stay step, the frame in
    // between would recruit chasers that then turn back to patrol and hold their slots.
    isOnSafeArea = true;
    additionHealth = 0;
    _playerMoneyPositioner->ReleaseAllTheMoney();
    // Every chaser is forgotten; the list keeps its storage for the next recruits.
    _enemyDetector->chasingZombies.clear();
  } else if (other.CompareTag(Tags::kDoor)) {
    // The flag makes the door calls alternate, false on entering and true on leaving. A repeated
    // enter without an exit between does nothing.
    if (doorIsOpen) return;
    Deref(other.GetComponent<DoorController>()).OnSafeAreaInteracted(false);
    doorIsOpen = true;
  }
}

void PlayerInteractions::OnTriggerStay(Collider& other) {
  if (other.CompareTag(Tags::kPhaseCollider)) {
    // Refreshes the phase without raising the event. Where phase volumes overlap, the one handled
    // last in the step is the one remembered.
    lastHitPhase = other.GetComponent<BoxCollider>();
  } else if (IsUpgradeZone(other)) {
    float& waited = UpgradeWaitOf(other);
    bool& opened = UpgradeOpenedOf(other);
    // Stay contacts come once per physics step, so the fixed step is the time to add, not the
    // frame time.
    waited += Time::fixedDeltaTime();
    // The timer keeps growing after the panel has opened; only the flag stops the event from being
    // raised on each later step.
    if (waited + kTimerSlack < kUpgradeWaitSeconds || opened) return;
    SwitchZoneIndicator(other, false);
    opened = true;
    if (other.CompareTag(Tags::kUpgrade)) {
      if (Events::onUpgradeSystemEnabled.HasSubscribers()) Events::onUpgradeSystemEnabled.Raise();
    } else if (Events::onDroneUpgradeSystemEnabled.HasSubscribers()) {
      Events::onDroneUpgradeSystemEnabled.Raise();
    }
  } else if (other.CompareTag(Tags::kSafeArea)) {
    isOnSafeArea = true;
    // Scaling by the step keeps the rate at kHealPerSecond whatever the step length: with 0.02 s
    // steps each one heals 5 * 0.02 = 0.1, and fifty of them make 5.
    additionHealth = kHealPerSecond * Time::fixedDeltaTime();
    _playerHealthSystem->IncreaseHealth(additionHealth);
  }
}

void PlayerInteractions::OnTriggerExit(Collider& other) {
  if (IsUpgradeZone(other)) {
    // Leaving early forfeits the wait: after 0.8 s inside, stepping out and back starts again from
    // zero. Clearing the flag lets the next visit open the panel again.
    UpgradeWaitOf(other) = 0;
    UpgradeOpenedOf(other) = false;
    // Needed for a visit that ends before the wait does; after an opened panel the indicator is
    // already off.
    SwitchZoneIndicator(other, false);
  } else if (IsPurchaseZone(other)) {
    Deref(other.GetComponentInParent<IPurchasable>()).MakeClosingAction();
  } else if (other.CompareTag(Tags::kSafeArea)) {
    isOnSafeArea = false;
    // No stay step follows the exit, so the effect has to be stopped here.
    _playerHealthSystem->healthVfx->Stop();
    additionHealth = 0;
  } else if (other.CompareTag(Tags::kDoor)) {
    if (!doorIsOpen) return;
    Deref(other.GetComponent<DoorController>()).OnSafeAreaInteracted(true);
    doorIsOpen = false;
  }
}

void PlayerInteractions::Reflect(TypeBuilder<PlayerInteractions>& t) {
  t.Field("isOnSafeArea", &PlayerInteractions::isOnSafeArea).State();
  t.Field("lastHitPhase", &PlayerInteractions::lastHitPhase).State();
  t.Field("inUpgradeFieldSeconds", &PlayerInteractions::inUpgradeFieldSeconds).State();
  t.Field("uiOpened", &PlayerInteractions::uiOpened).State();
  t.Field("inDroneUpgradeFieldSeconds", &PlayerInteractions::inDroneUpgradeFieldSeconds).State();
  t.Field("droneUiOpened", &PlayerInteractions::droneUiOpened).State();
  t.Field("additionHealth", &PlayerInteractions::additionHealth).State();
  t.Field("_playerHealthSystem", &PlayerInteractions::_playerHealthSystem).State();
  t.Field("_playerMoneyPositioner", &PlayerInteractions::_playerMoneyPositioner).State();
  t.Field("_enemyDetector", &PlayerInteractions::_enemyDetector).State();
  t.Field("doorIsOpen", &PlayerInteractions::doorIsOpen).State();
}

}  // namespace evac
