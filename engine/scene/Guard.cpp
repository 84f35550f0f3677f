/*
 * Turns a component into its DebugPath text, or "(engine)" for null, before reporting.
 */
#include "engine/scene/Guard.h"

#include "engine/scene/Component.h"

namespace evac {

void ReportBug(const Component* where, const char* callback, const char* message) {
  ReportBug(where ? where->DebugPath() : std::string("(engine)"), callback, message);
}

}  // namespace evac
