// Marks the holders of guns: the character's and the drone's state machines.
#pragma once

namespace evac {

class IGunUser {
 public:
  virtual ~IGunUser() = default;
};

}  // namespace evac
