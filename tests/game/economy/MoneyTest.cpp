#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "game/core/UIManager.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/enemies/EnemyStateMachine.h"
#include "tests/game/economy/EconomyTestWorld.h"

namespace evac {
namespace {

using namespace economy_test;

// The character's stack in zones.json: three bills, 0.1 m apart from a base at 1 m; level-1
// income pays 10 per bill, each level above adds 5.
constexpr int kMaxStack = 3;

class MoneyWorld : public EconomyWorld {
 public:
  using EconomyWorld::EconomyWorld;

  PlayerMoneyPositioner& stack() const { return On<PlayerMoneyPositioner>("Player"); }
  GameObject& maxUI() const { return Object("Player/MaxUI"); }

  // A zombie that never wakes: only its body's position matters to its bill.
  EnemyStateMachine& Zombie(Vector3 at) {
    if (!sleepers_) {
      sleepers_ = world->CreateGameObject("Sleepers");
      sleepers_->SetActive(false);
    }
    GameObject* go = world->CreateGameObject("Zombie", &sleepers_->transform());
    go->transform().SetPosition(at);
    return *go->AddComponent<EnemyStateMachine>();
  }

  // A bill as a zombie carries it (pick-up box, model child), hidden with its trigger off once
  // it has started. Its zombie is given by hand, as it does not hang below one here.
  MoneyController& Bill(Vector3 at, EnemyStateMachine* zombie = nullptr) {
    GameObject* bill = world->CreateGameObject("Bill");
    bill->transform().SetPosition(at);
    auto* box = bill->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {0.6f, 0.6f, 0.6f};
    GameObject* model = world->CreateGameObject("Model", &bill->transform());
    auto* money = bill->AddComponent<MoneyController>();
    money->model = model;
    money->_stateMachine = zombie;
    world->systemAs<PhysicsSystem>(SystemSlot::Physics)->SyncTransforms();
    return *money;
  }
  // A bill that has landed: shown, trigger on.
  MoneyController& LyingBill(Vector3 at) {
    MoneyController& bill = Bill(at);
    Step();  // its Start hides it
    bill.model->SetActive(true);
    bill._boxCollider->SetEnabled(true);
    return bill;
  }

 private:
  GameObject* sleepers_ = nullptr;
};

bool Carried(const MoneyWorld& w, const MoneyController& bill) {
  return bill.transform().parent() == &w.player().transform();
}

TEST(PlayerMoneyPositioner, FullStackLeavesTheBillUntilANewEntryAfterTheCashIn) {
  MoneyWorld w;
  std::vector<MoneyController*> bills;
  for (int i = 0; i < kMaxStack + 1; ++i) bills.push_back(&w.LyingBill({-4.0f + 2.0f * static_cast<float>(i), 0, -4}));

  for (int i = 0; i < kMaxStack; ++i) {
    w.MoveTo(bills[static_cast<size_t>(i)]->transform().position());
    w.Step();
    const int n = i + 1;
    ASSERT_EQ(w.stack().moneyList.size(), static_cast<size_t>(n));
    EXPECT_TRUE(Carried(w, *bills[static_cast<size_t>(i)]));
    EXPECT_FALSE(bills[static_cast<size_t>(i)]->_boxCollider->enabled());
    // Shown exactly when the stack is full, always on the newest bill.
    EXPECT_EQ(w.maxUI().activeSelf(), n == kMaxStack) << n << " bills";
    const Vector3 top{0, 1 + 0.1f * static_cast<float>(n), PlayerMoneyPositioner::kStackLocalZ};
    EXPECT_LT((w.maxUI().transform().localPosition() - top).magnitude(), 1e-5f) << n << " bills";
  }
  w.Step(30);  // the bills have risen onto the stack
  EXPECT_LT((bills[2]->transform().localPosition() - w.maxUI().transform().localPosition()).magnitude(), 1e-4f);

  MoneyController& extra = *bills[kMaxStack];
  w.MoveTo(extra.transform().position());
  w.Step(5);
  EXPECT_FALSE(Carried(w, extra));
  EXPECT_TRUE(extra._boxCollider->enabled());
  EXPECT_EQ(w.stack().moneyList.size(), static_cast<size_t>(kMaxStack));

  // Cashed in while standing on it: staying on the bill does not pick it up.
  const float before = UIManager::Instance->score;
  w.stack().ReleaseAllTheMoney();
  EXPECT_FLOAT_EQ(UIManager::Instance->score, before + 30);
  EXPECT_FALSE(w.maxUI().activeSelf());
  w.Step(5);
  EXPECT_FALSE(Carried(w, extra));

  w.MoveTo(kParking);
  w.Step();
  w.MoveTo(extra.transform().position());
  w.Step();
  EXPECT_TRUE(Carried(w, extra));
  EXPECT_EQ(w.stack().moneyList.size(), 1u);
}

TEST(PlayerMoneyPositioner, TenBillsAtIncomeTwoAreCreditedInTheFrameOfEnteringTheSafeArea) {
  MoneyWorld w([](Prefs& prefs) {
    prefs.SetInt("Player_Income", 2);
    prefs.SetFloat("Score", 7);
  });
  PlayerMoneyPositioner& stack = w.stack();
  EXPECT_FLOAT_EQ(stack.moneyValue, 15);
  stack.maxStack = 10;

  // An empty stack credits nothing.
  w.MoveTo(kSafeArea);
  w.Step();
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 7);
  w.MoveTo(kParking);
  w.Step();

