/*
 * Checks that Haptics counts vibration requests per world, with or without a device, and forwards
 * them while one is set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/WorldLocal.h"

#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsBackend.h"
#include "tests/engine/render/RenderFixture.h"

namespace evac {
namespace {

struct RecordingDevice : HapticsBackend {
  std::vector<int> pulses;
  void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
};

class HapticsTest : public WorldTest {};

TEST_F(HapticsTest, EveryRequestIsCountedAndReachesTheDeviceWhenThereIsOne) {
  EXPECT_EQ(Haptics::count(), 0);
  EXPECT_EQ(Haptics::lastMilliseconds(), 0);
  Haptics::Vibrate(10);
  Haptics::Vibrate(5);
  EXPECT_EQ(Haptics::count(), 2);
  EXPECT_EQ(Haptics::lastMilliseconds(), 5);

  RecordingDevice device;
  // The two earlier requests are not replayed to a device that arrives later.
  Haptics::SetBackend(world(), &device);
  Haptics::Vibrate(-3);
  // The device is a local variable, so it is taken out before it goes away.
  Haptics::SetBackend(world(), nullptr);
  Haptics::Vibrate(7);
  // The request for -3 reaches the device as 0 and still counts, which makes four requests but one
  // pulse.
  EXPECT_EQ(device.pulses, std::vector<int>{0});
  EXPECT_EQ(Haptics::count(), 4);
  EXPECT_EQ(Haptics::lastMilliseconds(), 7);
}

TEST_F(HapticsTest, CountsBelongToTheirWorldAndEndWithIt) {
  Haptics::Vibrate(10);
  {
    World other(World::Config{.buildFile = ""});
    EXPECT_EQ(Haptics::count(), 0);  // `other` is current now
    Haptics::Vibrate(5);
    Haptics::Vibrate(5);
    EXPECT_EQ(Haptics::count(other), 2);
  }
  {
    World next(World::Config{.buildFile = ""});  // often at the address `other` had
    // State found by the world's address alone would show the 2 left by the earlier world.
    EXPECT_EQ(Haptics::count(next), 0);
  }
  EXPECT_EQ(Haptics::count(world()), 1);
}

}  // namespace
}  // namespace evac
