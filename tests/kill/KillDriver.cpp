// evac_kill_driver PREFS [--check]: plays an upgrade shop (with a level-completed panel) on a preferences file for ever,
// writing one line with its progress to stdout after every player action has returned, so a
// test can SIGKILL it at random moments. Each start first checks the file it finds: the
// balance must be exactly what the actions it records add up to (a purchase charged without its
// level, or a completion paid without its count, breaks that), then it prints "start N".
// Exit 0 after --check, 3 when the ledger is wrong, 4 when the file was unreadable.
//
// The actions, chosen from what the file holds so that a restarted driver goes on where the
// killed one stopped: buy the first element below level 3 when the balance allows; complete a
// level (earning 50) when it does not; when every element is at 3, start the shop over (delete
// the levels and count the restart, one save).
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/scenario/GameSession.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "game/economy/UpgradeSystem.h"

namespace {

constexpr float kEarnings = 50;
constexpr const char* kRestarts = "KillTest_Restarts";

using evac::UpgradeElement;

double Price(const UpgradeElement& e, int level) { return double{e.baseValue} + double{e.increaser} * level; }

// What the levels below `level` cost, bought one after the other.
double Spent(const UpgradeElement& e, int level) {
  double sum = 0;
  for (int l = 1; l < level; ++l) sum += Price(e, l);
  return sum;
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: evac_kill_driver PREFS [--check]\n");
    return 2;
  }
  const bool checkOnly = argc > 2 && std::strcmp(argv[2], "--check") == 0;
  evac::SessionOptions options;
  options.buildFile = "tests/assets/kill/build.json";
  options.prefsPath = argv[1];
  options.seed = 1;
  options.registerTypes = evac::RegisterGameTypes;
  std::ostringstream messages;
  auto world = evac::OpenSession(options, messages);
  if (!messages.str().empty()) {
    std::fprintf(stderr, "%s", messages.str().c_str());
    return 4;
  }
  for (int i = 0; i < 3; ++i) world->RunFrame(1.0 / 60.0);
  evac::Prefs& prefs = world->prefs();
  evac::UIManager& ui = *evac::UIManager::Instance;
  evac::UpgradeSystem& shop = *evac::UpgradeSystem::Instance;

  auto progress = [&] {
    long n = prefs.GetInt("Level") + long{prefs.GetInt(kRestarts)} * (2 * static_cast<long>(shop.elements.size()) + 1);
    for (const UpgradeElement& e : shop.elements) n += (e.value - 1);
    return n;
  };
  // The ledger, from the file alone.
  {
    double expected = double{kEarnings} * prefs.GetInt("Level");
    double fullSet = 0;
    for (const UpgradeElement& e : shop.elements) {
      fullSet += Spent(e, 3);
      expected -= Spent(e, prefs.HasKey(e.tag) ? prefs.GetInt(e.tag) : 1);
    }
    expected -= fullSet * prefs.GetInt(kRestarts);
    const float score = prefs.GetFloat("Score");
    if (static_cast<double>(score) != expected) {
      std::fprintf(stderr, "ledger broken: Score %.2f, the recorded actions give %.2f (Level %d, restarts %d)\n",
                   static_cast<double>(score), expected, prefs.GetInt("Level"), prefs.GetInt(kRestarts));
      return 3;
    }
  }
  Say("start " + std::to_string(progress()));
  if (checkOnly) return 0;

  for (;;) {
    const long before = progress();
    UpgradeElement* next = nullptr;
    for (UpgradeElement& e : shop.elements)
      if (e.value < 3) {
        next = &e;
        break;
      }
    if (!next) {
      evac::PlayerPrefsScope save;
      for (UpgradeElement& e : shop.elements) e.DeleteValueFromPrefs();
      prefs.SetInt(kRestarts, prefs.GetInt(kRestarts) + 1);
    } else if (ui.score >= next->calculatedValue) {
      shop.OnUpgradeButtonPressed(next->tag);
    } else {
      ui.inGameScore = kEarnings;
      ui.LevelCompleted();
    }
    if (!next)
      for (UpgradeElement& e : shop.elements) {
        e.GetValueFromPrefs();
        shop.CalculateElementValues(e);
      }
    world->RunFrame(1.0 / 60.0);
    const long after = progress();
    if (after != before + 1) {
      std::fprintf(stderr, "an action did not happen: progress %ld -> %ld\n", before, after);
      return 5;
    }
    Say(std::to_string(after));
  }
}
