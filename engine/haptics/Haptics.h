// Vibration requests. Every request is counted per World, with or without a device, so
// headless scenarios read them (haptics:count, haptics:last_ms); the platform's device, when
// installed, also receives it. Whether the player allowed vibration is the game's gate, not
// this one's.
#pragma once

namespace evac {

class World;
class HapticsBackend;

struct Haptics {
  // [Units: ms] [Limit: >= 0] on the current World; negative lengths count as 0.
  static void Vibrate(int milliseconds);
  static int count();
  static int lastMilliseconds();  // 0 before the first request

  static void Vibrate(World& world, int milliseconds);
  static int count(World& world);
  static int lastMilliseconds(World& world);
  // The platform's device for `world` (null: count only). It must outlive its use.
  static void SetBackend(World& world, HapticsBackend* backend);
  // Makes `world`'s record of requests now, so the first request in play allocates nothing.
  static void Prepare(World& world);
};

}  // namespace evac
