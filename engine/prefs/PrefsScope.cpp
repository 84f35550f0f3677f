/*
 * Ties a store transaction to an object's lifetime.
 */
#include "engine/prefs/PrefsScope.h"

#include <exception>

#include "engine/prefs/Prefs.h"

namespace evac {

PrefsScope::PrefsScope(Prefs& prefs) : prefs_(prefs), exceptionsAtStart_(std::uncaught_exceptions()) {
  prefs_.BeginScope();
}

// A higher count means unwinding, when another throw would terminate.
PrefsScope::~PrefsScope() noexcept(false) { prefs_.EndScope(std::uncaught_exceptions() <= exceptionsAtStart_); }

}  // namespace evac
