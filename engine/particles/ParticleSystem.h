// A particle effect (simulation only; the renderer draws the live particles it exposes):
// play / stop with the child effects, emission over time and in bursts, start values, gravity,
// an emitter shape, a fixed particle capacity, local or world simulation, and the stop action
// that runs when the effect ends (not looping: after its duration once the last particle died;
// after Stop: once the last particle died). Stepped by ParticleSimulation in the particle phase.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
template <class V, class Enable>
struct Codec;
class RandomSource;
class ParticleSimulation;

enum class ParticleShapeType : uint8_t { Sphere, Cone, Box };
enum class ParticleSimulationSpace : uint8_t { Local, World };
// What happens when the effect ends. Callback calls "OnParticleSystemStopped" (a registered
// method) on the components of the effect's object.
enum class ParticleStopAction : uint8_t { None, Disable, Destroy, Callback };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

template <>
struct EnumNames<ParticleShapeType> {
  static constexpr const char* names[] = {"sphere", "cone", "box"};
};
template <>
struct EnumNames<ParticleSimulationSpace> {
  static constexpr const char* names[] = {"local", "world"};
};
template <>
struct EnumNames<ParticleStopAction> {
  static constexpr const char* names[] = {"none", "disable", "destroy", "callback"};
};

// A start colour: one colour, or a random pick between two (authored as a colour, or as
// {"min": colour, "max": colour}).
struct ParticleColor {
  Color min = Color::white();
  Color max = Color::white();
  bool random = false;
  Color Pick(RandomSource& random) const;
  friend bool operator==(const ParticleColor&, const ParticleColor&) = default;
};

template <>
struct Codec<ParticleColor, void> {
  static constexpr const char* name = "particle colour";
  static void Read(ParticleColor& v, const Json& in, ValueContext& ctx);
  static Json Write(const ParticleColor& v);
};

struct ParticleBurst {
  static constexpr bool kReflected = true;
  float time = 0;  // [Units: s] [Limit: >= 0] within each pass of the duration
  int count = 10;  // [Limit: >= 0]
  friend bool operator==(const ParticleBurst&, const ParticleBurst&) = default;
  static void Reflect(TypeBuilder<ParticleBurst>& t);
};

struct ParticleEmission {
  static constexpr bool kReflected = true;
  float rateOverTime = 10;  // [Units: particles/s] [Limit: >= 0]
  std::vector<ParticleBurst> bursts;
  friend bool operator==(const ParticleEmission&, const ParticleEmission&) = default;
  static void Reflect(TypeBuilder<ParticleEmission>& t);
};

struct ParticleShape {
  static constexpr bool kReflected = true;
  ParticleShapeType type = ParticleShapeType::Cone;
  float radius = 1;            // [Units: m] [Limit: >= 0] sphere radius, cone base radius
  float angle = 25;            // [Units: deg] [Limit: 0..90] cone spread around +z
  Vector3 boxSize{1, 1, 1};    // [Units: m] [Limit: >= 0] box emitter, particles leave along +z
  friend bool operator==(const ParticleShape&, const ParticleShape&) = default;
  static void Reflect(TypeBuilder<ParticleShape>& t);
};

// One live particle; position and velocity are in the simulation space (local: relative to the
// effect's object, unscaled).
struct Particle {
  Vector3 position;
  Vector3 velocity;  // [Units: m/s]
  Color color;
  float size = 1;      // [Units: m]
  float rotation = 0;  // [Units: deg] about the view axis
  float age = 0;       // [Units: s]
  float lifetime = 1;  // [Units: s]
};

