// A purchase zone's panel (the drone's, the pet's): shown while the character stands in the
// zone's volume, hidden when it leaves. Found on the volume's object or its nearest parent.
#pragma once

namespace evac {

class IPurchasable {
 public:
  virtual ~IPurchasable() = default;
  virtual void MakeOpeningAction() = 0;
  virtual void MakeClosingAction() = 0;
};

}  // namespace evac
