// The autoplay bot: a player made of code. Each frame it looks at the level (where the
// character, the cages, the bills, the safe area and the helicopter are, what the panels show)
// and answers with the same input a person gives: one finger held and dragged as the joystick,
// and taps on the buttons it wants. It sets no field and calls no game operation, so whatever it
// clears, a player can clear.
//
// It frees every cage (standing still while the fill runs), leads the queue to the helicopter,
// cashes in and shops when its stack is full, buys the drone and adopts the pet once the balance
// pays for them, and falls back to the safe area to heal when hurt. It prints one line per level and gives up on a level after a game-time limit.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace evac {

class World;
class GameObject;
class RectTransform;
class CageController;
class MoneyController;
class EnemyStateMachine;

struct AutoplayOptions {
  int firstLevel = 1;              // [Limit: >= 1] the HUD's "Level N" numbering
  int lastLevel = 0;               // [Limit: 0 or >= firstLevel] 0: every scene of the build and the first of the loop
  double levelTimeLimit = 900;     // [Units: s] game time per level, retries included, before giving up
};

// "A-B" or "N" (levels as the HUD numbers them); throws UsageError naming the text.
void ParseLevelRange(const std::string& text, AutoplayOptions& options);

class AutoPlayer {
 public:
  AutoPlayer(World& world, AutoplayOptions options, std::ostream& out);

  // Before World::RunFrame: decide and queue this frame's input.
  void BeforeFrame();
  // After World::RunFrame: notice completions, failures and the end of the run.
  void AfterFrame();

  bool finished() const noexcept { return finished_; }
  // 0 when every level of the range was completed.
  int exitCode() const noexcept { return failed_ ? 1 : 0; }
  int levelsCompleted() const noexcept { return completedCount_; }

 private:
  enum class Goal { None, Cage, Heli, Heal, CashIn, Shop, Companion, Bill, Fight, Kite };

  void StartLevelIfNew();
  bool HandlePanels();
  void Shop();
  void ChooseGoal();
  void Steer(Vector3 target, float arriveRadius);
  void HoldDirection(Vector2 direction);
  void ReleaseStick();
  bool Tap(const GameObject& button);
  bool TapFirstButtonUnder(const GameObject& root);
  static bool Visible(const GameObject& object);
  GameObject* Tagged(const char* tag);
  bool CanAffordSomething() const;
  // The drone or pet station whose companion the balance now pays for, if any.
  GameObject* CompanionToBuy();
  // Taps the buy button of a companion panel that has opened; true while one is up.
  bool BuyCompanion();
  Vector3 CageStandPoint(const GameObject& cage, Vector3 from) const;
  void FinishLevel(bool completed, const char* why);

  World& world_;
  AutoplayOptions options_;
  std::ostream& out_;

  // the level being played
  int sceneIndex_ = -1;
  int levelNumber_ = 0;
  double levelStart_ = 0;
  int attempts_ = 0;
  bool reported_ = false;
  float maxHealth_ = 100;
  Goal goal_ = Goal::None;
  Vector3 goalPoint_;
  ObjectId levelOps_;
  std::vector<Ref<CageController>> cages_;
  std::vector<Ref<MoneyController>> bills_;
  std::vector<Ref<EnemyStateMachine>> zombies_;
  std::map<std::string, Ref<GameObject>> tagged_;
  bool completeTapped_ = false;
  int panelOpenFrames_ = 0;
  bool healing_ = false;
  bool cashing_ = false;
  bool shopDone_ = false;
  bool wasInSafe_ = false;
  bool reenter_ = false;
  double stuckWithBillsSince_ = -1;
  std::optional<Vector3> billTarget_;
  ObjectId billId_;
  double billSince_ = 0;
  std::vector<ObjectId> ignoredBills_;
  bool shopping_ = false;
  double shopStarted_ = 0;
  int shopTaps_ = 0;
  bool triedOtherTab_ = false;

  // the finger on the joystick
  static constexpr int kStickFinger = 11;
  static constexpr int kTapFinger = 12;
  bool stickDown_ = false;
  Vector2 stickBase_;
  int64_t stickPressedFrame_ = 0;
  int tapCooldown_ = 0;  // frames before the next tap

  // path and stuck detection
  std::vector<Vector3> path_;
  Vector3 pathGoal_;
  int replanIn_ = 0;
  Vector3 lastCheckPosition_;
  double lastCheckTime_ = 0;
  double unstickUntil_ = 0;
  Vector2 unstickDirection_;
  uint32_t noise_ = 12345;

  bool trace_ = false;  // EVAC_AUTOPLAY_TRACE set: a line of what the bot is doing every 2 s
  bool finished_ = false;
  bool failed_ = false;
  int completedCount_ = 0;
};

}  // namespace evac
