#include "app/autoplay/AutoPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "engine/base/UsageError.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/economy/DronePurchasingSystem.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PetPurchasingSystem.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradeSystem.h"
#include "game/enemies/DeadState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/hostages/CageController.h"
#include "game/hostages/LevelOperations.h"
#include "game/player/PlayerHealthSystem.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/LevelWeapon.h"

namespace evac {

namespace {

constexpr int kTapSpacing = 20;             // [Units: frames] between two taps, as a thumb needs
constexpr int kPanelReadFrames = 30;        // [Units: frames] an end panel is looked at before its button is tapped
constexpr float kHealBelow = 0.5f;          // share of full health that sends the bot to heal
constexpr float kHealBelowWithBlade = 0.6f;
constexpr float kHealedAt = 0.97f;          // share at which it goes back out
constexpr float kMeleeEngage = 4.0f;        // [Units: m] chasers this close are fought with the blade
constexpr float kMeleeReach = 1.4f;         // [Units: m] close enough to swing
constexpr float kKeepAway = 3.0f;           // [Units: m] a chaser closer than this is backed away from (with a gun)
constexpr float kCrowdRadius = 6.0f;        // [Units: m] chasers within this make up the crowd backed away from
constexpr float kBackOff = 3.0f;            // [Units: m] how far ahead the ground must be free to back away
constexpr float kBillReach = 5.0f;
constexpr double kBankWait = 1.5;           // [Units: s] in the safe area with bills still carried before stepping out
constexpr float kStepOut = 6.0f;            // [Units: m] from the safe area's centre, towards the level, to step out to
constexpr double kBillPatience = 4.0;       // [Units: s] of trying to reach one bill before leaving it          // [Units: m] bills this close are worth a detour
constexpr float kCageStand = 1.85f;         // [Units: m] from the cage's centre, inside its trigger
constexpr double kShopSeconds = 12;         // [Units: s] of game time at most in the shop
constexpr double kStuckCheckSeconds = 1.0;  // [Units: s]
constexpr float kStuckDistance = 0.35f;     // [Units: m] moved in that time while pushing: stuck

int Number(const std::string& text, const std::string& whole) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw UsageError("--levels expects N or A-B with whole numbers >= 1, got \"" + whole + "\"");
  return value;
}

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vector3 a, Vector3 b) { return Vector3::Distance(Flat(a), Flat(b)); }

template <class T>
std::vector<T*> AllLive(World& world) {
  std::vector<T*> out;
  world.ForEachRoot([&](GameObject& root) {
    for (T* c : root.GetComponentsInChildren<T>()) out.push_back(c);
  });
  return out;
}

// The order the bot spends money in: what keeps it alive and kills faster first.
int Priority(const std::string& tag) {
  static const char* const kOrder[] = {"_Damage", "Player_Health", "_Fire_Rate", "Player_Speed", "_Range", "Player_Income"};
  for (int i = 0; i < 6; ++i)
    if (tag.find(kOrder[i]) != std::string::npos && tag.rfind("Drone_", 0) != 0) return i;
  return 9;
}

}  // namespace

void ParseLevelRange(const std::string& text, AutoplayOptions& options) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    options.firstLevel = options.lastLevel = Number(text, text);
    return;
  }
  options.firstLevel = Number(text.substr(0, dash), text);
  options.lastLevel = Number(text.substr(dash + 1), text);
  if (options.lastLevel < options.firstLevel)
    throw UsageError("--levels " + text + ": the last level comes before the first");
}

AutoPlayer::AutoPlayer(World& world, AutoplayOptions options, std::ostream& out)
    : world_(world), options_(options), out_(out) {
  trace_ = std::getenv("EVAC_AUTOPLAY_TRACE") != nullptr;
  if (options_.lastLevel == 0) options_.lastLevel = std::max(options_.firstLevel, world_.sceneCount() + 1);
  out_ << "autoplay: levels " << options_.firstLevel << " to " << options_.lastLevel << " of a build of "
       << world_.sceneCount() << " scenes\n";
  out_ << "level  scene  result     game_s  kills  hostages  money  tries\n";
}

// --- input, as a player's thumb gives it ---------------------------------------------------

bool AutoPlayer::Visible(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) return true;
  const auto corners = rect->GetWorldCorners();
  return std::abs(corners[2].x - corners[0].x) > 8 && std::abs(corners[2].y - corners[0].y) > 8;
}

