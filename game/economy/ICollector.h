// Something that picks up items walked over (the character's money stack).
#pragma once

namespace evac {

class GameObject;

class ICollector {
 public:
  virtual ~ICollector() = default;
  virtual void CollectObject(GameObject& obj) = 0;
};

}  // namespace evac
