/*
 * Keeps a vibration count, the last length and an optional device for each World. Vibrate records
 * the request first and then passes it to the device if one is set. The overloads without a World
 * forward to the current one.
 */
#include "engine/haptics/Haptics.h"

#include "engine/haptics/HapticsBackend.h"
#include "engine/scene/WorldLocal.h"
#include "engine/scene/World.h"

namespace evac {
namespace {
struct HapticsState {
  int count = 0;
  int lastMilliseconds = 0;
  // Not owned; null means requests are only counted.
  HapticsBackend* backend = nullptr;
};
HapticsState& State(World& world) { return WorldLocal<HapticsState>::Get(world); }
}  // namespace

void Haptics::Vibrate(World& world, int milliseconds) {
  HapticsState& s = State(world);
  // The clamp precedes both uses, so -5 is recorded and sent as 0 and still counts as a request.
  if (milliseconds < 0) milliseconds = 0;
  ++s.count;
  s.lastMilliseconds = milliseconds;
  if (s.backend) s.backend->Vibrate(milliseconds);
}

int Haptics::count(World& world) {
  // A world without a record reads as 0, the same as one with no requests.
  const HapticsState* s = WorldLocal<HapticsState>::Find(world);
  return s ? s->count : 0;
}

int Haptics::lastMilliseconds(World& world) {
  const HapticsState* s = WorldLocal<HapticsState>::Find(world);
  return s ? s->lastMilliseconds : 0;
}

void Haptics::SetBackend(World& world, HapticsBackend* backend) { State(world).backend = backend; }

void Haptics::Prepare(World& world) { State(world); }

void Haptics::Vibrate(int milliseconds) { Vibrate(World::Current(), milliseconds); }
int Haptics::count() { return count(World::Current()); }
int Haptics::lastMilliseconds() { return lastMilliseconds(World::Current()); }

}  // namespace evac
