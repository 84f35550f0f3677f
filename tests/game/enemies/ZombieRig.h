// A small level built in code for the zombie tests: a phase with one ground volume, a character
// tagged "Player" holding a gun, and zombies with every part their states touch. Everything is
// built under inactive roots and then switched on, so the components wake with their fields set,
// as a loaded scene's would.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/DeadState.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyComponents.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyInteractions.h"
#include "game/enemies/EnemyMaterialActions.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/GetShotState.h"
#include "game/enemies/KnockBackState.h"
#include "game/enemies/Phase.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac::test {

// Sixty of these make one second of game time, so Frames(30) with the default step runs half a
// second.
constexpr double kFrame = 1.0 / 60;

// Being inline, each of these is one object shared by every source file that includes the header,
// rather than a copy per file.
inline const Material kWhite{Color{1, 1, 1, 1}};
inline const Material kGrey{Color{0.5f, 0.5f, 0.5f, 1}};
inline const Material kGreen{Color{0.2f, 0.7f, 0.2f, 1}};

// Handles to the parts of one zombie. They are plain pointers to objects created in the rig's
// world and own nothing, so they must not be used once that world is gone.
struct Zombie {
  GameObject* root = nullptr;
  EnemyStateMachine* machine = nullptr;
  EnemyHealthSystem* health = nullptr;
  EnemyMaterialActions* looks = nullptr;
  NavMeshAgent* agent = nullptr;
  BoxCollider* physicsCollider = nullptr;
  BoxCollider* body = nullptr;  // on colliderObj
  BoxCollider* patrolArea = nullptr;
  GameObject* model = nullptr;
  Animator* animator = nullptr;
  MeshRenderer* renderer = nullptr;
  GameObject* canvas = nullptr;
  Slider* slider = nullptr;
  ParticleSystem* balls = nullptr;
  ParticleSystem* bloodPool = nullptr;
  GameObject* bill = nullptr;  // the money's model, shown when the money jumps

  Vector3 position() const { return root->transform().position(); }
  // Hands out a reference to the patrol state's own field, so a test can steer the zombie by
  // assigning to it, even through a const Zombie.
  Vector3& target() const { return machine->EnemyPatrolState->randomPatrolPos; }
  // Compares addresses, not types: pass the state object that belongs to this zombie's own
  // machine, since another zombie's patrol state gives false.
  bool in(const EnemyBaseState& s) const { return machine->CurrentState == &s; }
};

struct ZombieOptions {
  Vector3 position;
  Vector3 patrolCenter;            // local to the zombie
  Vector3 patrolSize{10, 1, 10};
  float health = 10;
  bool isBoss = false;
};

