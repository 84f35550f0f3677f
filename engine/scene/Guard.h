// The one place where the engine calls into game code. A MissingReference ends the operation
// that hit it (steps already done stay, the frame goes on); anything else is a bug and goes to
// the replaceable bug handler.
#pragma once

#include <exception>
#include <string>

#include "engine/scene/Ref.h"

namespace evac {

class Component;

// Called for exceptions other than MissingReference that escape game code. The default prints
// the object path, callback and message to stderr and aborts in debug builds (NDEBUG unset);
// release builds print and carry on. Tests replace it to observe bugs.
using BugHandler = void (*)(const std::string& objectPath, const char* callback, const char* message);
BugHandler SetBugHandler(BugHandler handler);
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
