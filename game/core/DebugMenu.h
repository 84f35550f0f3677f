// Marks the debug level menu's panel. The panel's layout is fixed by convention rather than
// by references: its second child's first child is the content object holding the entries
// (the panel's scroll view, then that view's content).
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class DebugMenu : public Behaviour {
 public:
  static void Reflect(TypeBuilder<DebugMenu>& t);
};

}  // namespace evac
