#include "engine/scene/Guard.h"

#include <cstdio>
#include <cstdlib>

#include "engine/scene/Component.h"

namespace evac {
namespace {
void DefaultBugHandler(const std::string& objectPath, const char* callback, const char* message) {
  std::fprintf(stderr, "evac: bug in %s during %s: %s\n", objectPath.c_str(), callback, message);
#ifndef NDEBUG
  std::abort();
#endif
}
BugHandler gBugHandler = &DefaultBugHandler;
}  // namespace

BugHandler SetBugHandler(BugHandler handler) {
  BugHandler old = gBugHandler;
  gBugHandler = handler ? handler : &DefaultBugHandler;
  return old;
}

void ReportBug(const Component* where, const char* callback, const char* message) {
  gBugHandler(where ? where->DebugPath() : std::string("(engine)"), callback, message);
}

}  // namespace evac
