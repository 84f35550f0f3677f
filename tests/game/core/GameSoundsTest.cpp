/*
 * Plays moments of a level and checks both what the mixer says is playing and the samples it gives
 * out, so a sound that starts but stays silent fails too. The fixture's world plays into the
 * fixture's mixer, and time in the mixer passes only when a test pulls samples from it, not when a
 * frame runs. One table of moments is played twice in the same world, with the sound on and then
 * off. The last test drives a mixer alone, without a world.
 */
#include "game/core/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/BlendShapes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/economy/UpgradeSystem.h"
#include "game/hostages/ChopperController.h"
#include "game/hostages/DoorController.h"
#include "game/weapons/WeaponController.h"

namespace evac {
namespace {

// Level 1 as the window runs it, but with the mixer's output pulled into a buffer instead of a
// device: what the player would hear after each moment of play.
class GameSoundsTest : public ::testing::Test {
 public:
  // The mixer is in place before the scene loads, so sounds from the first frames reach it too.
  void SetUp() override {
    RegisterGameTypes();
    world_ = std::make_unique<World>(World::Config{.buildFile = "assets/build.json", .seed = 1});
    Audio::SetBackend(*world_, &mixer_);
    world_->LoadScene(0);
    for (int i = 0; i < 3; ++i) Frame();
  }
  // Members die in reverse order, the mixer before the world, so the world must let go of it
  // first.
  void TearDown() override { Audio::SetBackend(*world_, nullptr); }

  void Frame() { world_->RunFrame(1.0 / 60); }

  // [Units: RMS] of the next 0.1 s of output.
  double Heard() {
    // 4410 samples are 0.1 s at 44.1 kHz. Mixing moves the voices on, so a second call hears the
    // next stretch.
    std::vector<float> pcm(4410);
    mixer_.Mix(pcm.data(), static_cast<int>(pcm.size()));
    double energy = 0;
    for (float s : pcm) energy += static_cast<double>(s) * s;
    return std::sqrt(energy / static_cast<double>(pcm.size()));
  }

  // Throws with the path in the message, so a renamed object fails the test by name instead of
  // through a null pointer.
  GameObject& Object(const char* path) {
    GameObject* go = GameObject::Find(path);
    if (!go) throw std::runtime_error(std::string("no object ") + path);
    return *go;
  }

  // A bill built by hand, with its own trigger box and model child, so that picking one up does
  // not depend on what the level has dropped.
  GameObject& Bill() {
    GameObject* bill = world_->CreateGameObject("Bill");
    auto* box = bill->AddComponent<BoxCollider>();
    box->isTrigger = true;
    bill->AddComponent<MoneyController>()->model = world_->CreateGameObject("Model", &bill->transform());
    return *bill;
  }

  DoorController& Door() {
    // The reference reads null once a reload has destroyed the door, where a raw pointer would
    // dangle.
    if (!door_.Get()) {
      GameObject* door = world_->CreateGameObject("Door");
      door->AddComponent<BlendShapes>();
      door_ = door->AddComponent<DoorController>();
    }
    return *door_;
  }

  std::unique_ptr<World> world_;
  AudioMixer mixer_;