class ZombieRig {
 public:
  // The player is finished and switched on before the level exists, while the level stays inactive
  // until Start(). Zombies added in between are therefore wired completely before anything in them
  // wakes.
  ZombieRig() {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = ""});
    BuildPlayer();
    level = world->CreateGameObject("Level");
    level->SetActive(false);
    GameObject* phaseObject = world->CreateGameObject("Phase", &level->transform());
    phase = phaseObject->AddComponent<Phase>();
    ground = AddBox(*world->CreateGameObject("Ground", &phaseObject->transform()), {0, 1, 0}, {20, 4, 20}, true);
    ground->gameObject().SetTag("PhaseCollider");
  }

  Zombie& AddZombie(const ZombieOptions& o = {}) { return AddZombieUnder(phase->transform(), o); }

  // Creates all the objects first and assigns the references between them at the end. This relies
  // on the parent being inactive: after Start() the phase is active, so a late zombie needs an
  // inactive parent that is switched on afterwards to wake with its fields set.
  Zombie& AddZombieUnder(Transform& parent, const ZombieOptions& o) {
    Zombie z;
    // The number is the count before this zombie is stored, so the first is "Zombie0" and the
    // second "Zombie1".
    z.root = world->CreateGameObject("Zombie" + std::to_string(zombies.size()), &parent);
    z.root->transform().SetPosition(o.position);
    Transform* t = &z.root->transform();
    z.machine = z.root->AddComponent<EnemyStateMachine>();
    auto* components = z.root->AddComponent<EnemyComponents>();
    z.health = z.root->AddComponent<EnemyHealthSystem>();
    z.looks = z.root->AddComponent<EnemyMaterialActions>();
    z.agent = z.root->AddComponent<NavMeshAgent>();
    z.root->AddComponent<Rigidbody>();
    // The solid box sits on the root; the one on Body below is a trigger and slightly narrower,
    // 0.8 against 1.
    z.physicsCollider = AddBox(*z.root, {0, 1, 0}, {1, 2, 1}, false);

    z.model = world->CreateGameObject("Model", t);
    z.animator = z.model->AddComponent<Animator>();
    z.renderer = z.model->AddComponent<MeshRenderer>();
    z.renderer->SetMaterial(kGreen);

    GameObject* bodyObject = world->CreateGameObject("Body", t);
    bodyObject->SetTag("Zombie");
    z.body = AddBox(*bodyObject, {0, 1, 0}, {0.8f, 2, 0.8f}, true);
    bodyObject->AddComponent<EnemyInteractions>();

    z.patrolArea = AddBox(*world->CreateGameObject("PatrolArea", t), o.patrolCenter, o.patrolSize, true);

    z.canvas = world->CreateGameObject("HealthCanvas", t);
    z.slider = z.canvas->AddComponent<Slider>();
    // The maximum goes in before the value, so the value is already within range when it is set
    // and the bar starts full.
    z.slider->SetMaxValue(o.health);
    z.slider->SetValue(o.health);

    z.balls = AddEffect(*world->CreateGameObject("Balls", t));
    z.bloodPool = AddEffect(*world->CreateGameObject("BloodPool", t));

    GameObject* money = world->CreateGameObject("Money", t);
    auto* moneyController = money->AddComponent<MoneyController>();
    AddBox(*money, {}, {0.5f, 0.5f, 0.5f}, true);
    z.bill = world->CreateGameObject("Bill", &money->transform());
    moneyController->model = z.bill;

    components->_navMeshAgent = z.agent;
    components->_animator = z.animator;
    z.machine->isBoss = o.isBoss;
    z.machine->model = z.model;
    z.machine->colliderObj = bodyObject;
    z.machine->bloodPool = z.bloodPool;
    z.machine->balls = z.balls;
    z.machine->patrolArea = z.patrolArea;
    z.machine->overriders = {AnimatorControllerRef::Load("tests/assets/enemies/zombie_anim.json"),
                             AnimatorControllerRef::Load("tests/assets/enemies/zombie_anim_limp.json")};
    // The same number that filled the slider, so the bar and the health agree from the first
    // frame.
    z.health->health = o.health;
    z.health->healthCanvas = z.canvas;
    z.health->slider = z.slider;
    z.looks->SetWhiteMaterial(kWhite);
    z.looks->SetGreyMaterial(kGrey);
    // The handle is copied into its own heap allocation. Adding more zombies may move the pointers
    // in the vector but not the Zombie itself, so references returned earlier stay valid.
    zombies.push_back(std::make_unique<Zombie>(z));
    return *zombies.back();
  }

  // Wakes everything and runs the first frame, in which the zombies start patrolling.
  void Start() {
    // Call this after the zombies are added and any fields the test wants changed are set, because
    // activation is what wakes them.
    level->SetActive(true);
    Frame();
  }

  void Frame(double dt = kFrame) { world->RunFrame(dt); }
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world->RunFrame(dt);
  }

  void PlacePlayer(Vector3 position) { player->transform().SetPosition(position); }

  // Adds a new collider on each call, so calling it twice on one object leaves two boxes there.
  static BoxCollider* AddBox(GameObject& go, Vector3 center, Vector3 size, bool trigger) {
    auto* box = go.AddComponent<BoxCollider>();
    box->center = center;
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }

  // Declared first and so destroyed last: the handles in zombies go before the world they point
  // into.
  std::unique_ptr<World> world;
  GameObject* player = nullptr;
  PlayerStateMachine* playerMachine = nullptr;
  PlayerInteractions* interactions = nullptr;
  WeaponController* weapon = nullptr;
  GameObject* level = nullptr;
  Phase* phase = nullptr;
  BoxCollider* ground = nullptr;
  std::vector<std::unique_ptr<Zombie>> zombies;

 private:
  // Just the parts the zombies read: the zone flags and the machine's weapon in hand. The
  // character's own behaviour stays switched off so it cannot interfere.
  void BuildPlayer() {
    player = world->CreateGameObject("Player");
    player->SetActive(false);
    player->SetTag("Player");
    // Far from the ground volume around the origin, so the player starts away from zombies placed
    // there until PlacePlayer moves it.
    player->transform().SetPosition({0, 0, 50});
    interactions = player->AddComponent<PlayerInteractions>();
    playerMachine = player->AddComponent<PlayerStateMachine>();
    playerMachine->SetEnabled(false);
    playerMachine->playerInteractions = interactions;
    GameObject* gun = world->CreateGameObject("Gun", &player->transform());
    weapon = gun->AddComponent<WeaponController>();
    weapon->SetEnabled(false);
    weapon->damageOutput = 4;
    weapon->baseDamageOutput = 4;
    playerMachine->currentEquippedObject = weapon;
    // Comes last, after both behaviours are disabled and the references are set, so neither is
    // enabled at the moment the object becomes active.
    player->SetActive(true);
  }

  // An effect that stays still until something plays it, so a test can tell that a state started
  // it. Without looping, its 0.5 s duration is 30 frames of kFrame.
  static ParticleSystem* AddEffect(GameObject& go) {
    auto* effect = go.AddComponent<ParticleSystem>();
    effect->EditSettings().playOnAwake = false;
    effect->EditSettings().looping = false;
    effect->EditSettings().duration = 0.5f;
    return effect;
  }
};

// Records the zombie each raise of a zombie event is about, for the life of the recorder.
template <class... A>
class EventRecorder {
 public:
  // Subscribes by address and keeps a reference to the event, so the event must outlive the
  // recorder.
  explicit EventRecorder(const WorldEvent<A...>& event) : event_(event) { event_.Subscribe(this, &EventRecorder::On); }
  ~EventRecorder() { event_.Unsubscribe(this, &EventRecorder::On); }
  // A copy would never have been subscribed, yet its destructor would still unsubscribe, so
  // copying is ruled out.
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Counts raises, not distinct zombies: with payloads a, b, a the count for a is 2. Passing null
  // counts the raises that carried null.
  size_t CountOf(const EnemyStateMachine* m) const {
    size_t n = 0;
    for (auto* p : payloads) n += p == m ? 1 : 0;
    return n;
  }

  std::vector<EnemyStateMachine*> payloads;

 private:
  // Keeps just the first argument, so the event needs at least one and it must convert to
  // EnemyStateMachine*.
  void On(A... args) { payloads.push_back(std::get<0>(std::tuple<A...>(args...))); }
  const WorldEvent<A...>& event_;
};

}  // namespace evac::test
