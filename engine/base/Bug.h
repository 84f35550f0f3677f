// How the engine reports its own bugs and game-code bugs: one replaceable handler. EVAC_ASSERT
// is the engine's assertion; a broken one reports and then stops the program, since the code
// after it cannot go on. Exceptions escaping game code come here through Guarded (Guard.h).
#pragma once

#include <string>

namespace evac {

// The default prints the object path, callback and message to stderr and aborts in debug
// builds (NDEBUG unset); release builds print and carry on. Tests replace it to observe bugs.
using BugHandler = void (*)(const std::string& objectPath, const char* callback, const char* message);
BugHandler SetBugHandler(BugHandler handler);
void ReportBug(const std::string& objectPath, const char* callback, const char* message);

// Reports "assertion failed: <condition> (<what>)" at file:line to the handler, then aborts
// if the handler returns.
[[noreturn]] void AssertFailed(const char* condition, const char* what, const char* file, int line);

}  // namespace evac

// Checked in every build; `what` says what the broken assumption means.
#define EVAC_ASSERT(condition, what)                                      \
  do {                                                                    \
    if (!(condition)) [[unlikely]]                                        \
      ::evac::AssertFailed(#condition, what, __FILE__, __LINE__);         \
  } while (false)
