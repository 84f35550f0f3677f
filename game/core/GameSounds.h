// Plays the game's sound effects where a player expects them. It hears the event bus for what
// the bus already announces (a zombie hit or killed, a cage unlocked, a hostage saved, the
// level completed) and offers Play for the moments no event marks (a shot, a bill picked up or
// cashed in, a purchase or a refused one, the door, the helicopter, the level failed). Every
// sound goes through Audio::Play, so the main camera's listener, which the sound switch turns
// off, gates all of them. Persistent; a copy carried by a later scene removes its own object.
#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/SoundEffect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class EnemyStateMachine;
class DroneStateMachine;
class HostageStateMachine;

class GameSounds : public Behaviour {
 public:
  // The live instance; empty until the first GameSounds wakes, and again once it is gone.
  static inline Ref<GameSounds> Instance;

  float volume = 0.8f;  // [Limit: 0..1] all effects together

  // The hook for moments without an event; nothing when no GameSounds is live (tests, tools).
  static void Play(SoundEffect effect);
  // Plays `effect` at its own loudness; one voice per effect per frame, so five shotgun pellets
  // or a crowd hit together sound once instead of five times as loud.
  void PlayEffect(SoundEffect effect);

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  void ZombieGotHit(EnemyStateMachine* enemy, DroneStateMachine* drone);
  void EnemyIsDead(EnemyStateMachine* enemy);
  void CageUnlocked();
  void HostageSaved(HostageStateMachine* hostage);
  void LevelCompleted();

  static void Reflect(TypeBuilder<GameSounds>& t);

 private:
  std::array<int64_t, kSoundEffectCount> lastFrame_{};  // frame + 1 of each effect's last voice
  uint32_t variation_ = 0;                              // steps through the pitch table
};

}  // namespace evac
