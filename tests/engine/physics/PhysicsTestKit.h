// Small helpers shared by the physics tests: a world with no scenes, object builders and a
// behaviour that writes every trigger callback to a log.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac::physics_test {

struct TriggerLog : Behaviour {
  std::vector<std::string>* log = nullptr;
  bool deactivateSelfOnEnter = false;
  void OnTriggerEnter(Collider& other) override {
    Write("enter", other);
    if (deactivateSelfOnEnter) gameObject().SetActive(false);
  }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }
  void Write(const char* what, Collider& other) {
    if (log) log->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
  }
};

inline void RegisterTestTypes() {
  RegisterEngineTypes();
  if (!TypeRegistry::Instance().Find("PhysicsTestTriggerLog"))
    RegisterComponent<TriggerLog, Behaviour>("PhysicsTestTriggerLog");
}

struct PhysicsWorld {
  PhysicsWorld() : world((RegisterTestTypes(), World::Config{.buildFile = ""})) {}
  // Declared before the world: the world's teardown delivers trigger exits into it.
  std::vector<std::string> log;
  World world;

  PhysicsSystem& physics() { return *world.systemAs<PhysicsSystem>(SystemSlot::Physics); }
  // One frame of exactly one physics step.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.RunFrame(world.time().fixedDeltaTime());
  }
  GameObject* Object(const char* name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  TriggerLog* Listen(GameObject* go) {
    auto* l = go->AddComponent<TriggerLog>();
    l->log = &log;
    return l;
  }
  BoxCollider* Box(GameObject* go, Vector3 size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    physics().SyncTransforms();  // fields set after AddComponent reach the world at the next step
    return c;
  }
  SphereCollider* Sphere(GameObject* go, float radius, bool trigger = false) {
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    physics().SyncTransforms();
    return c;
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  // The enters and exits logged since the last take: what a transition is judged by.
  std::vector<std::string> TakeTransitions() {
    std::vector<std::string> out = TakeLog();
    std::erase_if(out, [](const std::string& line) { return line.find(" stay ") != std::string::npos; });
    return out;
  }
};

}  // namespace evac::physics_test
