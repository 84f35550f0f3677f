#include "game/core/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/assets/TemplateCodec.h"
#include "engine/audio/AudioListener.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/DebugController.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/LaunchOptions.h"
#include "game/rewards/LeaderBoardManager.h"
#include "game/weapons/LevelWeaponDetector.h"
#include "game/core/GameSounds.h"

namespace evac {
namespace {

constexpr const char* kRankKey = "currentLevelRank";
constexpr const char* kScoreKey = "Score";
constexpr const char* kLevelKey = "Level";
constexpr const char* kLoopCountKey = "LoopCount";
constexpr const char* kVibrationKey = "Vibration";
constexpr const char* kSoundKey = "Sound";

constexpr int kDefaultRank = 600;
constexpr float kProtectSeconds = 2.0f;     // the next-level button stays locked this long
constexpr float kStartMenuWait = 0.5f;      // [Units: s, real time] before play counts as started

int ReadIntWithDefault(const char* key, int defaultValue) {
  if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, defaultValue);
  return PlayerPrefs::GetInt(key);
}

// Saved counts come back as they were stored, which need not be a value the game could have
// written: a negative count reads as 0, and counting on stops at the int range.
int ReadCount(const char* key) {
  const int count = ReadIntWithDefault(key, 0);
  if (count >= 0) return count;
  PlayerPrefs::ReportDamaged(key, "the count " + std::to_string(count), "0");
  return 0;
}
int CountUp(int count) { return count < std::numeric_limits<int>::max() ? count + 1 : count; }

// A balance is finite: an infinite saved one saturates, a NaN one reads as nothing.
float FiniteBalance(float value) {
  if (value != value) return 0.0f;
  return std::clamp(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

std::string LevelLabel(int64_t completedLevels) { return "Level " + std::to_string(completedLevels + 1); }

// The listener on the main camera; throws MissingReference when there is none, which ends the
// caller's operation where it stands.
AudioListener& MainListener() {
  Ref<Camera> camera = Camera::main();
  Ref<AudioListener> listener = camera->gameObject().GetComponent<AudioListener>();
  return *listener;
}

void CheckSprite(const std::string& name) {
  SpriteRegistry::CheckName(name);
}

}  // namespace

float UIManager::FiniteSum(float balance, float a) { return FiniteBalance(balance + a); }

std::string UIManager::DefaultText(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  if (ec != std::errc()) return "NaN";
  std::string s(buf, end);
  if (s == "nan" || s == "-nan") return "NaN";
  if (s == "inf") return "Infinity";
  if (s == "-inf") return "-Infinity";

  // s is [-]d[.ddd]e(+|-)XX with the fewest digits that read back as the same float.
  std::string out;
  size_t i = 0;
  if (s[0] == '-') {
    out = "-";
    i = 1;
  }
  const size_t e = s.find('e');
  std::string digits;
  for (size_t k = i; k < e; ++k)
    if (s[k] != '.') digits += s[k];
  const int exponent = std::atoi(s.c_str() + e + 1);

  if (exponent > -5 && exponent < 15) {
    if (exponent >= static_cast<int>(digits.size()) - 1) {
      out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else if (exponent >= 0) {
      out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    } else {
      out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  const int magnitude = std::abs(exponent);
  out += exponent < 0 ? "E-" : "E+";
  if (magnitude < 10) out += "0";
  out += std::to_string(magnitude);
  return out;
}

bool UIManager::IsLive() const { return Instance.Get() == this; }

// --- start-up ------------------------------------------------------------------------------

void UIManager::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
  World::Current().DontDestroyOnLoad(gameObject());

  if (!PlayerPrefs::HasKey(kRankKey)) PlayerPrefs::SetInt(kRankKey, kDefaultRank);

  // The authored starting balance shows until the saved one is read.
  hudScore->text = DefaultText(score);
  finalScore->text = DefaultText(score);
  const float savedScore = PlayerPrefs::GetFloat(kScoreKey, 0.0f);
  score = FiniteBalance(savedScore);
  if (score != savedScore) PlayerPrefs::ReportDamaged(kScoreKey, "the balance " + std::to_string(savedScore), std::to_string(score));
  hudScore->text = DefaultText(score);

  currentLevel = ReadCount(kLevelKey);
  levelText->text = LevelLabel(currentLevel);
  loopCount = ReadCount(kLoopCountKey);
  isVibrationEnabled = ReadIntWithDefault(kVibrationKey, 1) == 1;
  isSoundEnabled = ReadIntWithDefault(kSoundKey, 1) == 1;
}

void UIManager::OnEnable() {
  if (IsLive()) World::Current().sceneLoaded.Subscribe(this, &UIManager::SceneLoaded);
}

void UIManager::OnDisable() { World::Current().sceneLoaded.Unsubscribe(this, &UIManager::SceneLoaded); }

void UIManager::OnDestroy() {
  if (IsLive()) Instance = nullptr;
}

void UIManager::Start() {
  // A copy is already on its way out; loading from it would reload the level forever.
  if (!IsLive()) return;
  World& world = World::Current();
  const int count = world.sceneCount();
  if (count == 0) return;
  // A level asked for on the command line is played without touching the saved progress.
  const std::optional<int> launchLevel = LaunchOptions::Of(world).level;
  int index = launchLevel ? *launchLevel : currentLevel;
  // A negative stored level is bad data; fold it into range rather than fail the load.
  index = ((index % count) + count) % count;
  // A launched level is labelled as the level it is, not as the saved progress; the labels of
  // the levels that follow it count on from there.
  if (launchLevel) {
    launchLabelShift_ = int64_t{index} - currentLevel;
    levelText->text = LevelLabel(int64_t{currentLevel} + launchLabelShift_);
  }
  world.LoadScene(index);
  SyncJoystick();
  Ref<Button> closeButton(closeDebugButtonPanel->GetComponent<Button>());
  Ref<DebugController> debug(&*_debugController);  // a missing menu fails here, not at the click
  closeButton->AddListener([debug] { debug->CloseDebug(); });
}

bool UIManager::MenusOwnInput() const { return !isGameStart || endPanelUp_; }

void UIManager::SyncJoystick() const {
  if (!IsLive()) return;
  Joystick* stick = Joystick::Current();
  const bool free = !MenusOwnInput();
  if (stick && stick->enabled() != free) stick->SetEnabled(free);
}

// Every frame as well as at each change of menu: a level's joystick that wakes later (a scene
// load) starts switched on and must be caught before it moves anyone.
void UIManager::Update() { SyncJoystick(); }

void UIManager::SceneLoaded(const Scene&) {
  // Whatever loaded the scene (the debug menu too), the end panels go below, so the menus
  // give the input back and the new level can end afresh.
  endPanelUp_ = false;
  levelEnd_ = LevelEnd::None;
  SyncJoystick();
  // Guarded here so a scene without a listening camera stops only this handler, not the
  // other scene-loaded subscribers after it.
  Guarded(this, "SceneLoaded", [this] {
    // The end panels of the level just left are gone before the new one shows, not still
    // shrinking over it.
    HideNow(levelCompleted);
    HideNow(levelFailed);
    _debugController->CloseDebug();
    MainListener().SetEnabled(isSoundEnabled);
    ReplaceSoundAndVibrationButton();
  });
}

// --- play ----------------------------------------------------------------------------------

void UIManager::StartFade(float targetSize, const Ref<GameObject>& panel, float duration) {
  auto running = std::find_if(fades_.begin(), fades_.end(), [&](const auto& f) { return f.first == panel; });
  if (running == fades_.end()) running = fades_.insert(fades_.end(), {panel, RoutineHandle{}});
  StopCoroutine(running->second);
  running->second = StartCoroutine(Helper::FadeIn(Vector3(targetSize, targetSize, targetSize), panel, duration));
}

void UIManager::HideNow(const Ref<GameObject>& panel) {
  auto running = std::find_if(fades_.begin(), fades_.end(), [&](const auto& f) { return f.first == panel; });
  if (running != fades_.end()) StopCoroutine(running->second);
  if (GameObject* go = panel.Get())
    for (Transform* child : go->transform().children()) {
      tween::DOKill(*child);
      child->SetLocalScale(Vector3::zero());
    }
}

void UIManager::HidePanel(const Ref<GameObject>& panel) {
  // A grow tween that outlived the shrink would put the panel back, its next-level button
  // with it, in the level that follows; a tap there would skip that level.
  // A missing panel ends only the fade routine, as before: the reload after it must still run.
  if (GameObject* shown = panel.Get())
    for (Transform* child : shown->transform().children()) tween::DOKill(*child);
  StartFade(0.0f, panel, fadeInOutDuration);
}

void UIManager::GameStart() { StartCoroutine(StartGame()); }

Routine UIManager::StartGame() {
  StartFade(0.0f, menu, fadeInOutDuration);
  co_await WaitForSecondsRealtime(kStartMenuWait);
  isGameStart = true;
  SyncJoystick();
  if (Events::LevelStartedEvent.HasSubscribers()) Events::LevelStartedEvent.Raise();
}

void UIManager::ScoreAdd(float a) {
  score = FiniteBalance(score + a);
  hudScore->text = std::to_string(Mathf::RoundToInt(score));
  PlayerPrefs::SetFloat(kScoreKey, score);
}

void UIManager::CashIn(float a) {
  ScoreAdd(a);
  inGameScore = FiniteBalance(inGameScore + a);
  bankedEarnings_ = FiniteBalance(bankedEarnings_ + a);
}

void UIManager::LevelCompleted() {
  if (levelEnd_ == LevelEnd::Failed) return;
  levelEnd_ = LevelEnd::Completed;
  if (Events::LevelCompletedEvent.HasSubscribers()) Events::LevelCompletedEvent.Raise();
  SaveLevelWeapon();
  // Cashed-in money is in the balance already: paying it again here would count it twice.
  score = FiniteBalance(score + (inGameScore - bankedEarnings_));
  bankedEarnings_ = 0;
  {
    // The balance and the level count are one save, made before any of the end screen: a kill
    // between them must not pay for a level that was never counted, and a scene without the
    // panel or its labels must not lose the completed level.
    PlayerPrefsScope save;
    PlayerPrefs::SetFloat(kScoreKey, score);
    currentLevel = CountUp(currentLevel);
    PlayerPrefs::SetInt(kLevelKey, currentLevel);
  }
  hudScore->text = DefaultText(score);
  finalScore->text = DefaultText(inGameScore);
  // An empty list shows no picture but must not cost the player the completed level.
  if (!finishSprites.empty()) {
    const std::string& picked = finishSprites[static_cast<size_t>(Random::Range(0, static_cast<int>(finishSprites.size())))];
    congratsImage->SetSprite(picked);
    congratsImage->SetNativeSize();
  }
  Helper::FadeInWithTweenar(Vector3(1, 1, 1), levelCompleted, 3.0f * fadeInOutDuration);
  endPanelUp_ = true;
  SyncJoystick();
}

void UIManager::SaveLevelWeapon() {
  // Scenes without the keeper (tests, tools) simply carry no gun memory.
  if (LevelWeaponDetector* keeper = LevelWeaponDetector::Instance.Get()) keeper->SaveLevelWeapon();
}

void UIManager::LevelFailed() {
  if (levelEnd_ == LevelEnd::Completed) return;
  levelEnd_ = LevelEnd::Failed;
  GameSounds::Play(SoundEffect::LevelFailed);
  inGameScore = 0;
  bankedEarnings_ = 0;
  hudScore->text = DefaultText(score);
  finalScore->text = DefaultText(score);
  StartFade(1.0f, levelFailed, fadeInOutDuration);
  endPanelUp_ = true;
  SyncJoystick();
}

void UIManager::RestartLevel() {
  StartCoroutine(ProtectScreen());
  HidePanel(levelCompleted);
  HidePanel(levelFailed);
  endPanelUp_ = false;
  levelEnd_ = LevelEnd::None;
  SyncJoystick();
  SceneManager::LoadScene(SceneManager::activeSceneIndex());
  if (Events::LevelStartedEvent.HasSubscribers()) Events::LevelStartedEvent.Raise();
  SaveLevelWeapon();
}

void UIManager::NextLevel() {
  StartCoroutine(ProtectScreen());
  HidePanel(levelCompleted);
  HidePanel(levelFailed);
  endPanelUp_ = false;
  levelEnd_ = LevelEnd::None;
  SyncJoystick();

  const int n = SceneManager::sceneCount();
  const int c = SceneManager::activeSceneIndex();
  if (c + 1 < n) {
    if (isRandom && loopCount >= 1) {
      int r = Random::Range(LoopStart(n), n);  // [loopStartIndex, n - 1]
      // Never the level just played: step to a neighbour instead.
      if (r == c) r = r + 1 < n ? r + 1 : r - 1;
      SceneManager::LoadScene(r);
    } else {
      SceneManager::LoadScene(c + 1);
    }
  } else {
    loopCount = CountUp(loopCount);
    {
      PlayerPrefsScope save;
      PlayerPrefs::SetFloat(kScoreKey, score);
      PlayerPrefs::SetInt(kLoopCountKey, loopCount);
    }
    SceneManager::LoadScene(LoopStart(n));
    SaveLevelWeapon();
  }

  levelText->text = LevelLabel(int64_t{currentLevel} + launchLabelShift_);
  inGameScore = 0;
  bankedEarnings_ = 0;
  if (Events::StopConfettiesEvent.HasSubscribers()) Events::StopConfettiesEvent.Raise();
  if (Events::LevelStartedEvent.HasSubscribers()) Events::LevelStartedEvent.Raise();
}

int UIManager::LoopStart(int sceneCount) {
  if (loopStartIndex >= 0 && loopStartIndex < sceneCount) return loopStartIndex;
  // Not through the debug log, which the game switches off: this is authored data gone wrong.
  if (!loopStartReported_)
    std::fprintf(stderr, "evac: UIManager.loopStartIndex %d is outside the build list (%d scenes); the loop starts at scene 0\n",
                 loopStartIndex, sceneCount);
  loopStartReported_ = true;
  return 0;
}

Routine UIManager::ProtectScreen() {
  nextLevelButton->SetInteractable(false);
  // Each run keeps its own clock, so overlapping runs each unlock after their own 2 s.
  float elapsedTime = 0;
  // The first pass never unlocks: it only adds its frame's time.
  while (elapsedTime < kProtectSeconds) {
    elapsedTime += Time::deltaTime();
    co_await NextFrame();
  }
  nextLevelButton->SetInteractable(true);
}

void UIManager::LeaderBoardCount() {
  StartFade(1.0f, leaderBoardObject, fadeInOutDuration);
  const int rank = PlayerPrefs::GetInt(kRankKey);
  const int climb = Random::Range(7, 13);  // 7..12 places
  // No floor at 1: the board shows any position below 1 as the top.
  // A saved rank near the bottom of the int range stays there instead of wrapping round.
  currentLevelRank = static_cast<int>(std::max<int64_t>(int64_t{rank} - climb, std::numeric_limits<int>::min()));
  PlayerPrefs::SetInt(kRankKey, currentLevelRank);
  leaderBoardManager->ChangeTheRankOfUser(currentLevelRank);
}

// --- switches ------------------------------------------------------------------------------

void UIManager::DisableOrEnableSound() {
  AudioListener& listener = MainListener();
  listener.SetEnabled(!listener.isActiveAndEnabled());
  isSoundEnabled = !isSoundEnabled;
  PlayerPrefs::SetInt(kSoundKey, isSoundEnabled ? 1 : 0);
  ReplaceSoundAndVibrationButton();
}

void UIManager::DisableOrEnableVibration() {
  isVibrationEnabled = !isVibrationEnabled;
  PlayerPrefs::SetInt(kVibrationKey, isVibrationEnabled ? 1 : 0);
  ReplaceSoundAndVibrationButton();
}

void UIManager::ReplaceSoundAndVibrationButton() {
  soundField->SetSprite(isSoundEnabled ? soundOnImage : soundOffImage);
  vibrationField->SetSprite(isVibrationEnabled ? vibrationOnImage : vibrationOffImage);
}

void UIManager::Vibrate(int milliseconds) {
  if (isVibrationEnabled) Haptics::Vibrate(milliseconds);
}

// --- reflection ----------------------------------------------------------------------------

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  // Sprite names are checked when the data loads, so switching pictures can never fail later.
  auto sprite = [&t](const char* name, std::string UIManager::*member) {
    t.Property<std::string>(
        name, [member](const UIManager& m) { return m.*member; },
        [member](UIManager& m, const std::string& v) {
          CheckSprite(v);
          m.*member = v;
        });
  };

  t.Field("fadeInOutDuration", &UIManager::fadeInOutDuration).Positive();
  t.Field("isGameStart", &UIManager::isGameStart).State();
  t.Field("soundField", &UIManager::soundField);
  sprite("soundOnImage", &UIManager::soundOnImage);
  sprite("soundOffImage", &UIManager::soundOffImage);
  t.Field("isSoundEnabled", &UIManager::isSoundEnabled);
  t.Field("vibrationField", &UIManager::vibrationField);
  sprite("vibrationOnImage", &UIManager::vibrationOnImage);
  sprite("vibrationOffImage", &UIManager::vibrationOffImage);
  t.Field("isVibrationEnabled", &UIManager::isVibrationEnabled);
  t.Field("score", &UIManager::score);
  t.Field("inGameScore", &UIManager::inGameScore);
  t.Field("hudScore", &UIManager::hudScore);
  t.Field("finalScore", &UIManager::finalScore);
  t.Field("levelText", &UIManager::levelText);
  t.Field("menu", &UIManager::menu);
  t.Field("levelCompleted", &UIManager::levelCompleted);
  t.Field("levelFailed", &UIManager::levelFailed);
  t.Field("scoreHudCenter", &UIManager::scoreHudCenter);
  t.Field("nextLevelButton", &UIManager::nextLevelButton);
  t.Field("loopStartIndex", &UIManager::loopStartIndex).Min(0);
  t.Field("isRandom", &UIManager::isRandom);
  t.Field("loopCount", &UIManager::loopCount);
  t.Field("currentLevel", &UIManager::currentLevel);
  t.Field("_coinUIPrefab", &UIManager::_coinUIPrefab);
  t.Property<std::vector<std::string>>(
      "finishSprites", [](const UIManager& m) { return m.finishSprites; },
      [](UIManager& m, const std::vector<std::string>& v) {
        for (const std::string& name : v) CheckSprite(name);
        m.finishSprites = v;
      });
  t.Field("congratsImage", &UIManager::congratsImage);
  t.Field("closeDebugButtonPanel", &UIManager::closeDebugButtonPanel);
  t.Field("_debugController", &UIManager::_debugController);
  t.Field("currentLevelRank", &UIManager::currentLevelRank);
  t.Field("leaderBoardManager", &UIManager::leaderBoardManager);
  t.Field("leaderBoardObject", &UIManager::leaderBoardObject);

  t.Method("GameStart", &UIManager::GameStart);
  t.Method("ScoreAdd", &UIManager::ScoreAdd);
  t.Method("CashIn", &UIManager::CashIn);
  t.Method("LevelCompleted", &UIManager::LevelCompleted);
  t.Method("LevelFailed", &UIManager::LevelFailed);
  t.Method("RestartLevel", &UIManager::RestartLevel);
  t.Method("NextLevel", &UIManager::NextLevel);
  t.Method("LeaderBoardCount", &UIManager::LeaderBoardCount);
  t.Method("DisableOrEnableSound", &UIManager::DisableOrEnableSound);
  t.Method("DisableOrEnableVibration", &UIManager::DisableOrEnableVibration);
  t.Method("ReplaceSoundAndVibrationButton", &UIManager::ReplaceSoundAndVibrationButton);
  t.Method("Vibrate", &UIManager::Vibrate);
  t.ReadOnly<bool>("MenusOwnInput", &UIManager::MenusOwnInput);
}

}  // namespace evac
