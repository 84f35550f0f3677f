// A booted game (boot scene, then one of the character arenas of tests/assets/player) and the
// handles the character tests reach for.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Joystick.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/PlayerStateMachine.h"

namespace evac::test {

inline constexpr double kFrame = 1.0 / 60;

// Scene indices of tests/assets/player/build.json.
enum class Arena { Gun = 1, Melee = 2, LevelWeapon = 3, NoJoystick = 4 };

class PlayerWorld {
 public:
  explicit PlayerWorld(Arena arena) {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = "tests/assets/player/build.json"});
    world->prefs().SetInt("Level", static_cast<int>(arena));
    world->LoadScene(0);
    // The boot scene loads the saved level; the arena then has its first physics step. The
    // player is past the start menu (which would keep the joystick), as in every level.
    Run(1);
    if (UIManager* ui = UIManager::Instance.Get()) ui->isGameStart = true;
    Run(2);
  }

  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->RunFrame(kFrame);
  }

  GameObject& player() const { return Deref(GameObject::FindWithTag("Player")); }
  PlayerStateMachine& machine() const { return Deref(player().GetComponent<PlayerStateMachine>()); }
  template <class T>
  T& OnPlayer() const {
    return Deref(player().GetComponent<T>());
  }
  Joystick& joystick() const { return Deref(Joystick::Current()); }
  std::string state() const { return machine().currentStateName(); }

  // A bare zombie (trigger body, machine, no legs) placed at a world position under a phase.
  EnemyStateMachine& SpawnZombie(Vector3 position, const char* phase = "PhaseA",
                                 const char* file = "tests/assets/player/zombie.json") {
    TemplateRef source = world->assets().LoadTemplate(file);
    Transform& parent = Deref(GameObject::Find(phase)).transform();
    GameObject* zombie = world->Instantiate(source, position, Quaternion::identity(), &parent);
    return Deref(Deref(zombie).GetComponent<EnemyStateMachine>());
  }

  std::unique_ptr<World> world;
};

}  // namespace evac::test