// Everything authored on an effect. The copies of one template hold equal settings, so the
// World keeps each distinct value once (ParticleSettingsTable) and its effects point at it; an
// effect's first change (EditSettings) makes it a copy of its own.
struct ParticleSettings {
  bool playOnAwake = true;    // plays each time the object becomes active
  bool looping = true;
  float duration = 5;         // [Units: s] [Limit: > 0] one pass of emission
  float simulationSpeed = 1;  // [Limit: >= 0]
  float startLifetime = 5;    // [Units: s] [Limit: > 0]
  float startSpeed = 5;       // [Units: m/s]
  float startSize = 1;        // [Units: m] [Limit: >= 0]
  float startRotation = 0;    // [Units: deg]
  ParticleColor startColor;
  float gravityModifier = 0;  // times the world gravity (9.81 m/s² down)
  ParticleEmission emission;
  ParticleShape shape;
  int maxParticles = 1000;    // [Limit: > 0] capacity, reserved when the effect plays
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  ParticleStopAction stopAction = ParticleStopAction::None;

  friend bool operator==(const ParticleSettings&, const ParticleSettings&) = default;
};

class ParticleSystem final : public Behaviour {
 public:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  // The authored values, shared with the effect's equal copies.
  const ParticleSettings& settings() const noexcept { return settings_ ? *settings_ : kDefaultSettings; }
  // This effect's own settings, copied from the shared ones on first use: a change made
  // through them touches no other effect.
  ParticleSettings& EditSettings();

  // Starts emitting from the beginning of the duration; an effect already playing continues.
  // withChildren: also every active ParticleSystem below this object.
  void Play(bool withChildren = true);
  // Stops emitting; live particles finish their lives (or are removed with StopEmittingAndClear).
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (also when not playing), up to the capacity.
  void Emit(int count);

  // Between Play and the end of the effect; false from Stop on.
  bool isPlaying() const noexcept { return state_ == State::Playing; }
  bool isEmitting() const noexcept { return state_ == State::Playing && emitting_; }
  bool isStopped() const noexcept { return state_ == State::Stopped && count_ == 0; }
  bool IsAlive(bool withChildren = true) const;
  float time() const noexcept { return time_; }  // [Units: s] into the current pass
  size_t particleCount() const noexcept { return count_; }
  std::span<const Particle> particles() const noexcept { return {particles_, count_}; }
  Vector3 WorldPosition(const Particle& p) const;

  // One simulation step of `deltaTime` seconds (before simulationSpeed).
  void Simulate(float deltaTime, RandomSource& random);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  static const ParticleSettings kDefaultSettings;
  enum class State : uint8_t { Stopped, Playing, Stopping };
  template <class F> void ForSelfAndChildren(bool withChildren, F&& apply);
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  void Reserve();
  // Swaps loaded settings for the World's equal record (nothing if already shared).
  void ShareSettings();
  // Hands the buffer back to the simulation (an ended or switched-off effect).
  void ReleaseBuffer();
  // Forgets a buffer whose storage is going away (the simulation's).
  void DropBuffer() noexcept;
  size_t Capacity() const noexcept;  // particles a buffer for this effect holds
  void EmitSpan(float from, float to, bool reachesEnd, RandomSource& random);
  void Spawn(int count, RandomSource& random);
  void RunStopAction();
  // Reflection-facing forms.
  void PlayFromData() { Play(); }
  void StopFromData() { Stop(); }

  // Null: the defaults. Owned (ownsSettings_) from the first edit, or while loading, until the
  // effect wakes or its level finishes loading (whichever comes first), when its World's table
  // takes equal settings in.
  const ParticleSettings* settings_ = nullptr;
  // The buffer: lent by the simulation while the effect plays, or own_ for an effect no
  // simulation lists. Holds capacity_ particles; the first count_ are alive.
  Particle* particles_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
  std::unique_ptr<Particle[]> own_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  bool awake_ = false;  // in the simulation's walk
  bool ownsSettings_ = false;
  float time_ = 0;
  float emitCarry_ = 0;  // fraction of a particle owed by rateOverTime
  ParticleSimulation* system_ = nullptr;
  uint32_t systemSlot_ = 0;
  uint32_t enableOrder_ = 0;  // when the simulation listed it; orders the walk
  uint32_t listedCapacity_ = 0;  // Capacity() when the simulation listed it
  friend uint32_t& StableListSlot(ParticleSystem& p) { return p.systemSlot_; }
  friend class ParticleSimulation;
};

}  // namespace evac