bool AutoPlayer::Tap(const GameObject& button) {
  if (tapCooldown_ > 0 || !Visible(button)) return false;
  const Button* b = button.GetComponent<Button>();
  if (!b || !b->IsInteractable()) return false;
  const auto corners = button.GetComponent<RectTransform>()->GetWorldCorners();
  const Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  // Only what a finger would really hit: the top-most thing under the point must be this button.
  UiSystem* ui = UiSystem::Find(world_);
  Graphic* hit = ui ? ui->Raycast(at) : nullptr;
  if (!hit || !hit->transform().IsChildOf(button.transform())) return false;
  ReleaseStick();
  InputSystem* input = InputSystem::Find(world_);
  input->PointerDown(kTapFinger, at.x, at.y);
  input->PointerUp(kTapFinger, at.x, at.y);
  tapCooldown_ = kTapSpacing;
  return true;
}

bool AutoPlayer::TapFirstButtonUnder(const GameObject& root) {
  for (Button* b : root.GetComponentsInChildren<Button>())
    if (Tap(b->gameObject())) return true;
  return false;
}

void AutoPlayer::HoldDirection(Vector2 direction) {
  InputSystem* input = InputSystem::Find(world_);
  Joystick* stick = Joystick::Current();
  if (!input || !stick || !stick->isActiveAndEnabled()) return;
  const Vector2 screen = Canvas::screenSize();
  // A press that something on screen took instead of the joystick: lift and press again.
  if (stickDown_ && world_.time().frameCount() > stickPressedFrame_ + 1 && !stick->heldByPointer()) ReleaseStick();
  if (!stickDown_) {
    // Press where nothing on screen would take the finger.
    UiSystem* ui = UiSystem::Find(world_);
    const Vector2 spots[] = {{0.5f, 0.25f}, {0.5f, 0.12f}, {0.25f, 0.2f}, {0.75f, 0.2f}, {0.5f, 0.45f}};
    bool found = false;
    for (Vector2 s : spots) {
      const Vector2 p{screen.x * s.x, screen.y * s.y};
      if (ui && ui->Raycast(p)) continue;
      stickBase_ = p;
      found = true;
      break;
    }
    if (!found) return;
    input->PointerDown(kStickFinger, stickBase_.x, stickBase_.y);
    stickDown_ = true;
    stickPressedFrame_ = world_.time().frameCount();
  }
  float radius = 60;
  if (RectTransform* bg = stick->background.Get()) {
    const auto c = bg->GetWorldCorners();
    radius = std::max(10.0f, std::abs(c[2].x - c[0].x) * 0.5f);
  }
  // Just past the rim: full speed, and short of where the base starts to follow the finger.
  const Vector2 d = Vector2::ClampMagnitude(direction, 1) * (radius * 1.05f);
  input->PointerMove(kStickFinger, stickBase_.x + d.x, stickBase_.y + d.y);
}

void AutoPlayer::ReleaseStick() {
  if (!stickDown_) return;
  if (InputSystem* input = InputSystem::Find(world_)) input->PointerUp(kStickFinger, stickBase_.x, stickBase_.y);
  stickDown_ = false;
}

// --- the level -------------------------------------------------------------------------------

void AutoPlayer::StartLevelIfNew() {
  const ObjectId ops = LevelOperations::Instance.id();
  const int scene = world_.activeScene().buildIndex;
  const int number = UIManager::Instance ? UIManager::Instance->currentLevel + 1 : 0;
  if (scene == sceneIndex_ && number == levelNumber_ && ops == levelOps_) return;
  // The same level again with a new referee: the failed panel's restart reloaded it.
  const bool restart = scene == sceneIndex_ && number == levelNumber_;
  sceneIndex_ = scene;
  levelOps_ = ops;
  if (!restart) {
    levelNumber_ = number;
    levelStart_ = world_.time().time();
    attempts_ = 1;
    reported_ = false;
  }
  healing_ = shopping_ = cashing_ = shopDone_ = reenter_ = false;
  stuckWithBillsSince_ = -1;
  billTarget_.reset();
  ignoredBills_.clear();
  goal_ = Goal::None;
  path_.clear();
  maxHealth_ = 0;
  // What the level holds is gathered once: walking the whole scene every frame costs more than
  // the game itself.
  cages_.clear();
  bills_.clear();
  zombies_.clear();
  for (CageController* c : AllLive<CageController>(world_)) cages_.push_back(c);
  for (MoneyController* m : AllLive<MoneyController>(world_)) bills_.push_back(m);
  for (EnemyStateMachine* e : AllLive<EnemyStateMachine>(world_)) zombies_.push_back(e);
  tagged_.clear();
}

