/*
 * Breaks assertions on purpose and checks that the report reaches the installed handler, and that
 * the program dies if that handler returns.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/base/Bug.h"
#include "engine/math/Vector3.h"

namespace evac {
namespace {

std::string gLastBug;
// Records the report first, then throws: leaving by an exception is what lets the test go on after
// a broken assertion.
void ThrowingHandler(const std::string& path, const char* callback, const char* message) {
  gLastBug = path + " | " + callback + " | " + message;
  throw std::runtime_error("observed");
}

TEST(Bug, ABrokenAssertionGoesToTheBugHandlerWithItsPlaceAndMeaning) {
  const BugHandler old = SetBugHandler(&ThrowingHandler);
  Vector3 v;
  // Volatile keeps the compiler from working out the bad index while compiling.
  volatile int index = 3;
  EXPECT_THROW(v[index] = 1, std::runtime_error);
  SetBugHandler(old);
  EXPECT_NE(gLastBug.find("(engine) | "), std::string::npos) << gLastBug;
  EXPECT_NE(gLastBug.find("Vector3.h:"), std::string::npos) << gLastBug;
  EXPECT_NE(gLastBug.find("assertion failed: i >= 0 && i < 3 (component index out of range)"), std::string::npos)
      << gLastBug;
}

// The expected text is a regular expression, hence the escaped plus sign and parentheses.
TEST(BugDeathTest, ABrokenAssertionStopsTheProgramWhenTheHandlerReturns) {
  // The default handler only prints in release builds; the code after the assertion cannot run.
  EXPECT_DEATH(EVAC_ASSERT(1 + 1 == 3, "arithmetic holds"), "assertion failed: 1 \\+ 1 == 3 \\(arithmetic holds\\)");
}

}  // namespace
}  // namespace evac
