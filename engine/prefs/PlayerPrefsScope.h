// The game's way to make one action's writes a single save (see PrefsScope), on the current
// World's store.
#pragma once

#include "engine/prefs/PrefsScope.h"

namespace evac {

class PlayerPrefsScope {
 public:
  PlayerPrefsScope();

 private:
  PrefsScope scope_;
};

}  // namespace evac