GameObject* AutoPlayer::Tagged(const char* tag) {
  // Looked up once per level; a finder walks every object of the scene.
  auto it = tagged_.find(tag);
  if (it != tagged_.end() && it->second) return it->second.Get();
  GameObject* found = GameObject::FindWithTag(tag);
  if (found) tagged_[tag] = found;
  return found;
}

void AutoPlayer::FinishLevel(bool completed, const char* why) {
  if (reported_) return;
  reported_ = true;
  int kills = 0;
  for (const Ref<EnemyStateMachine>& ref : zombies_)
    if (const EnemyStateMachine* e = ref.Get(); e && e->CurrentState == static_cast<EnemyBaseState*>(e->DeadState.get())) ++kills;
  const LevelOperations* ops = LevelOperations::Instance.Get();
  const int saved = ops ? ops->savedHostageCount : 0;
  const int total = ops ? ops->hostageCount : 0;
  const float money = UIManager::Instance ? UIManager::Instance->score : 0;
  const std::string name = world_.activeScene().name;
  char line[160];
  std::snprintf(line, sizeof line, "%5d  %2d %-8s %-9s %7.1f  %5d  %4d/%-3d  %5.0f  %5d", levelNumber_, sceneIndex_,
                name.c_str(), completed ? "completed" : "FAILED", world_.time().time() - levelStart_, kills, saved, total,
                money, attempts_);
  out_ << line;
  if (!completed) out_ << "  (" << why << ")";
  out_ << "\n";
  out_.flush();
  if (completed) {
    ++completedCount_;
    if (levelNumber_ >= options_.lastLevel) finished_ = true;
  } else {
    failed_ = true;
    finished_ = true;
  }
}

bool AutoPlayer::HandlePanels() {
  UIManager* ui = UIManager::Instance.Get();
  if (!ui) return true;
  if (!ui->isGameStart) {
    if (ui->menu) TapFirstButtonUnder(*ui->menu);
    return true;
  }
  if (GameObject* weapon = Tagged(Tags::kLevelWeapon)) {
    const LevelWeapon* lw = weapon->GetComponent<LevelWeapon>();
    if (lw && lw->imageContainer && Visible(*lw->imageContainer)) {
      // Wait for the panel to finish opening, then press its button.
      if (lw->imageContainer->transform().localScale().x > 0.99f) TapFirstButtonUnder(*lw->imageContainer);
      ReleaseStick();
      return true;
    }
  }
  if (ui->levelFailed) {
    for (Button* b : ui->levelFailed->GetComponentsInChildren<Button>()) {
      if (!Visible(b->gameObject())) continue;
      ReleaseStick();
      if (b->transform().localScale().x < 0.99f) {
        panelOpenFrames_ = 0;
        return true;
      }
      if (++panelOpenFrames_ > kPanelReadFrames && Tap(b->gameObject())) ++attempts_;
      return true;
    }
  }
  if (ui->levelCompleted) {
    for (Button* b : ui->levelCompleted->GetComponentsInChildren<Button>()) {
      if (!Visible(b->gameObject())) continue;
      ReleaseStick();
      // One tap per level: the panel stays up a moment while the next level loads.
      // Tap once the panel has finished opening, as a player reading it would.
      if (b->transform().localScale().x < 0.99f) {
        panelOpenFrames_ = 0;
        return true;
      }
      if (++panelOpenFrames_ > kPanelReadFrames && !completeTapped_ && Tap(b->gameObject())) completeTapped_ = true;
      return true;
    }
    completeTapped_ = false;
  }
  if (BuyCompanion()) return true;
  GameObject* player = Tagged(Tags::kPlayer);
  const PlayerInteractions* interactions = player ? player->GetComponent<PlayerInteractions>() : nullptr;
  // The shop stays "opened" while the character stands in the zone, even once closed.
  const UpgradeSystem* shop = UpgradeSystem::Instance.Get();
  const Transform* main = shop ? shop->gameObject().transform().Find("Main") : nullptr;
  if (interactions && interactions->uiOpened && !shopDone_ && main && main->localScale().x > 0.01f) {
    Shop();
    return true;
  }
  return false;
}

