// The one place where the engine calls into game code. A MissingReference ends the operation
// that hit it (steps already done stay, the frame goes on); anything else is a bug and goes to
// the replaceable bug handler.
#pragma once

#include <exception>
#include <string>

#include "engine/base/Bug.h"
#include "engine/scene/Ref.h"

namespace evac {

class Component;

// Exceptions other than MissingReference that escape game code go to the bug handler
// (engine/base/Bug.h), named by the component's object path.
void ReportBug(const Component* where, const char* callback, const char* message);

template <class F>
inline bool Guarded(const Component* where, const char* callback, F&& body) {
  try {
    body();
    return true;
  } catch (const MissingReference&) {
    return false;
  } catch (const std::exception& e) {
    ReportBug(where, callback, e.what());
    return false;
  } catch (...) {
    ReportBug(where, callback, "an exception that is not a std::exception");
    return false;
  }
}

}  // namespace evac
