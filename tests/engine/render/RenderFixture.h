// A World for render, audio and haptics tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"

namespace evac {

class WorldTest : public ::testing::Test {
 protected:
  explicit WorldTest(std::string buildFile = "") : world_(std::make_unique<World>(World::Config{.buildFile = std::move(buildFile)})) {}
  World& world() { return *world_; }
  void Frame(double dt = 1.0 / 60) { world_->RunFrame(dt); }

 private:
  std::unique_ptr<World> world_;
};

}  // namespace evac