void AutoPlayer::Shop() {
  ReleaseStick();
  UpgradeSystem* shop = UpgradeSystem::Instance.Get();
  UIManager* ui = UIManager::Instance.Get();
  if (!shop || !ui) return;
  if (!shopping_) {
    shopping_ = true;
    shopStarted_ = world_.time().time();
    triedOtherTab_ = false;
    shopTaps_ = 0;
  }
  if (tapCooldown_ > 0) return;
  Transform* mainTransform = shop->gameObject().transform().Find("Main");
  GameObject* main = mainTransform ? &mainTransform->gameObject() : nullptr;
  if (!main || main->transform().localScale().x < 0.99f) return;  // still opening
  const UpgradeElement* best = nullptr;
  for (const UpgradeElement& e : shop->elements) {
    if (e.value >= 3 || e.calculatedValue > ui->score || !e.buttonImage) continue;
    if (!Visible(e.buttonImage->gameObject())) continue;
    if (!best || Priority(e.tag) < Priority(best->tag)) best = &e;
  }
  const bool timeUp = world_.time().time() - shopStarted_ > kShopSeconds;
  if (best && !timeUp && Tap(best->buttonImage->gameObject())) {
    ++shopTaps_;
    return;
  }
  auto child = [&](const char* name) -> GameObject* {
    Transform* t = main->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  };
  if (!triedOtherTab_ && !timeUp) {
    triedOtherTab_ = true;
    GameObject* weapons = child("WeaponsPage");
    GameObject* tab = weapons && weapons->activeInHierarchy() ? child("CharacterTab") : child("WeaponsTab");
    if (tab && Tap(*tab)) return;
  }
  if (GameObject* close = child("CloseButton")) {
    if (Tap(*close)) {
      shopping_ = false;
      goal_ = Goal::None;
      shopDone_ = true;
    }
  }
}

bool AutoPlayer::CanAffordSomething() const {
  const UpgradeSystem* shop = UpgradeSystem::Instance.Get();
  if (!shop || !UIManager::Instance) return false;
  for (const UpgradeElement& e : shop->elements)
    if (e.value < 3 && e.calculatedValue <= UIManager::Instance->score && Priority(e.tag) < 9) return true;
  return false;
}

namespace {

// A companion station the balance pays for: the zone is still on and its trigger still listens.
template <class Station>
Station* OpenStation(GameObject* zone) {
  if (!zone || !zone->activeInHierarchy() || !UIManager::Instance) return nullptr;
  Station* station = zone->GetComponent<Station>();
  if (!station || !station->triggerCollider || !station->triggerCollider->enabled()) return nullptr;
  return UIManager::Instance->score >= station->value ? station : nullptr;
}

}  // namespace

GameObject* AutoPlayer::CompanionToBuy() {
  if (auto* drone = OpenStation<DronePurchasingSystem>(Tagged(Tags::kDrone))) return &drone->gameObject();
  if (auto* pet = OpenStation<PetPurchasingSystem>(Tagged(Tags::kPet))) return &pet->gameObject();
  return nullptr;
}

bool AutoPlayer::BuyCompanion() {
  auto tapBuy = [this](GameObject* panel) {
    if (!panel || !Visible(*panel)) return false;
    ReleaseStick();
    // Read the panel once it has finished opening, as a player would.
    if (panel->transform().localScale().x > 0.99f) TapFirstButtonUnder(*panel);
    return true;
  };
  if (auto* drone = OpenStation<DronePurchasingSystem>(Tagged(Tags::kDrone)))
    if (drone->panel && drone->panel->transform().localScale().x > 0.01f) return tapBuy(drone->panel.Get());
  if (auto* pet = OpenStation<PetPurchasingSystem>(Tagged(Tags::kPet)))
    if (pet->panel && pet->panel->transform().localScale().x > 0.01f) return tapBuy(pet->panel.Get());
  return false;
}

