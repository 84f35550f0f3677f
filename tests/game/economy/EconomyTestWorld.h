// The economy tests' level: tests/assets/economy/zones.json (safe area, phase volumes, a cage,
// upgrade zones, the helicopter field, two overlapping doors, the upgrade panels and a character
// with its zone, money, health and detection components), run one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/scene/WorldEvent.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace evac::economy_test {

constexpr const char* kBuild = "tests/assets/economy/build.json";

// Where the character stands; the volumes are laid out in zones.json.
constexpr Vector3 kParking{0, 0, -40};  // touches nothing
constexpr Vector3 kPhaseA{0, 0, 0};
constexpr Vector3 kPhaseB{0, 0, 30};
constexpr Vector3 kSafeArea{20, 0, 0};
constexpr Vector3 kUpgradeZone{-20, 0, 0};
constexpr Vector3 kDroneUpgradeZone{-20, 0, 20};
constexpr Vector3 kChopperField{-20, 0, -20};
constexpr Vector3 kDoor1Only{-1, 0, -20};
constexpr Vector3 kBothDoors{1.5f, 0, -20};
constexpr Vector3 kDoor2Only{4, 0, -20};

// Counts raises of a no-argument event while it lives.
class EventCount {
 public:
  explicit EventCount(const WorldEvent<>& event) : event_(event) { event_.Subscribe(this, &EventCount::On); }
  ~EventCount() { event_.Unsubscribe(this, &EventCount::On); }
  EventCount(const EventCount&) = delete;
  EventCount& operator=(const EventCount&) = delete;
  int count = 0;

 private:
  void On() { ++count; }
  const WorldEvent<>& event_;
};

class EconomyWorld {
 public:
  // Preferences are written before the scene boots, so the upgrade system starts with them.
  template <class Prefs>
  explicit EconomyWorld(Prefs&& presetPrefs) {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = kBuild});
    presetPrefs(world->prefs());
    // The scene's UIManager reloads scene 0 on its first frame; two more frames settle it.
    world->LoadScene(0);
    Step(3);
  }
  EconomyWorld() : EconomyWorld([](auto&) {}) {}

  // One frame of exactly one physics step.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->RunFrame(world->time().fixedDeltaTime());
  }
  GameObject& Object(std::string_view path) const { return Deref(GameObject::Find(path)); }
  GameObject& player() const { return Object("Player"); }
  template <class T>
  T& On(std::string_view path) const {
    return Deref(Object(path).GetComponent<T>());
  }
  void MoveTo(Vector3 position) const { player().transform().SetPosition(position); }
  // A box trigger of the given tag, at the root of the scene.
  GameObject& Volume(const char* name, const char* tag, Vector3 position, Vector3 size) const {
    GameObject* go = world->CreateGameObject(name);
    go->SetTag(tag);
    go->transform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    world->systemAs<PhysicsSystem>(SystemSlot::Physics)->SyncTransforms();
    return *go;
  }

  std::unique_ptr<World> world;
};

}  // namespace evac::economy_test
