#include "game/core/GameSounds.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"

namespace evac {
namespace {

struct EffectMix {
  float volume;  // [Limit: 0..1] relative to the loudest effect
  bool varied;   // repeated often: each voice a slightly different pitch
};

// Indexed by SoundEffect. Shots and hits repeat many times a second, so they sit under the
// rarer rewards; the end-of-level stingers are the loudest.
constexpr std::array<EffectMix, kSoundEffectCount> kMix = {{
    {0.45f, true},   // shot
    {0.55f, true},   // hit
    {0.6f, true},    // coin
    {0.5f, true},    // cashin
    {0.7f, false},   // door
    {0.9f, false},   // levelComplete
    {0.9f, false},   // levelFailed
    {0.5f, false},   // click
    {0.75f, true},   // death
    {0.8f, false},   // purchase
    {0.7f, false},   // refused
    {0.8f, false},   // cage
    {0.8f, false},   // saved
    {0.85f, false},  // helicopter
}};

// Cycled, not drawn: the game's random source must give the same level on every run whether
// sound is on or off.
constexpr std::array<float, 5> kPitchSteps = {1.0f, 1.06f, 0.95f, 1.03f, 0.97f};

}  // namespace

void GameSounds::Play(SoundEffect effect) {
  if (GameSounds* sounds = Instance.Get()) sounds->PlayEffect(effect);
}

void GameSounds::PlayEffect(SoundEffect effect) {
  if (!isActiveAndEnabled() || Instance.Get() != this) return;
  const auto index = static_cast<size_t>(effect);
  const int64_t frame = Time::frameCount() + 1;
  if (lastFrame_[index] == frame) return;
  lastFrame_[index] = frame;
  const EffectMix& mix = kMix[index];
  const float pitch = mix.varied ? kPitchSteps[variation_++ % kPitchSteps.size()] : 1.0f;
  Audio::Play(effect, volume * mix.volume, pitch, false);
}

void GameSounds::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
  World::Current().DontDestroyOnLoad(gameObject());
}

void GameSounds::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void GameSounds::OnEnable() {
  // A copy on its way out stays deaf; the live one already hears everything.
  if (Instance.Get() != this) return;
  Events::onZombieGotHit.Subscribe(this, &GameSounds::ZombieGotHit);
  Events::onEnemyIsDead.Subscribe(this, &GameSounds::EnemyIsDead);
  Events::onCageUnlocked.Subscribe(this, &GameSounds::CageUnlocked);
  Events::onHostageSaved.Subscribe(this, &GameSounds::HostageSaved);
  Events::LevelCompletedEvent.Subscribe(this, &GameSounds::LevelCompleted);
}

void GameSounds::OnDisable() {
  Events::onZombieGotHit.Unsubscribe(this, &GameSounds::ZombieGotHit);
  Events::onEnemyIsDead.Unsubscribe(this, &GameSounds::EnemyIsDead);
  Events::onCageUnlocked.Unsubscribe(this, &GameSounds::CageUnlocked);
  Events::onHostageSaved.Unsubscribe(this, &GameSounds::HostageSaved);
  Events::LevelCompletedEvent.Unsubscribe(this, &GameSounds::LevelCompleted);
}

void GameSounds::ZombieGotHit(EnemyStateMachine*, DroneStateMachine*) { PlayEffect(SoundEffect::Hit); }
void GameSounds::EnemyIsDead(EnemyStateMachine*) { PlayEffect(SoundEffect::Death); }
void GameSounds::CageUnlocked() { PlayEffect(SoundEffect::Cage); }
void GameSounds::HostageSaved(HostageStateMachine*) { PlayEffect(SoundEffect::Saved); }
void GameSounds::LevelCompleted() { PlayEffect(SoundEffect::LevelComplete); }

void GameSounds::Reflect(TypeBuilder<GameSounds>& t) {
  t.Field("volume", &GameSounds::volume).Range(0, 1);
  t.Method("PlayEffect", &GameSounds::PlayEffect);
}

}  // namespace evac