 private:
  Ref<DoorController> door_;  // made again after a scene reload
};

// One row of the table: the action and the effect it must start. The action gets the fixture as an
// argument and looks its objects up when it runs.
struct Moment {
  const char* what;
  SoundEffect effect;
  std::function<void(GameSoundsTest&)> play;
};

// The order of the rows matters: a bill is picked up before the stack is cashed in, and the
// restart comes last because it replaces the level. The silent pass then runs in the retried
// level.
TEST_F(GameSoundsTest, EveryMomentOfPlayIsHeardAndNothingWithTheSoundSwitchOff) {
  ASSERT_TRUE(GameSounds::Instance);
  // Looked up at each call, since the player of the first pass is gone after the restart.
  auto stack = [](GameSoundsTest& t) -> PlayerMoneyPositioner& {
    return *t.Object("Player").GetComponentInChildren<PlayerMoneyPositioner>();
  };
  const std::vector<Moment> moments = {
      {"start tap", SoundEffect::Click,
       [](GameSoundsTest& t) { t.Object("Canvas/Menu/StartButton").GetComponent<Button>()->Press(); }},
      {"shot", SoundEffect::Shot,
       [](GameSoundsTest& t) {
         t.Object("Player").GetComponentInChildren<WeaponController>()->SingleBulletAction(Quaternion::identity());
       }},
      {"zombie hit", SoundEffect::Hit, [](GameSoundsTest&) { Events::onZombieGotHit.Raise(nullptr, nullptr); }},
      {"zombie death", SoundEffect::Death, [](GameSoundsTest&) { Events::onEnemyIsDead.Raise(nullptr); }},
      {"bill picked up", SoundEffect::Coin, [&](GameSoundsTest& t) { stack(t).CollectObject(t.Bill()); }},
      {"bill cashed in", SoundEffect::CashIn, [&](GameSoundsTest& t) { stack(t).ReleaseAllTheMoney(); }},
      {"purchase", SoundEffect::Purchase,
       [](GameSoundsTest&) {
         // Sets the score high enough to pay; the refused purchase below sets it to 0 instead, so
         // neither depends on money earned earlier.
         UIManager::Instance->score = 10000;
         UpgradeSystem::Instance->OnUpgradeButtonPressed("Player_Speed");
       }},
      {"refused purchase", SoundEffect::Refused,
       [](GameSoundsTest&) {
         UIManager::Instance->score = 0;
         UpgradeSystem::Instance->OnUpgradeButtonPressed("Player_Health");
       }},
      {"door", SoundEffect::Door, [](GameSoundsTest& t) { t.Door().OnSafeAreaInteracted(false); }},
      {"cage unlocked", SoundEffect::Cage, [](GameSoundsTest&) { Events::onCageUnlocked.Raise(); }},
      {"hostage saved", SoundEffect::Saved, [](GameSoundsTest&) { Events::onHostageSaved.Raise(nullptr); }},
      {"helicopter lift-off", SoundEffect::Helicopter,
       [](GameSoundsTest& t) { t.Object("Helipad/Chopper").GetComponent<ChopperController>()->GoOutFromScene(); }},
      {"level complete", SoundEffect::LevelComplete, [](GameSoundsTest&) { UIManager::Instance->LevelCompleted(); }},
      // A level ends once: the defeat is heard in the retried level, which loads after the frame.
      {"level failed", SoundEffect::LevelFailed,
       [](GameSoundsTest&) {
         UIManager::Instance->RestartLevel();
         UIManager::Instance->LevelFailed();
       }},
  };

  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    // Clears voices left by the moment before, so whatever plays next comes from this one.
    mixer_.StopAll();
    m.play(*this);
    // Checked before the frame runs: the sound has to start within the call itself.
    EXPECT_TRUE(mixer_.IsPlaying(m.effect));
    EXPECT_GT(Heard(), 0.01);
    // Lets work put off to the frame, such as the level reload, finish before the next moment.
    Frame();
  }

  // The call is a toggle, so the result is asserted before silence is expected.
  UIManager::Instance->DisableOrEnableSound();
  ASSERT_FALSE(UIManager::Instance->isSoundEnabled);
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    mixer_.StopAll();
    m.play(*this);
    // With the switch off no voice may even start, unlike a muted mixer, which keeps its voices
    // running.
    EXPECT_EQ(mixer_.voiceCount(), 0u);
    EXPECT_EQ(Heard(), 0.0);
    Frame();
  }
}

TEST_F(GameSoundsTest, APelletVolleyIsOneShotAndTheNextFrameShootsAgain) {
  auto& gun = *Object("Player").GetComponentInChildren<WeaponController>();
  mixer_.StopAll();
  gun.SingleBulletAction(Quaternion::identity());
  gun.SingleBulletAction(Quaternion::identity());
  // Two pellets in one frame share a single voice, so a volley is not louder or doubled.
  EXPECT_EQ(mixer_.voiceCount(), 1u);
  Frame();
  gun.SingleBulletAction(Quaternion::identity());
  // The first shot still counts, because no samples were pulled and its voice has not moved on.
  EXPECT_EQ(mixer_.voiceCount(), 2u);
}

TEST(AudioMixer, MixesVoicesMutesInStepAndDropsFinishedOnes) {
  AudioMixer mixer;
  std::vector<float> pcm(4410);
  mixer.Mix(pcm.data(), 4410);
  EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 0.0f);

  // 0.6 s is 26460 samples, far more than the two mixes of 4410 below, so the voice is still alive
  // when it is stopped by its handle.
  const uint32_t door = mixer.Play(SoundEffect::Door, 1, 1, false);  // 0.6 s
  mixer.SetMuted(true);
  mixer.Mix(pcm.data(), 4410);
  EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 0.0f);
  EXPECT_EQ(mixer.voiceCount(), 1u);  // kept its place while muted
  mixer.SetMuted(false);
  mixer.Mix(pcm.data(), 4410);
  float peak = 0;
  // The wave swings both ways, so the peak is taken from absolute values; 1 is full scale.
  for (float s : pcm) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LE(peak, 1.0f);
  mixer.Stop(door);
  EXPECT_EQ(mixer.voiceCount(), 0u);

  mixer.Play(SoundEffect::Click, 1, 2, false);  // 0.03 s, twice as fast
  mixer.Mix(pcm.data(), 700);                  // 700 samples > 1323 / 2
  EXPECT_FALSE(mixer.IsPlaying(SoundEffect::Click));

  // Five more plays than there are voices: the count must stop at the limit.
  for (size_t i = 0; i < AudioMixer::kMaxVoices + 5; ++i) mixer.Play(SoundEffect::Shot, 1, 1, false);
  EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
}

}  // namespace
}  // namespace evac
