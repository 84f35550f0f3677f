// The persistent owner of the player's progress (level count, money balance, loop count,
// leaderboard rank, sound and vibration switches): keeps it in the preferences store, picks and
// loads the level scenes, and drives the start menu, the money counter, the level label and the
// two end-of-level panels. One live instance; a copy carried by a later scene removes its object.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Button;
class DebugController;
class GameObject;
class Image;
class LeaderBoardManager;
struct Scene;
class Text;

class UIManager : public Behaviour {
 public:
  // The live instance; empty before the first UIManager wakes and once it is gone.
  static inline Ref<UIManager> Instance;

  // [Units: s] [Limit: > 0] per child of a fading panel: a fade over no time leaves every
  // child as it was, so the failed panel would never show and the game would wait behind it.
  float fadeInOutDuration = 0.2f;
  bool isGameStart = false;        // set once the start menu has gone

  Ref<Image> soundField;
  std::string soundOnImage;        // sprite name
  std::string soundOffImage;       // sprite name
  bool isSoundEnabled = true;
  Ref<Image> vibrationField;
  std::string vibrationOnImage;    // sprite name
  std::string vibrationOffImage;   // sprite name
  bool isVibrationEnabled = true;

  float score = 0;        // [Units: money] the balance; changed through ScoreAdd
  // [Units: money] the level's earnings, shown and multiplied by the end screen: the money
  // cashed in during the level (CashIn), back to 0 when the next level starts or this one fails.
  float inGameScore = 0;
  Ref<Text> hudScore;
  Ref<Text> finalScore;
  Ref<Text> levelText;
  Ref<GameObject> menu;
  Ref<GameObject> levelCompleted;
  Ref<GameObject> levelFailed;
  Ref<GameObject> scoreHudCenter;  // where coin icons fly to
  Ref<Button> nextLevelButton;

  // [Limit: >= 0, < scene count] first build index of the loop; one past the build is reported
  // once and the loop starts at scene 0
  int loopStartIndex = 0;
  bool isRandom = false;   // after the first wrap, draw the next scene at random
  int loopCount = 0;       // wraps past the last scene so far
  int currentLevel = 0;    // levels completed so far

  TemplateRef _coinUIPrefab;               // the coin icon of the end-screen payout
  std::vector<std::string> finishSprites;  // sprite names; one is shown per completed level
  Ref<Image> congratsImage;
  Ref<GameObject> closeDebugButtonPanel;  // carries the button that closes the debug menu
  Ref<DebugController> _debugController;
  int currentLevelRank = 600;  // the player's leaderboard position (no floor; the board shows < 1 as 1)
  Ref<LeaderBoardManager> leaderBoardManager;
  Ref<GameObject> leaderBoardObject;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void GameStart();
  void ScoreAdd(float a);
  // Money the level earned: added to the balance through ScoreAdd and to the level's earnings.
  // The completion does not add it a second time (the balance already holds it); the end
  // screen's payout then brings the level's take to the factor it shows.
  void CashIn(float a);
  void LevelCompleted();
  void LevelFailed();
  void RestartLevel();
  void NextLevel();
  // Hands the current level's gun keys to the weapon keeper as the previous level's gun.
  static void SaveLevelWeapon();
  // Locks nextLevelButton for 2 s of scaled time; several runs may overlap.
  Routine ProtectScreen();
  void LeaderBoardCount();
  void DisableOrEnableSound();
  void DisableOrEnableVibration();
  void ReplaceSoundAndVibrationButton();
  // True while the start menu or an end-of-level panel is up: the joystick and the keys belong
  // to the menu then, and the character stands still.
  bool MenusOwnInput() const;

  // The haptic gate: every vibration the game asks for goes through here, so the switch
  // silences all of them. [Units: ms] [Limit: >= 0]
  void Vibrate(int milliseconds);

  // A float the way the counters print it: shortest text that reads back the same value,
  // fixed notation for exponents -4..14 ("25.5", "0", "0.0001", "1E-05", "1E+15").
  static std::string DefaultText(float value);
  // The balance after adding `a`: it saturates at the float range instead of becoming
  // infinite, and a NaN reads as 0, so the counter and the store always hold a number.
  static float FiniteSum(float balance, float a);

  static void Reflect(TypeBuilder<UIManager>& t);

 private:
  void SceneLoaded(const Scene& scene);
  Routine StartGame();
  void StartFade(float targetSize, const Ref<GameObject>& panel, float duration);
  // Shrinks an end panel away, first killing the grow tweens still running on its children.
  void HidePanel(const Ref<GameObject>& panel);
  // Ends the panel's running fade and tweens and hides every child at once.
  void HideNow(const Ref<GameObject>& panel);
  bool IsLive() const;  // this is the instance (a removed copy takes no part)
  // loopStartIndex when it names a scene of the build; otherwise scene 0, the first level, after
  // saying so once: a wrong authored index must not end the game at the last level.
  int LoopStart(int sceneCount);
  bool loopStartReported_ = false;
  // Switches the joystick off while a menu owns the input and on again after, so presses,
  // keys and a finger still down all let go of the character together.
  void SyncJoystick() const;
  bool endPanelUp_ = false;  // the level-complete or level-failed panel is shown
  // How the level on view ended: the first end stands, so a defeat after the last boarding (or
  // a boarding run out after a defeat) never puts the other panel over it.
  enum class LevelEnd { None, Completed, Failed };
  LevelEnd levelEnd_ = LevelEnd::None;
  // [Units: money] the part of inGameScore the cash-ins already put into the balance; back to 0
  // whenever the earnings are.
  float bankedEarnings_ = 0;
  int64_t launchLabelShift_ = 0;  // launched level's index less the saved count (0 otherwise)

  // The fade running on each panel: a new one replaces it, so a panel shown and at once hidden
  // again (restart straight after a defeat) is not grown back by the first.
  std::vector<std::pair<Ref<GameObject>, RoutineHandle>> fades_;
};

}  // namespace evac
