/*
 * Checks when writes made under a PrefsScope reach the SQLite file, by opening the same path
 * through a second Prefs and reading what is committed there. Nested scopes publish nothing until
 * the outermost one ends, and unwinding through an exception counts as such an end. A killed
 * process runs no destructor, so the last test finds the file as it was before the scope opened.
 */
#include "engine/prefs/PrefsScope.h"

#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/TempDirectory.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace evac {
namespace {

// Another process's view of the file: only what is committed.
std::unique_ptr<Prefs> Reader(const std::filesystem::path& path) { return Prefs::OpenFile(path).prefs; }

TEST(PrefsScope, WritesInsideAreOneCommitAtTheOutermostEnd) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  auto prefs = Prefs::OpenFile(path).prefs;
  prefs->SetFloat("Score", 100);
  {
    PrefsScope outer(*prefs);
    prefs->SetFloat("Score", 75);
    {
      PrefsScope inner(*prefs);
      prefs->SetInt("Player_Speed", 2);
    }
    EXPECT_EQ(prefs->GetInt("Player_Speed"), 2) << "the writer reads its own writes";
    EXPECT_FALSE(Reader(path)->HasKey("Player_Speed")) << "an inner scope does not commit";
    EXPECT_EQ(Reader(path)->GetFloat("Score"), 100);
  }
  auto after = Reader(path);
  EXPECT_EQ(after->GetFloat("Score"), 75);
  EXPECT_EQ(after->GetInt("Player_Speed"), 2);
}

TEST(PrefsScope, WritesBeforeAnExceptionAreKeptAsWithoutTheScope) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  auto prefs = Prefs::OpenFile(path).prefs;
  try {
    PrefsScope scope(*prefs);
    prefs->SetInt("Level", 4);
    // Unwinding destroys the scope before the handler runs, so the commit is already done when the
    // reader below opens the file.
    throw std::runtime_error("a missing reference ends the operation here");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Reader(path)->GetInt("Level"), 4);
  prefs->SetInt("Level", 5);  // the store is usable again, outside any scope
  EXPECT_EQ(Reader(path)->GetInt("Level"), 5);
}

// A process killed while its scope is open leaves none of the scope's writes.
TEST(PrefsScope, AKillInsideTheScopeLeavesNoneOfIt) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  Prefs::OpenFile(path).prefs->SetFloat("Score", 100);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens a connection of its own, since an SQLite connection must not be carried
    // across a fork; the parent's closed with its statement.
    auto prefs = Prefs::OpenFile(path).prefs;
    PrefsScope scope(*prefs);
    prefs->SetFloat("Score", 75);
    prefs->SetInt("Player_Speed", 2);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has made both writes, so the kill lands inside the open scope.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  Prefs::OpenResult opened = Prefs::OpenFile(path);
  EXPECT_EQ(opened.message, "") << "the file is sound";
  EXPECT_EQ(opened.prefs->GetFloat("Score"), 100);
  EXPECT_FALSE(opened.prefs->HasKey("Player_Speed"));
}

}  // namespace
}  // namespace evac
