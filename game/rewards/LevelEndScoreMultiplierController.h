// The needle of the level-complete dial: it swings while the screen is up, and the player's tap
// stops it and pays the level's earnings multiplied by the zone it stopped in, sends a burst of
// coin icons to the money counter and then moves on to the next level.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class LevelEndScoreMultiplierController : public Behaviour {
 public:
  bool isStart = false;  // the needle is swinging
  float a = -2;          // [Units: degrees per step] its sign is the swing's direction
  // Set by the tap that pays and cleared when a level completes: one payout per completed level.
  bool isPaying = false;

  void OnEnable() override;
  void OnDisable() override;

  void StartTimer();
  void StopTimer();
  // The player's tap; bound to the end screen's button.
  void ScoreMultiplier();

  // The needle's angle about its local z axis, 0 up to 360 degrees (0 is the dial's centre).
  float NeedleAngle() const;
  // The factor shown while swinging and the one paid, for an angle in degrees.
  static int ShownFactor(float angle);
  static int PayoutFactor(float angle);

  static void Reflect(TypeBuilder<LevelEndScoreMultiplierController>& t);

 private:
  Routine TimerStarted();
  Routine Payout(int multiplier);
  void MultiplierPreview(int factor);
};

}  // namespace evac
