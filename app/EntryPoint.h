// The one place a program's failures turn into a message and an exit code: a bad flag prints
// the usage, a bad file (scene, template, scenario, preferences) names itself, and anything
// else the run reports (the window, the GL driver, the font) is printed as it stands.
#pragma once

#include <cstdio>
#include <stdexcept>

#include "engine/base/DataError.h"
#include "engine/base/UsageError.h"

namespace evac {

template <class Run>
int RunEntryPoint(const char* program, const char* usage, Run&& run) {
  try {
    return run();
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", program, e.what(), usage);
  } catch (const DataError& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
  }
  return 2;
}

}  // namespace evac
