// The preference keys the tutorials are remembered by (integers, 1 when done; only their
// existence is tested).
#pragma once

namespace evac::tutorial_keys {

constexpr const char* kLevel1 = "Tutorial1";  // the whole level-1 chain
constexpr const char* kUpgrade = "Tutorial4";
constexpr const char* kHealth = "Tutorial5";
constexpr const char* kDrone = "Tutorial6";
// Set when the upgrade guide has handed out its starting money, so a level restarted before
// the guide is finished does not pay it again.
constexpr const char* kUpgradeMoneyGiven = "Tutorial4Money";

}  // namespace evac::tutorial_keys
