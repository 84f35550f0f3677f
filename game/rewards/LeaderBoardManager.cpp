#include "game/rewards/LeaderBoardManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/assets/TemplateCodec.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/PoolSystem.h"
#include "game/core/UIManager.h"
#include "game/rewards/NamesAndScores.h"

namespace evac {
namespace {

const std::string kRowTag = "leaderboard";
constexpr float kFocusSpeed = 0.5f;      // the scroll eases over 1 / speed seconds
constexpr float kCountSeconds = 2.0f;    // the "You" row counts this long
constexpr int kCountSpan = 10;           // it counts down this many ranks and up this many points

// The other players on the board; any of them may turn up anywhere.
constexpr std::array<std::string_view, 20> kNames = {
    "James", "Helen",   "Stephanie", "Tyler", "Noah",    "Amber",    "Jeffrey",  "Robert",  "John",    "Joe",
    "Bob",   "Varel",   "David",     "Banana", "Mary",   "Patricia", "Jennifer", "Barbara", "Anthony", "Sandra"};

std::string Hash(int64_t n) { return "#" + std::to_string(n); }

// "F0": fixed point, no decimals, halves away from zero.
int64_t FixedNoDecimals(double value) { return static_cast<int64_t>(std::round(value)); }

}  // namespace

std::span<const std::string_view> LeaderBoardManager::Names() { return kNames; }

std::string_view LeaderBoardManager::randomNameGenerator() {
  return kNames[static_cast<size_t>(Random::Range(0, static_cast<int>(kNames.size())))];
}

int LeaderBoardManager::RankBand(int r) {
  if (r <= 10) return 100;
  if (r <= 20) return 200;
  if (r <= 30) return 300;
  if (r <= 40) return 400;
  if (r <= 50) return 500;
  if (r <= 100) return 750;
  if (r <= 200) return 1000;
  if (r <= 250) return 1500;
  if (r <= 350) return 2000;
  if (r <= 400) return 2500;
  if (r <= 500) return 3000;
  return 4000;
}

void LeaderBoardManager::Start() {
  // A copy of the interface carried by a later scene is removed at the end of its first frame,
  // and rows it took from the pool would go with it, leaving holes in the pool.
  UIManager* ui = UIManager::Instance.Get();
  if (!ui || &ui->transform().root() != &transform().root()) return;
  myScrollRect = gameObject().GetComponentInChildren<ScrollRect>(true);
  InitializeAllTheCharaters();
}

void LeaderBoardManager::DropRowsOfGonePool() {
  if (rowSource_) return;
  for (const Ref<GameObject>& row : rowsTaken_)
    if (row) World::Current().Destroy(row.Get());
  rowsTaken_.clear();
}

NamesAndScores& LeaderBoardManager::TakeRow() {
  DropRowsOfGonePool();
  Ref<PoolSystem> pool(PoolSystem::instance);
  rowSource_ = pool;
  Ref<GameObject> row(pool->SpawnFromPool(kRowTag, &parent->transform()));
  if (std::find(rowsTaken_.begin(), rowsTaken_.end(), row) == rowsTaken_.end()) rowsTaken_.push_back(row);
  // The pool keeps world values when it re-parents; in the list a row is drawn at the list's
  // own scale (the list may still be shrunk to nothing while its panel is hidden).
  row->transform().SetLocalScale(Vector3::one());
  Ref<NamesAndScores> names(row->GetComponent<NamesAndScores>());
  return *names;
}

void LeaderBoardManager::FillRow(NamesAndScores& row, int64_t rank, int64_t score) {
  row.rank->text = Hash(rank);
  row.name->text = std::string(randomNameGenerator());
  row.score->text = std::to_string(score);
  // Every row gets a fresh flag: a row from a new level's pool has shown none yet, and a board
  // of one flag throughout reads as broken.
  if (!countryImages.empty()) {
    const std::string& flag = countryImages[static_cast<size_t>(Random::Range(0, static_cast<int>(countryImages.size())))];
    row.countryImage->SetSprite(flag);
  }
}

void LeaderBoardManager::InitializeAllTheCharaters() {
  for (int i = 4001; i - 4000 < totalListCount; ++i) FillRow(TakeRow(), i, i - 3900);
  myScrollRect->SetVerticalNormalizedPosition(0);
  for (int i = totalListCount; i <= totalListCount + 9; ++i) FillRow(TakeRow(), i + 4000, i + 100);
}

void LeaderBoardManager::ClearChildren() {
  DropRowsOfGonePool();
  Transform& contents = queueContents->transform();
  for (size_t i = 0; i < contents.childCount(); ++i) contents.GetChild(i)->gameObject().SetActive(false);
}

void LeaderBoardManager::ChangeTheRankOfUser(int userNewRank) {
  // The stored rank has no floor; a board can only show the player at the top or below it.
  const int64_t r = std::max(userNewRank, 1);
  ClearChildren();
  const int64_t band = RankBand(static_cast<int>(r));
  const int64_t total = totalListCount;
  // Rows are handed out in rotation, so a pool of n copies shows only n rows at once. Those
  // are shared out round the player (half above, half below, the rest to whichever side has
  // more) instead of writing every position and leaving only the last n: a long list would
  // otherwise show nothing near the player, and a corrupt huge rank would never finish.
  const int64_t pool = static_cast<int64_t>(RowPoolSize());
  const int64_t wantedBelow = std::max<int64_t>(0, total - 1 - r);
  const int64_t above = std::min<int64_t>(r - 1, pool / 2 + std::max<int64_t>(0, pool - pool / 2 - wantedBelow));
  const int64_t below = std::min<int64_t>(wantedBelow, pool - above);
  int sibling = 0;
  for (int64_t p = r - above; p < r; ++p) {
    NamesAndScores& row = TakeRow();
    FillRow(row, band + p, total - p + 100);
    row.transform().SetSiblingIndex(sibling++);
  }

  // Only the newest "You" row is ever shown; the last one goes rather than piling up.
  if (you) {
    you->transform().SetParent(nullptr);
    World::Current().Destroy(you.Get());
  }
  you = World::Current().Instantiate(onePersonScorePrefYou, &parent->transform());
  if (NamesAndScores* mine = you->GetComponent<NamesAndScores>()) {
    mine->rank->text.clear();
    mine->name->text.clear();
    mine->score->text.clear();
    mine->countryImage->SetEnabled(false);
  }

  NamesAndScores& sliding = *youButSliding;
  sliding.rank->text = Hash(band + r);
  sliding.name->text = "You";
  sliding.score->text = std::to_string(total + 100 - r);
  you->transform().SetSiblingIndex(sibling++);
  RectTransform* slidingRect = sliding.GetComponent<RectTransform>();
  if (slidingRect && r == 2) slidingRect->SetAnchoredPosition(Vector2(-10, 100));
  if (slidingRect && r == 1) slidingRect->SetAnchoredPosition(Vector2(-10, 200));

  for (int64_t p = r + 1; p <= r + below; ++p) {
    NamesAndScores& row = TakeRow();
    FillRow(row, band + p, total + 100 - p);
    row.transform().SetSiblingIndex(sibling++);
  }

  Ref<RectTransform> youRect(you->GetComponent<RectTransform>());
  myScrollRect->FocusOn(*youRect, kFocusSpeed);
  sliding.StartCoroutine(TextChangerForRank(youButSliding, band + r, total + 100 - r));
}

size_t LeaderBoardManager::RowPoolSize() const {
  PoolSystem* pool = PoolSystem::instance.Get();
  if (!pool) return 0;
  auto it = pool->poolDictionary.find(kRowTag);
  return it == pool->poolDictionary.end() ? 0 : it->second.size();
}

Routine LeaderBoardManager::TextChangerForRank(Ref<NamesAndScores> youTxt, int64_t newRank, int64_t newScore) {
  const double from = static_cast<double>(newRank + kCountSpan), to = static_cast<double>(newRank);
  const double scoreFrom = static_cast<double>(newScore - kCountSpan), scoreTo = static_cast<double>(newScore);
  float elapsed = 0;
  while (elapsed < kCountSeconds) {
    elapsed += Time::deltaTime();
    const double t = std::clamp(elapsed / kCountSeconds, 0.0f, 1.0f);
    youTxt->rank->text = Hash(FixedNoDecimals(from + (to - from) * t));
    youTxt->score->text = std::to_string(FixedNoDecimals(scoreFrom + (scoreTo - scoreFrom) * t));
    co_await NextFrame();
  }
}

void LeaderBoardManager::Reflect(TypeBuilder<LeaderBoardManager>& t) {
  t.Field("onePersonScorePrefYou", &LeaderBoardManager::onePersonScorePrefYou);
  t.Field("parent", &LeaderBoardManager::parent);
  t.Field("you", &LeaderBoardManager::you).State();
  t.Field("myScrollRect", &LeaderBoardManager::myScrollRect).State();
  t.Field("totalListCount", &LeaderBoardManager::totalListCount).Range(1, 100000);
  t.Field("youButSliding", &LeaderBoardManager::youButSliding);
  // Checked when the data loads, so drawing a flag can never fail later.
  t.Property<std::vector<std::string>>(
      "countryImages", [](const LeaderBoardManager& m) { return m.countryImages; },
      [](LeaderBoardManager& m, const std::vector<std::string>& v) {
        for (const std::string& name : v) {
          if (name.empty()) throw ValueError("a flag needs a sprite name");
          SpriteRegistry::CheckName(name);
        }
        m.countryImages = v;
      });
  t.Field("queueContents", &LeaderBoardManager::queueContents);
  t.Method("ChangeTheRankOfUser", &LeaderBoardManager::ChangeTheRankOfUser);
  t.Method("ClearChildren", &LeaderBoardManager::ClearChildren);
}

}  // namespace evac
