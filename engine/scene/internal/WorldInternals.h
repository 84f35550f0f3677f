// The World's calls for the scene module's own parts: game objects, behaviours and transforms
// tell it when something goes live, moves between roots or changes activity, and the scene
// loader and asset database stage objects outside any scene before they go live. Nothing
// outside the module makes these calls; World.h keeps them private.
#pragma once

#include <span>
#include <string>

#include "engine/scene/World.h"

namespace evac {

class WorldInternals {
 public:
  static void OnBehaviourEnabled(World& world, Behaviour& b) { world.OnBehaviourEnabled(b); }
  static void OnBehaviourDisabled(World& world, Behaviour& b) { world.OnBehaviourDisabled(b); }
  // `root` just became, or stopped being, active in the hierarchy.
  static void ActivateTree(World& world, GameObject& root) { world.ActivateTree(root); }
  static void DeactivateTree(World& world, GameObject& root) { world.DeactivateTree(root); }
  // Several roots at once (a scene load): every object is active in the hierarchy before the
  // first Awake, so a lookup by tag in Awake finds objects later in the file too.
  static void ActivateTrees(World& world, std::span<GameObject* const> roots) { world.ActivateTrees(roots); }
  // An object outside any scene; nothing of it runs until AttachLive.
  static GameObject* NewDetachedObject(World& world, std::string name) { return world.NewDetachedObject(std::move(name)); }
  static void AttachLive(World& world, GameObject& object, Transform* parent) { world.AttachLive(object, parent); }
  // A staged object that never went live.
  static void DestroyDetached(World& world, GameObject* object) { world.DestroyDetached(object); }
  static void RemoveRoot(World& world, GameObject& object) { world.RemoveRoot(object); }
  static void AddRoot(World& world, GameObject& object, bool persistent) { world.AddRoot(object, persistent); }
};

}  // namespace evac
