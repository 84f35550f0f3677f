/*
 * Runs one particle effect from its authored settings through emission to its stop action.
 * Enabling lists it with the World's ParticleSimulation; Play and Emit then take a particle buffer
 * and wake it, so that the simulation calls Simulate each step. Simulate ages and moves the live
 * particles, spawns new ones through EmitSpan and Spawn, and at the end gives the buffer back
 * before running the stop action. Settings are shared between equal effects until one is edited,
 * which gives that effect its own copy.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/math/Mathf.h"
#include "engine/particles/ParticleSettingsTable.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr float kGravity = 9.81f;  // [Units: m/s²]
// Passes of a looping effect walked in one step; more (a tiny duration) are skipped.
constexpr int kMaxPassesPerStep = 64;

// Context for calling a method with an empty argument list. Resolving a reference would mean an
// argument was there after all, so it throws.
class NoRefsContext final : public ValueContext {
 public:
  void ResolveRef(const Json&, std::function<void(GameObject*)>) override {
    throw ValueError("a stop callback takes no arguments");
  }
};

}  // namespace

// --- authored values ------------------------------------------------------------------------

Color ParticleColor::Pick(RandomSource& rnd) const {
  // A fixed colour draws no random number, so turning `random` on shifts the draws of whatever
  // spawns later in a seeded run.
  if (!random) return min;
  return Color::LerpUnclamped(min, max, rnd.value());
}

// Accepts an object with exactly `min` and `max`, or any other JSON form as one fixed colour.
// Unknown keys are refused first, so a misspelt key is named in the error instead of being
// reported as a missing one.
void Codec<ParticleColor, void>::Read(ParticleColor& v, const Json& in, ValueContext& ctx) {
  if (in.is_object()) {
    for (const auto& [key, value] : in.items())
      if (key != "min" && key != "max") throw ValueError("unknown key \"" + key + "\" (expected min, max)");
    if (!in.contains("min") || !in.contains("max")) codec::Expected("{\"min\": colour, \"max\": colour}", in);
    Codec<Color>::Read(v.min, in["min"], ctx);
    Codec<Color>::Read(v.max, in["max"], ctx);
    v.random = true;
  } else {
    Codec<Color>::Read(v.min, in, ctx);
    // Overwrites the upper end too, so no `max` from an earlier value lingers behind a fixed
    // colour.
    v.max = v.min;
    v.random = false;
  }
}

Json Codec<ParticleColor, void>::Write(const ParticleColor& v) {
  if (!v.random) return Codec<Color>::Write(v.min);
  return Json{{"min", Codec<Color>::Write(v.min)}, {"max", Codec<Color>::Write(v.max)}};
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time).Min(0);
  t.Field("count", &ParticleBurst::count).Min(0);
}

void ParticleEmission::Reflect(TypeBuilder<ParticleEmission>& t) {
  t.Field("rateOverTime", &ParticleEmission::rateOverTime).Min(0);
  t.Field("bursts", &ParticleEmission::bursts);
}

void ParticleShape::Reflect(TypeBuilder<ParticleShape>& t) {
  t.Field("type", &ParticleShape::type);
  t.Field("radius", &ParticleShape::radius).Min(0);
  t.Field("angle", &ParticleShape::angle).Range(0, 90);
  t.Field("boxSize", &ParticleShape::boxSize).Min(0);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.FieldOf("playOnAwake", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::playOnAwake);
  t.FieldOf("looping", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::looping);
  // Must stay above zero: the looping branch of Simulate subtracts it once per pass and finally
  // takes fmod by it, which is NaN for zero.
  t.FieldOf("duration", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::duration).Positive();
  t.FieldOf("simulationSpeed", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::simulationSpeed).Min(0);
  t.FieldOf("startLifetime", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::startLifetime).Positive();
  t.FieldOf("startSpeed", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::startSpeed);
  t.FieldOf("startSize", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::startSize).Min(0);
  t.FieldOf("startRotation", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::startRotation);
  t.FieldOf("startColor", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::startColor);
  t.FieldOf("gravityModifier", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::gravityModifier);
  t.FieldOf("emission", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::emission);
  t.FieldOf("shape", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::shape);
  t.FieldOf("maxParticles", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::maxParticles).Positive();
  t.FieldOf("simulationSpace", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::simulationSpace);
  t.FieldOf("stopAction", &ParticleSystem::settings, &ParticleSystem::EditSettings, &ParticleSettings::stopAction);
  t.ReadOnly<bool>("isPlaying", &ParticleSystem::isPlaying);
  t.ReadOnly<bool>("isEmitting", &ParticleSystem::isEmitting);
  t.ReadOnly<int>("particleCount", [](const ParticleSystem& p) { return static_cast<int>(p.particleCount()); });
  t.Method("Play", &ParticleSystem::PlayFromData);
  t.Method("Stop", &ParticleSystem::StopFromData);
  t.Method("Emit", &ParticleSystem::Emit);
}

// --- settings -------------------------------------------------------------------------------

const ParticleSettings ParticleSystem::kDefaultSettings{};

ParticleSystem::~ParticleSystem() {
  // Shared records belong to the World's table and the defaults are static, so only a private copy
  // is deleted.
  if (ownsSettings_) delete settings_;
}

// Copy on write: the first edit clones the current values, so other effects on the same shared
// record keep theirs. The returned reference dies when ShareSettings next deletes the copy, so
// don't keep it.
ParticleSettings& ParticleSystem::EditSettings() {
  if (!ownsSettings_) {
    settings_ = new ParticleSettings(settings());
    ownsSettings_ = true;
  }
  return const_cast<ParticleSettings&>(*settings_);
}

// Loaded values become the World's shared ones here; a later edit copies them again.
void ParticleSystem::Awake() { ShareSettings(); }

void ParticleSystem::ShareSettings() {
  if (!ownsSettings_) return;
  // Share compares with and may copy from the private settings, so it has to run before they are
  // deleted.
  const ParticleSettings& shared = ParticleSettingsTable::For(World::Current()).Share(*settings_);
  delete settings_;
  settings_ = &shared;
  ownsSettings_ = false;
}

// --- control --------------------------------------------------------------------------------

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& apply) {
  if (!withChildren) {
    apply(*this);
    return;
  }
  // Hierarchy order, this one first; inactive effects are left alone.
  gameObject().ForEachComponentInChildren<ParticleSystem>(false, apply);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  // Only the particles go; the state stays. A playing effect carries on emitting, and a stopping
  // one ends at its next step, stop action included.
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.count_ = 0; });
}

void ParticleSystem::PlaySelf() {
  // Playing again while already playing doesn't restart the clock. A stopping effect may restart,
  // and keeps the particles it still has.
  if (!isActiveAndEnabled() || state_ == State::Playing) return;
  Reserve();
  state_ = State::Playing;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  if (system_) system_->Wake(*this);
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  // Even a clearing stop goes through Stopping: the next Simulate finds no particles, marks the
  // effect Stopped and runs the stop action there, not inside this call.
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) count_ = 0;
  if (state_ == State::Playing) state_ = State::Stopping;
  emitting_ = false;
}

// At least one, so a buffer is never empty even if code sets `maxParticles` to zero or less.
size_t ParticleSystem::Capacity() const noexcept { return static_cast<size_t>(std::max(1, settings().maxParticles)); }

// Makes the buffer match Capacity(). Only Play and Emit call this, so a changed `maxParticles` has
// no effect on a running effect until one of them gets here.
void ParticleSystem::Reserve() {
  const size_t capacity = Capacity();
  if (capacity_ == capacity) return;
  Particle* buffer = nullptr;
  std::unique_ptr<Particle[]> own;
  if (system_) buffer = system_->TakeBuffer(capacity);
  else buffer = (own = std::make_unique<Particle[]>(capacity)).get();
  // A resized effect keeps what it can of its live particles.
  const uint32_t kept = std::min(count_, static_cast<uint32_t>(capacity));
  // Copy before the old buffer is released. With 70 live particles and a new capacity of 40, the
  // first 40 are kept. ReleaseBuffer zeroes the count and capacity, so both are set again after
  // it.
  if (kept > 0) std::copy_n(particles_, kept, buffer);
  if (!own_) ReleaseBuffer();
  particles_ = buffer;
  capacity_ = static_cast<uint32_t>(capacity);
  count_ = kept;
  own_ = std::move(own);
}

void ParticleSystem::ReleaseBuffer() {
  if (own_) return;  // an effect's own buffer stays with it
  // The capacity picks the free list the buffer returns to, so it must be passed on before it is
  // zeroed.
  if (system_) system_->GiveBack(particles_, capacity_);
  particles_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

// For the simulation's destructor: the memory is about to go with its blocks, so the pointer is
// forgotten rather than given back.
void ParticleSystem::DropBuffer() noexcept {
  if (own_) return;
  particles_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

// Works without Play: the state stays as it was, and a stopped effect is stepped just until these
// particles die, with no stop action.
void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  Reserve();
  Spawn(count, World::Current().random());
  if (system_ && count_ > 0) system_->Wake(*this);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (count_ > 0 || state_ != State::Stopped) return true;
  if (!withChildren) return false;
  bool alive = false;
  gameObject().ForEachComponentInChildren<ParticleSystem>(false, [&](const ParticleSystem& p) {
    alive = alive || (&p != this && (p.count_ > 0 || p.state_ != State::Stopped));
  });
  return alive;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  const ParticleSettings& cfg = settings();
  if (cfg.simulationSpace == ParticleSimulationSpace::World) return p.position;
  const Transform& t = transform();
  // Applies position and rotation but not scale. World-space particles had both applied at birth
  // in Spawn, so they don't follow the object.
  return t.position() + t.rotation() * p.position;
}

// --- simulation -----------------------------------------------------------------------------

void ParticleSystem::Spawn(int count, RandomSource& rnd) {
  const ParticleSettings& cfg = settings();
  // Particles beyond the room are dropped, not postponed: with capacity 100 and 90 live, asking
  // for 30 spawns 10. `count` must not be negative, as the cast would make it huge.
  const size_t room = capacity_ - count_;
  const size_t n = std::min(room, static_cast<size_t>(count));
  if (n == 0) return;
  const Transform& t = transform();
  const bool world = cfg.simulationSpace == ParticleSimulationSpace::World;
  const Vector3 origin = world ? t.position() : Vector3::zero();
  const Quaternion turn = world ? t.rotation() : Quaternion::identity();
  for (size_t i = 0; i < n; ++i) {
    Vector3 position, direction;
    switch (cfg.shape.type) {
      case ParticleShapeType::Sphere: {
        direction = rnd.onUnitSphere();
        // The distance is drawn evenly along the radius, so particles start denser near the
        // centre.
        position = direction * (cfg.shape.radius * rnd.value());
        break;
      }
      case ParticleShapeType::Cone: {
        // The further from the axis a particle starts, the more it leans out (up to `angle`).
        const Vector2 disc = rnd.insideUnitCircle();
        position = {disc.x * cfg.shape.radius, disc.y * cfg.shape.radius, 0};
        const float r = disc.magnitude();
        const float tilt = cfg.shape.angle * Mathf::Deg2Rad * r;
        // Dividing by r makes the sideways part exactly sin(tilt) long, so the direction has
        // length 1. With `angle` 30 and r 0.5 the tilt is 15 degrees: 0.259 sideways, 0.966 along
        // z. Near the axis r is almost zero, and the direction is simply z.
        const float s = r > 1e-6f ? std::sin(tilt) / r : 0.0f;
        direction = {disc.x * s, disc.y * s, std::cos(tilt)};
        break;
      }
      case ParticleShapeType::Box: {
        // Braces evaluate left to right, so the draws go to x, y, z in that order in every build;
        // seeded runs rely on it.
        position = {(rnd.value() - 0.5f) * cfg.shape.boxSize.x, (rnd.value() - 0.5f) * cfg.shape.boxSize.y,
                    (rnd.value() - 0.5f) * cfg.shape.boxSize.z};
        direction = Vector3::forward();
        break;
      }
    }
    Particle& p = particles_[count_++];
    p.position = origin + turn * position;
    p.velocity = turn * direction * cfg.startSpeed;
    p.color = cfg.startColor.Pick(rnd);
    p.size = cfg.startSize;
    p.rotation = cfg.startRotation;
    p.age = 0;
    p.lifetime = cfg.startLifetime;
  }
}

void ParticleSystem::EmitSpan(float from, float to, bool reachesEnd, RandomSource& rnd) {
  const ParticleSettings& cfg = settings();
  // The fraction left over is carried to the next span. At a rate of 10, a span of 0.25 s gives
  // 2.5: two particles now and 0.5 carried, so the next such span gives three.
  emitCarry_ += cfg.emission.rateOverTime * (to - from);
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  // Spans include their start but not their end, so a burst on the border of two steps fires once,
  // in the later one. `reachesEnd` lets the last span of a one-shot effect also fire a burst
  // placed exactly at `duration`.
  for (const ParticleBurst& b : cfg.emission.bursts)
    if (b.time >= from && (b.time < to || (reachesEnd && b.time <= cfg.duration))) n += b.count;
  Spawn(n, rnd);
}

void ParticleSystem::Simulate(float deltaTime, RandomSource& rnd) {
  const ParticleSettings& cfg = settings();
  if (state_ == State::Stopped && count_ == 0) return;
  // Never negative, so particles don't grow younger.
  const float dt = std::max(0.0f, deltaTime * cfg.simulationSpeed);

  // Existing particles age and move first, so the ones born this step start fresh.
  Vector3 gravity{0, -kGravity * cfg.gravityModifier, 0};
  // Local particles move in the effect's own frame, so gravity is turned into it each step and
  // still pulls down in the world as the object rotates.
  if (cfg.simulationSpace == ParticleSimulationSpace::Local && cfg.gravityModifier != 0)
    gravity = Quaternion::Inverse(transform().rotation()) * gravity;
  for (size_t i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and `i` stays put, so the moved one is still aged this
      // step. With five live and slot 1 dying, particle 4 moves to slot 1 and four remain.
      // Particle order is therefore not kept.
      p = particles_[--count_];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (emitting_) {
    const float from = time_;
    float to = time_ + dt;
    if (!cfg.looping) {
      const bool ends = to >= cfg.duration;
      // Emission is cut at the end: at time 0.75 of a 1 s effect, a 0.5 s step emits for 0.25 s
      // only. The state remains Playing until the last particle dies, and Play is ignored until
      // then.
      if (ends) to = cfg.duration;
      EmitSpan(from, to, ends, rnd);
      time_ = to;
      if (ends) emitting_ = false;
    } else {
      int passes = 0;
      float start = from;
      // Splits a long step at each loop point so bursts fire once per pass. With duration 1, time
      // 0.75 and dt 1.5, the spans are 0.75 to 1, 0 to 1 and 0 to 0.25, leaving time at 0.25.
      while (to >= cfg.duration && passes < kMaxPassesPerStep) {
        EmitSpan(start, cfg.duration, false, rnd);
        start = 0;
        to -= cfg.duration;
        ++passes;
      }
      if (to >= cfg.duration) to = std::fmod(to, cfg.duration);
      EmitSpan(start, to, false, rnd);
      time_ = to;
    }
  }

  if (state_ != State::Stopped && !emitting_ && count_ == 0) {
    // The state and buffer are settled before the stop action, because a callback may call Play
    // again. Releasing afterwards would take away the buffer that Play had just reserved.
    state_ = State::Stopped;
    ReleaseBuffer();
    RunStopAction();
  }
}

void ParticleSystem::RunStopAction() {
  switch (settings().stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: gameObject().SetActive(false); break;
    case ParticleStopAction::Destroy: World::Current().Destroy(&gameObject()); break;
    case ParticleStopAction::Callback: {
      static const Json noArgs = Json::array();
      NoRefsContext ctx;
      GameObject& go = gameObject();
      // Indexed, with the size read again each time, because a callback may add or remove
      // components and so invalidate iterators.
      for (size_t i = 0; i < go.components().size(); ++i) {
        Component* target = go.components()[i].get();
        const MethodInfo* method = target->type().FindMethod("OnParticleSystemStopped");
        // No arguments are supplied, so a method of this name that takes parameters is passed
        // over.
        if (!method || !method->params.empty()) continue;
        Guarded(target, "OnParticleSystemStopped", [&] { method->invoke(static_cast<Object*>(target), noArgs, ctx); });
      }
      break;
    }
  }
}

// --- life cycle -----------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
  // Listing comes before playing: PlaySelf takes its buffer from the simulation and wakes in it,
  // and Wake sorts by the enable order Add assigns. Without a simulation the effect is never
  // stepped by one and allocates its own buffer.
  if (auto* system = dynamic_cast<ParticleSimulation*>(World::Current().system(SystemSlot::Particles))) system->Add(*this);
  if (settings().playOnAwake) PlaySelf();
}

// A deactivated effect stops and loses its particles without running its stop action.
void ParticleSystem::OnDisable() {
  // Must precede Remove, which clears `system_`; after that there would be no simulation to give
  // the buffer back to.
  ReleaseBuffer();
  if (system_) system_->Remove(*this);
  state_ = State::Stopped;
  emitting_ = false;
  // Needed for an effect with its own buffer, since ReleaseBuffer returns early there and leaves
  // the count alone.
  count_ = 0;
}

}  // namespace evac
