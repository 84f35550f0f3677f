/*
 * Simulates short-lived UI particles. Play spawns a burst at once, and Update then feeds the
 * chosen clock to Simulate, which ages and moves the particles, drops the dead and spawns further
 * bursts when looping. ColorOf works out the fade from a particle's age on request, so the stored
 * colour is never changed.
 */
#include "engine/ui/UIParticle.h"

#include <cmath>

#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/time/Time.h"

namespace evac {

void UIParticle::Play() {
  playing_ = true;
  sinceBurst_ = 0;
  Burst();
}

void UIParticle::Stop() { playing_ = false; }

void UIParticle::Clear() { particles_.clear(); }

void UIParticle::Burst() {
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Particle p;
    // The spread is split evenly about the direction: 90 with a spread of 70 gives angles from 55
    // to 125 degrees.
    const float angle = (directionAngle + random_.Range(-0.5f, 0.5f) * spreadAngle) * Mathf::Deg2Rad;
    const float speed = random_.Range(speedMin, speedMax) * scale;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size = random_.Range(sizeMin, sizeMax) * scale;
    p.rotation = random_.Range(0.0f, 360.0f);
    p.spin = random_.Range(-spinMax, spinMax);
    p.lifetime = random_.Range(lifetimeMin, lifetimeMax);
    p.color = colors.empty() ? color : colors[static_cast<size_t>(random_.Range(0, static_cast<int>(colors.size())))];
    particles_.push_back(p);
  }
}

void UIParticle::Simulate(float dt) {
  if (dt <= 0) return;
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y -= gravity * scale * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    // Packs the survivors towards the front in place. kept never passes the particle being read,
    // so nothing unread is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (playing_) {
    if (looping) {
      sinceBurst_ += dt;
      // Catches up after a long frame: with an interval of 1, a dt of 2.5 from zero spawns two
      // bursts and carries 0.5 over. The interval must be above 0 or the loop would not end.
      while (sinceBurst_ >= burstInterval) {
        sinceBurst_ -= burstInterval;
        Burst();
      }
    } else {
      playing_ = false;  // a single burst is spawned; the effect lives on in its particles
    }
  }
  if (!isAlive() && deactivateWhenStopped) gameObject().SetActive(false);
}

Color UIParticle::ColorOf(const Particle& p) const {
  const float left = 1 - p.age / p.lifetime;
  // With fadeOut at 0.3, a particle with 0.15 of its life left is drawn at half its alpha. A
  // fadeOut of 0 skips the division and keeps full alpha to the end.
  const float alpha = fadeOut > 0 ? Mathf::Clamp01(left / fadeOut) : 1.0f;
  return p.color.WithAlpha(p.color.a * alpha) * tint;
}

void UIParticle::OnEnable() {
  if (playOnEnable) Play();
}

void UIParticle::OnDisable() {
  playing_ = false;
  // Without this, particles frozen by disabling would carry on from where they stopped on the next
  // enable.
  particles_.clear();
}

void UIParticle::Update() { Simulate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void UIParticle::Reflect(TypeBuilder<UIParticle>& t) {
  t.Field("scale", &UIParticle::scale).Positive();
  t.Field("count", &UIParticle::count).Min(0);
  t.Field("looping", &UIParticle::looping);
  t.Field("burstInterval", &UIParticle::burstInterval).Positive();
  t.Field("playOnEnable", &UIParticle::playOnEnable);
  t.Field("unscaledTime", &UIParticle::unscaledTime);
  t.Field("deactivateWhenStopped", &UIParticle::deactivateWhenStopped);
  t.Field("lifetimeMin", &UIParticle::lifetimeMin).Positive();
  t.Field("lifetimeMax", &UIParticle::lifetimeMax).Positive();
  t.Field("speedMin", &UIParticle::speedMin).Min(0);
  t.Field("speedMax", &UIParticle::speedMax).Min(0);
  t.Field("directionAngle", &UIParticle::directionAngle);
  t.Field("spreadAngle", &UIParticle::spreadAngle).Range(0, 360);
  t.Field("gravity", &UIParticle::gravity);
  t.Field("sizeMin", &UIParticle::sizeMin).Positive();
  t.Field("sizeMax", &UIParticle::sizeMax).Positive();
  t.Field("spinMax", &UIParticle::spinMax).Min(0);
  t.Field("fadeOut", &UIParticle::fadeOut).Range(0, 1);
  t.Field("colors", &UIParticle::colors);
  t.Field("sprite", &UIParticle::sprite);
  t.Method("Play", &UIParticle::Play);
  t.Method("Stop", &UIParticle::Stop);
}

}  // namespace evac
