// Makes the writes of one player action a single save: every write to the store while the
// scope lives is committed together when it ends, so a kill at any moment leaves all of them
// or none. Scopes nest; only the outermost commits. Writes made before an exception ends the
// action are kept, as they would be without the scope.
#pragma once

namespace evac {

class Prefs;

class PrefsScope {
 public:
  // Throws PrefsError when the store cannot start a save (another process holds it too long).
  explicit PrefsScope(Prefs& prefs);
  // Commits. Throws PrefsError when the commit fails, unless an exception is already on its way
  // (then the failed save is rolled back and that exception goes on).
  ~PrefsScope() noexcept(false);
  PrefsScope(const PrefsScope&) = delete;
  PrefsScope& operator=(const PrefsScope&) = delete;

 private:
  Prefs& prefs_;
  int exceptionsAtStart_;
};

}  // namespace evac
