/*
 * Routes bug reports and failed assertions through one process-wide handler pointer, which is
 * never null. ReportBug returns if the handler does, while AssertFailed ends the program either
 * way.
 */
#include "engine/base/Bug.h"

#include <cstdio>
#include <cstdlib>

namespace evac {
namespace {
void DefaultBugHandler(const std::string& objectPath, const char* callback, const char* message) {
  std::fprintf(stderr, "evac: bug in %s during %s: %s\n", objectPath.c_str(), callback, message);
#ifndef NDEBUG
  std::abort();
#endif
}
// The handler is chosen by the program (or a test) once, before any World runs.
BugHandler gBugHandler = &DefaultBugHandler;
}  // namespace

// Returns the previous handler so a caller can put it back; null selects the default.
BugHandler SetBugHandler(BugHandler handler) {
  BugHandler old = gBugHandler;
  gBugHandler = handler ? handler : &DefaultBugHandler;
  return old;
}

void ReportBug(const std::string& objectPath, const char* callback, const char* message) {
  gBugHandler(objectPath, callback, message);
}

void AssertFailed(const char* condition, const char* what, const char* file, int line) {
  // The file and line travel in the handler's callback argument, as in "Bug.cpp:12".
  const std::string where = std::string(file) + ":" + std::to_string(line);
  const std::string message = std::string("assertion failed: ") + condition + " (" + what + ")";
  gBugHandler("(engine)", where.c_str(), message.c_str());
  // Reached when the handler returns, which the default does in release builds.
  std::abort();
}

}  // namespace evac