Vector3 AutoPlayer::CageStandPoint(const GameObject& cage, Vector3 from) const {
  const Vector3 c = cage.transform().position();
  const Vector3 options[4] = {{kCageStand, 0, 0}, {-kCageStand, 0, 0}, {0, 0, kCageStand}, {0, 0, -kCageStand}};
  Vector3 best = c + options[0];
  float bestDistance = std::numeric_limits<float>::max();
  for (const Vector3& o : options) {
    const Vector3 p = c + cage.transform().TransformDirection(o);
    const float d = FlatDistance(p, from);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

void AutoPlayer::ChooseGoal() {
  GameObject* player = Tagged(Tags::kPlayer);
  if (!player) return;
  const Vector3 at = player->transform().position();
  const PlayerHealthSystem* health = player->GetComponent<PlayerHealthSystem>();
  const PlayerInteractions* interactions = player->GetComponent<PlayerInteractions>();
  const PlayerMoneyPositioner* stack = player->GetComponent<PlayerMoneyPositioner>();
  if (!health || health->health <= 0) {
    ReleaseStick();
    return;
  }
  maxHealth_ = std::max(maxHealth_, health->health);
  const GameObject* safe = Tagged(Tags::kSafeArea);
  const Vector3 safePoint = safe ? safe->transform().position() : at;
  const bool inSafe = interactions && interactions->isOnSafeArea;
  // Every visit to the safe area is a chance to spend what was cashed in.
  if (inSafe && !wasInSafe_) shopDone_ = false;
  wasInSafe_ = inSafe;

  // Hurt: back to the safe area until healed. The blade fights up close, so it leaves earlier.
  const PlayerStateMachine* hands = player->GetComponent<PlayerStateMachine>();
  const float healBelow = hands && hands->isSwordActive ? kHealBelowWithBlade : kHealBelow;
  if (health->health < maxHealth_ * healBelow) healing_ = true;
  if (healing_ && health->health >= maxHealth_ * kHealedAt) healing_ = false;
  if (healing_ && !(inSafe && !shopDone_ && CanAffordSomething())) {
    goal_ = Goal::Heal;
    Steer(safePoint, inSafe ? 1.5f : 0.5f);
    return;
  }

  // With the blade, a chaser close by is met face on: the swing starts when it enters the cone
  // in front, so the character walks at it instead of dragging the crowd along.
  const PlayerStateMachine* machine = player->GetComponent<PlayerStateMachine>();
  if (machine && machine->isSwordActive && !inSafe) {
    const EnemyStateMachine* closest = nullptr;
    float best = kMeleeEngage;
    for (const Ref<EnemyStateMachine>& ref : zombies_) {
      const EnemyStateMachine* e = ref.Get();
      if (!e || !e->isChasingPlayer || e->CurrentState == static_cast<EnemyBaseState*>(e->DeadState.get())) continue;
      const float d = FlatDistance(e->transform().position(), at);
      if (d < best) {
        best = d;
        closest = e;
      }
    }
    if (closest) {
      goal_ = Goal::Fight;
      const Vector3 to = Flat(closest->transform().position() - at);
      if (best > kMeleeReach) HoldDirection(Vector2{to.x, to.z}.normalized());
      else HoldDirection(Vector2{to.x, to.z}.normalized() * 0.2f);  // turn to it, barely moving
      return;
    }
  }

  // With a gun, chasers are kept at arm's length: the character fires while it walks, so backing
  // away from them costs nothing, while standing among them costs five health a blow each.
  if (machine && !machine->isSwordActive && !inSafe) {
    Vector3 centre = Vector3::zero();
    int near = 0;
    float closest = std::numeric_limits<float>::max();
    for (const Ref<EnemyStateMachine>& ref : zombies_) {
      const EnemyStateMachine* e = ref.Get();
      if (!e || !e->isChasingPlayer || e->CurrentState == static_cast<EnemyBaseState*>(e->DeadState.get())) continue;
      const float d = FlatDistance(e->transform().position(), at);
      if (d > kCrowdRadius) continue;
      centre = centre + Flat(e->transform().position());
      ++near;
      closest = std::min(closest, d);
    }
    if (near > 0 && closest < kKeepAway) {
      centre = centre / static_cast<float>(near);
      Vector3 away = Flat(at) - centre;
      if (away.magnitude() < 1e-3f) away = Vector3(0, 0, -1);
      away = away / away.magnitude();
      NavSystem* nav = world_.systemAs<NavSystem>(SystemSlot::Navigation);
      // Straight away if the ground allows it, else turned aside, widening until it does.
      for (float turn : {0.0f, 50.0f, -50.0f, 100.0f, -100.0f}) {
        const Vector3 dir = Quaternion::Euler(0, turn, 0) * away;
        Vector3 hit;
        const Vector3 wanted = at + dir * kBackOff;
        if (nav && nav->SamplePosition(wanted, 0.6f, hit) && FlatDistance(hit, at) > kBackOff * 0.6f) {
          goal_ = Goal::Kite;
          HoldDirection(Vector2{dir.x, dir.z});
          return;
        }
      }
    }
  }

  // A full stack goes to the bank, and the money to the shop.
  const int carried = stack ? static_cast<int>(stack->moneyList.size()) : 0;
  const int capacity = stack ? stack->maxStack : 1;
  if (carried >= capacity) cashing_ = true;
  if (cashing_) {
    // Bills are banked on the way in: bills picked up inside the safe area need a step out
    // and back.
    if (inSafe && carried > 0) {
      if (stuckWithBillsSince_ < 0) stuckWithBillsSince_ = world_.time().time();
      if (world_.time().time() - stuckWithBillsSince_ > kBankWait) reenter_ = true;
    } else {
      stuckWithBillsSince_ = -1;
    }
    if (!inSafe) reenter_ = false;
    if (reenter_) {
      goal_ = Goal::CashIn;
      const Vector3 out = safe ? safe->transform().position() + Vector3(0, 0, kStepOut) : at;
      Steer(out, 0.5f);
      return;
    }
    if (!inSafe || carried > 0) {
      goal_ = Goal::CashIn;
      Steer(safePoint, inSafe ? 1.5f : 0.5f);
      return;
    }
    cashing_ = false;
    shopDone_ = false;
  }
  if (!shopDone_ && inSafe && carried == 0) {
    const bool affordable = CanAffordSomething();
    const GameObject* zone = Tagged(Tags::kUpgrade);
    if (affordable && zone) {
      goal_ = Goal::Shop;
      Steer(zone->transform().position(), 0.3f);
      return;
    }
    shopDone_ = true;
  }

  // A companion the balance pays for: the drone fights alongside, the pet costs nothing.
  if (!healing_ && carried == 0) {
    if (GameObject* station = CompanionToBuy()) {
      goal_ = Goal::Companion;
      Steer(station->transform().position(), 0.6f);
      return;
    }
  }

  // Bills lying close by.
  if (carried < capacity && (world_.time().frameCount() % 15 == 0 || goal_ != Goal::Bill)) {
    const ObjectId previous = billId_;
    billTarget_.reset();
    billId_ = {};
    float nearest = kBillReach;
    for (const Ref<MoneyController>& ref : bills_) {
      const MoneyController* bill = ref.Get();
      if (!bill || !bill->_boxCollider || !bill->_boxCollider->isActiveAndEnabled()) continue;
      if (std::find(ignoredBills_.begin(), ignoredBills_.end(), ref.id()) != ignoredBills_.end()) continue;
      const Vector3 p = bill->transform().position();
      const float d = FlatDistance(p, at);
      if (d < nearest) {
        nearest = d;
        billTarget_ = p;
        billId_ = ref.id();
      }
    }
    if (billTarget_ && !(billId_ == previous)) billSince_ = world_.time().time();
  }
  // A bill that stays out of reach (on a prop, behind a fence) is left where it lies.
  if (billTarget_ && world_.time().time() - billSince_ > kBillPatience) {
    ignoredBills_.push_back(billId_);
    billTarget_.reset();
  }
  if (carried < capacity && billTarget_) {
    goal_ = Goal::Bill;
    Steer(*billTarget_, 0.2f);
    if (FlatDistance(*billTarget_, at) < 0.5f) billTarget_.reset();
    return;
  }

  // The nearest cage still shut.
  const GameObject* cage = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const Ref<CageController>& ref : cages_) {
    const CageController* c = ref.Get();
    if (!c || c->isHostageSaved) continue;
    const float d = FlatDistance(c->transform().position(), at);
    if (d < nearest) {
      nearest = d;
      cage = &c->gameObject();
    }
  }
  if (cage) {
    goal_ = Goal::Cage;
    const Vector3 stand = CageStandPoint(*cage, at);
    // Standing still is what opens the cage; a small drift is fine inside its trigger.
    Steer(stand, 0.35f);
    return;
  }

  // Every cage is open: lead the queue to the helicopter and wait for the boarding.
  if (GameObject* field = Tagged(Tags::kChopper)) {
    goal_ = Goal::Heli;
    Vector3 target = field->transform().position();
    if (const BoxCollider* box = field->GetComponent<BoxCollider>()) target = box->bounds().center;
    Steer(target, 1.0f);
    return;
  }
  ReleaseStick();
}

void AutoPlayer::Steer(Vector3 target, float arriveRadius) {
  GameObject* player = Tagged(Tags::kPlayer);
  if (!player) return;
  const Vector3 at = player->transform().position();
  const double now = world_.time().time();
  if (FlatDistance(at, target) <= arriveRadius) {
    ReleaseStick();
    lastCheckPosition_ = at;
    lastCheckTime_ = now;
    return;
  }
  if (now < unstickUntil_) {
    HoldDirection(unstickDirection_);
    return;
  }
  if (stickDown_ && now - lastCheckTime_ >= kStuckCheckSeconds) {
    if (FlatDistance(at, lastCheckPosition_) < kStuckDistance) {
      noise_ = noise_ * 1664525u + 1013904223u;
      const float angle = static_cast<float>(noise_ % 6283u) / 1000.0f;
      unstickDirection_ = {std::cos(angle), std::sin(angle)};
      unstickUntil_ = now + 0.5;
      path_.clear();
    }
    lastCheckPosition_ = at;
    lastCheckTime_ = now;
  } else if (!stickDown_) {
    lastCheckPosition_ = at;
    lastCheckTime_ = now;
  }
  if (--replanIn_ <= 0 || path_.empty() || FlatDistance(pathGoal_, target) > 0.5f) {
    NavSystem* nav = world_.systemAs<NavSystem>(SystemSlot::Navigation);
    path_.clear();
    if (nav) nav->CalculatePath(at, target, path_);
    if (path_.empty()) path_ = {at, target};
    pathGoal_ = target;
    replanIn_ = 15;
  }
  Vector3 next = path_.back();
  for (const Vector3& corner : path_) {
    if (FlatDistance(corner, at) > 0.6f) {
      next = corner;
      break;
    }
  }
  if (FlatDistance(next, at) <= 0.6f) next = target;
  Vector3 d = Flat(next - at);
  const float length = d.magnitude();
  if (length < 1e-4f) {
    ReleaseStick();
    return;
  }
  d = d / length;
  // Ease off on the last metre so the character stops where it should instead of overshooting.
  const float remaining = FlatDistance(at, target);
  const float speed = remaining < 1.0f ? std::max(0.35f, remaining) : 1.0f;
  HoldDirection(Vector2{d.x, d.z} * speed);
}

void AutoPlayer::BeforeFrame() {
  if (finished_) return;
  if (tapCooldown_ > 0) --tapCooldown_;
  StartLevelIfNew();
  if (world_.time().time() - levelStart_ > options_.levelTimeLimit) {
    ReleaseStick();
    FinishLevel(false, "over the game-time limit");
    return;
  }
  const bool panels = HandlePanels();
  if (!panels) ChooseGoal();
  if (trace_ && world_.time().frameCount() % 120 == 0) {
    const GameObject* p = Tagged(Tags::kPlayer);
    const Vector3 at = p ? p->transform().position() : Vector3::zero();
    const PlayerHealthSystem* h = p ? p->GetComponent<PlayerHealthSystem>() : nullptr;
    out_ << "  t=" << world_.time().time() << " scene " << sceneIndex_ << " panels " << panels << " goal " << static_cast<int>(goal_)
         << " at (" << at.x << ", " << at.z << ") target (" << pathGoal_.x << ", " << pathGoal_.z << ") health "
         << (h ? h->health : -1) << " stick " << stickDown_ << "\n";
  }
}

void AutoPlayer::AfterFrame() {
  if (finished_ || reported_) return;
  // The level counts as won when the game stores it as completed.
  UIManager* ui = UIManager::Instance.Get();
  if (ui && ui->currentLevel + 1 > levelNumber_ && levelNumber_ > 0) FinishLevel(true, "");
}

}  // namespace evac
