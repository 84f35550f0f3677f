// The level's helicopter: idle until the ending, then it rises and tilts to its lift-off
// point in 1 s and flies its waypoints once, a fixed 0.2 m per frame, pitching towards each
// at 23 degrees per second. After the last waypoint it stays where it is.
#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class Transform;

class ChopperController : public Behaviour {
 public:
  static constexpr float kLiftOffSeconds = 1.0f;  // [Units: s] rise and tilt to goUpPoint
  static constexpr float kLiftOffPitch = 30.0f;   // [Units: deg] nose-down tilt at lift-off
  static constexpr float kStep = 0.2f;            // [Units: m per frame] not scaled by frame time
  static constexpr float kArrival = 0.5f;         // [Units: m] a waypoint this close is passed
  static constexpr float kTurnRate = 23.0f;       // [Units: deg/s]

  std::vector<Ref<Transform>> rotateLists;  // authored; the flight's waypoints after lift-off, in order
  Ref<Transform> goUpPoint;                 // authored; where the lift-off ends
  Ref<Animator> animator;                   // the first among the helicopter's children; enabled at lift-off
  int indexOfFollowing = 0;                 // the waypoint being flown to

  void Awake() override;

  // Lift-off, then the waypoint flight.
  void GoOutFromScene();
  Routine StartGoOut();

  static void Reflect(TypeBuilder<ChopperController>& t);
};

}  // namespace evac
