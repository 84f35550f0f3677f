// UIParticle: a burst of particles drawn inside the UI (confetti, a coin splash). A simple
// simulation of its own: Play() spawns `count` quads from the element's pivot with random
// direction within `spreadAngle` around `directionAngle`, speed, spin and lifetime; they fall
// with `gravity` and fade out over their last `fadeOut` of life. `scale` multiplies sizes,
// speeds and gravity, as an effect reused at different sizes needs. The renderer draws
// particles() in the element's local space (canvas units) with their sprite and colour.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/random/Random.h"
#include "engine/ui/Graphic.h"

namespace evac {

class UIParticle : public Graphic {
 public:
  UIParticle() { raycastTarget = false; }

  struct Particle {
    Vector2 position;      // [Units: canvas units] local to the element
    Vector2 velocity;      // [Units: canvas units/s]
    float size = 0;        // [Units: canvas units]
    float rotation = 0;    // [Units: degrees]
    float spin = 0;        // [Units: degrees/s]
    float age = 0;         // [Units: s]
    float lifetime = 1;    // [Units: s]
    Color color;
  };

  float scale = 1;                 // [Limit: > 0]
  int count = 60;                  // [Limit: >= 0] particles per burst
  bool looping = false;            // keep bursting every `burstInterval`
  float burstInterval = 1;         // [Units: s] [Limit: > 0]
  bool playOnEnable = true;
  bool unscaledTime = true;        // UI effects keep playing while the game is paused
  bool deactivateWhenStopped = false;
  float lifetimeMin = 1.2f;        // [Units: s] [Limit: > 0]
  float lifetimeMax = 2.0f;        // [Units: s] [Limit: > 0]
  float speedMin = 400;            // [Units: canvas units/s] [Limit: >= 0]
  float speedMax = 900;            // [Units: canvas units/s] [Limit: >= 0]
  float directionAngle = 90;       // [Units: degrees, 0 = right, 90 = up]
  float spreadAngle = 70;          // [Units: degrees] [Limit: 0..360] full width of the cone
  float gravity = 1200;            // [Units: canvas units/s^2] downwards
  float sizeMin = 16;              // [Units: canvas units] [Limit: > 0]
  float sizeMax = 32;              // [Units: canvas units] [Limit: > 0]
  float spinMax = 360;             // [Units: degrees/s] [Limit: >= 0]
  float fadeOut = 0.3f;            // [Units: fraction of life] [Limit: 0..1]
  std::vector<Color> colors;       // each particle picks one; empty = the graphic's colour
  std::string sprite = "confetti";

  void Play();
  void Stop();  // spawns no more; live particles finish
  void Clear();
  bool isPlaying() const noexcept { return playing_; }
  bool isAlive() const noexcept { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const noexcept { return particles_; }
  // Particle colour with its fade applied.
  Color ColorOf(const Particle& p) const;

  // Advances the simulation by dt (Update calls it with the frame's time).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(TypeBuilder<UIParticle>& t);

 private:
  void Burst();

  bool playing_ = false;
  float sinceBurst_ = 0;
  std::vector<Particle> particles_;
  // Its own stream: cosmetic effects must not shift the game's random draws.
  RandomSource random_{0x5eedu};
};

}  // namespace evac