  std::vector<MoneyController*> bills;
  for (int i = 0; i < 10; ++i) bills.push_back(&w.Bill({0, 0, -30}));
  w.Step();
  for (MoneyController* bill : bills) stack.CollectObject(bill->gameObject());
  ASSERT_EQ(stack.moneyList.size(), 10u);
  w.Step(30);

  w.MoveTo(kSafeArea);
  w.Step();
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 7 + 150);
  EXPECT_FLOAT_EQ(w.world->prefs().GetFloat("Score", 0), 7 + 150);
  EXPECT_TRUE(stack.moneyList.empty());
  for (MoneyController* bill : bills) EXPECT_TRUE(bill->gameObject().activeSelf());

  // Leaving during the flight changes nothing; the top bill goes first, 0.03 s before the next.
  w.Step(4);
  w.MoveTo(kParking);
  w.Step(40);  // 0.9 s after the cash-in
  EXPECT_FALSE(bills[9]->gameObject().activeSelf());
  EXPECT_TRUE(bills[0]->gameObject().activeSelf());
  w.Step(15);  // 1.2 s: 9 gaps of 0.03 s and the 0.8 s flight
  for (MoneyController* bill : bills) EXPECT_FALSE(bill->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 7 + 150);
}

TEST(MoneyController, ABillCannotBeCaughtDuringItsJump) {
  MoneyWorld w;
  EnemyStateMachine& zombie = w.Zombie({0, 0, 0});
  MoneyController& bill = w.Bill({0, 0, 0}, &zombie);
  w.Step();
  EXPECT_FALSE(bill.model->activeSelf());
  EXPECT_FALSE(bill._boxCollider->enabled());

  bill.JumpRandomly();
  EXPECT_TRUE(bill.model->activeSelf());
  // The character rides along with the bill for the whole 0.5 s flight.
  for (int frame = 0; frame < 24; ++frame) {
    w.MoveTo(bill.transform().position());
    w.Step();
    ASSERT_FALSE(Carried(w, bill)) << "frame " << frame;
  }
  for (int frame = 0; frame < 4 && !Carried(w, bill); ++frame) {
    w.MoveTo(bill.transform().position());
    w.Step();
  }
  EXPECT_TRUE(Carried(w, bill));
}

TEST(MoneyController, LandingPointsStayNearOnGroundAndOutOfCagesUnlessInTheSafeArea) {
  MoneyWorld w;
  // East of the safe area: phase ground beyond x = 24 and a cage across the safe area's edge.
  const Vector3 body{24, 0, 0};
  MoneyController& bill = w.Bill(body, &w.Zombie(body));
  w.Step();
  const Bounds cage = w.On<BoxCollider>("Cage").bounds();
  const Bounds safe = w.On<BoxCollider>("SafeArea").bounds();
  const Bounds ground[] = {w.On<BoxCollider>("PhaseA").bounds(), w.On<BoxCollider>("PhaseB").bounds(),
                           w.On<BoxCollider>("PhaseS").bounds()};

  int landedOnGround = 0, savedBySafeArea = 0;
  for (int draw = 0; draw < 2000; ++draw) {
    const Vector3 p = bill.GetJumpPose();
    ASSERT_LE(std::abs(p.x - body.x), MoneyController::kJumpReach);
    ASSERT_LE(std::abs(p.z - body.z), MoneyController::kJumpReach);
    ASSERT_EQ(p.y, body.y);
    bool onGround = false;
    for (const Bounds& b : ground) onGround = onGround || b.Contains(p);
    const bool inSafe = safe.Contains(p);
    ASSERT_TRUE((onGround && !cage.Contains(p)) || inSafe) << p;
    if (inSafe) {
      if (cage.Contains(p) || !onGround) ++savedBySafeArea;
    } else {
      ++landedOnGround;
    }
  }
  EXPECT_GT(landedOnGround, 0);
  EXPECT_GT(savedBySafeArea, 0);
}

TEST(MoneyController, FarFromEveryAreaTheBillLandsOnTheBodyAfterTheLastDraw) {
  MoneyWorld w;
  const Vector3 body{60, 0.5f, 60};
  MoneyController& bill = w.Bill(body, &w.Zombie(body));
  w.Step();
  RandomSource expected = w.world->random();
  EXPECT_EQ(bill.GetJumpPose(), body);
  // Exactly kMaxLandingDraws draws of x and z were spent.
  for (int i = 0; i < 2 * MoneyController::kMaxLandingDraws; ++i) expected.Range(0.0f, 1.0f);
  EXPECT_EQ(w.world->random().NextU32(), expected.NextU32());
}

}  // namespace
}  // namespace evac
