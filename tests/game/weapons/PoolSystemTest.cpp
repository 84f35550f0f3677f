#include "game/core/PoolSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UIParticle.h"
#include "game/GameTypes.h"
#include "game/core/CanvasToCamera.h"
#include "game/core/Events.h"
#include "game/core/UICameraController.h"
#include "game/core/UIManager.h"
#include "game/core/VfxManager.h"

namespace evac {
namespace {

// Pools: "Box" of 3, "Splash" of 2 (an effect whose second child has no particle effect),
// "Bullet" of 8.
class PoolSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = ""});
    poolObject = world->Instantiate(world->assets().LoadTemplate("tests/assets/weapons/pools.json"));
    pool = poolObject->GetComponent<PoolSystem>();
  }

  std::unique_ptr<World> world;
  GameObject* poolObject = nullptr;
  PoolSystem* pool = nullptr;
};

TEST_F(PoolSystemTest, CopiesWaitInactiveUnderThePool) {
  EXPECT_EQ(PoolSystem::instance.Get(), pool);
  ASSERT_EQ(pool->poolDictionary.size(), 3u);
  EXPECT_EQ(pool->poolDictionary.at("Box").size(), 3u);
  EXPECT_EQ(pool->poolDictionary.at("Bullet").size(), 8u);
  EXPECT_EQ(poolObject->transform().childCount(), 13u);
  for (const auto& [tag, queue] : pool->poolDictionary)
    for (const Ref<GameObject>& copy : queue) {
      EXPECT_FALSE(copy->activeSelf()) << tag;
      EXPECT_EQ(copy->transform().parent(), &poolObject->transform()) << tag;
    }

  // A second pool builds its own copies but does not take over.
  GameObject* second = world->Instantiate(world->assets().LoadTemplate("tests/assets/weapons/pools.json"));
  EXPECT_EQ(second->GetComponent<PoolSystem>()->poolDictionary.at("Box").size(), 3u);
  EXPECT_EQ(PoolSystem::instance.Get(), pool);
}

TEST_F(PoolSystemTest, HandsOutInStrictRotationEvenWhileACopyIsInUse) {
  GameObject* holder = world->CreateGameObject("Holder");
  holder->transform().SetPosition({5, 0, 0});

  GameObject* first = pool->SpawnFromPool("Box", nullptr);
  GameObject* second = pool->SpawnFromPool("Box", nullptr);
  GameObject* third = pool->SpawnFromPool("Box", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().parent(), nullptr);  // no parent: the scene's root

  // The first copy is still out (active, moved by its user) when its turn comes again.
  first->transform().SetPosition({1, 2, 3});
  first->SetActive(false);
  GameObject* fourth = pool->SpawnFromPool("Box", &holder->transform());
  EXPECT_EQ(fourth, first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().parent(), &holder->transform());
  EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));  // re-parented keeping its place
  EXPECT_EQ(pool->poolDictionary.at("Box").back().Get(), first);
}

TEST_F(PoolSystemTest, UnknownTagOrDestroyedCopyGivesNothing) {
  EXPECT_EQ(pool->SpawnFromPool("NoSuchPool", nullptr), nullptr);
  // A copy destroyed behind the pool's back leaves a hole the rotation steps over.
  world->Destroy(pool->poolDictionary.at("Box").front().Get());
  world->RunFrame(1.0 / 60);
  EXPECT_EQ(pool->SpawnFromPool("Box", nullptr), nullptr);
  EXPECT_NE(pool->SpawnFromPool("Box", nullptr), nullptr);
}

TEST_F(PoolSystemTest, UiEffectPlaysUnderTheInterfaceAndSwitchesItselfOff) {
  GameObject* ui = world->CreateGameObject("UI");
  ui->AddComponent<UIManager>();  // the persistent interface the effects hang under
  ASSERT_EQ(UIManager::Instance.Get(), ui->GetComponent<UIManager>());
  world->CreateGameObject("Vfx")->AddComponent<VfxManager>();

  GameObject* splash = pool->poolDictionary.at("Splash").front().Get();
  Events::SpawnVFXForUIEvent.Raise("Splash", Vector3(1, 2, 3), 0.5f);
  EXPECT_TRUE(splash->activeSelf());
  EXPECT_EQ(splash->transform().parent(), &ui->transform());
  EXPECT_EQ(splash->transform().position(), Vector3(1, 2, 3));
  UIParticle* effect = splash->GetComponent<UIParticle>();  // added: the template has none
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->scale, 0.5f);
  EXPECT_TRUE(effect->isPlaying());

  auto stopActionOf = [&](const char* child) {
    return splash->transform().Find(child)->gameObject().GetComponent<ParticleSystem>()->settings().stopAction;
  };
  EXPECT_EQ(splash->GetComponent<ParticleSystem>()->settings().stopAction, ParticleStopAction::Disable);
  EXPECT_EQ(stopActionOf("Sparks"), ParticleStopAction::Disable);
  EXPECT_EQ(stopActionOf("Smoke"), ParticleStopAction::None);  // after the child without an effect

  for (int frame = 0; frame < 4 * 60; ++frame) world->RunFrame(1.0 / 60);
  EXPECT_FALSE(splash->activeSelf());
}

// The two small UI effects that need no pool, in the same world.
using UiEffectsTest = PoolSystemTest;

TEST_F(UiEffectsTest, ConfettiShowsFromLevelCompletionUntilTheNextLevelIsAsked) {
  GameObject* confetti = world->CreateGameObject("Confetti");
  confetti->SetActive(false);
  world->CreateGameObject("UICamera")->AddComponent<UICameraController>()->_particleConfetiEffect = confetti;
  Events::LevelCompletedEvent.Raise();
  EXPECT_TRUE(confetti->activeSelf());
  Events::StopConfettiesEvent.Raise();
  EXPECT_FALSE(confetti->activeSelf());
}

// A panel off to the side of the picture faces the camera level with it: its front towards the
// lens (the camera looks along its forward) and its x along the picture's, so a bar fills left to
// right and does not lean.
TEST_F(UiEffectsTest, WorldPanelFacesTheCameraLevelWithThePictureAfterTheFrameMoved) {
  GameObject* camera = world->CreateGameObject("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform().SetPosition({0, 19, -12});
  camera->transform().SetRotation(Quaternion::Euler(50, 0, 0));
  GameObject* panel = world->CreateGameObject("Panel");
  panel->transform().SetPosition({8, 2, 3});
  panel->AddComponent<CanvasToCamera>();
  world->RunFrame(1.0 / 60);
  EXPECT_NEAR(Vector3::Dot(panel->transform().forward(), camera->transform().forward()), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(panel->transform().right(), Vector3::right()), 1.0f, 1e-5f);
  // Seen from the side it turns again; looked away from, it waits until it is in view.
  camera->transform().SetPosition({-10, 19, 3});
  camera->transform().SetRotation(Quaternion::Euler(50, 90, 0));
  world->RunFrame(1.0 / 60);
  EXPECT_NEAR(Vector3::Dot(panel->transform().forward(), camera->transform().forward()), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(panel->transform().right(), Vector3::back()), 1.0f, 1e-5f);
  const Quaternion facing = panel->transform().rotation();
  camera->transform().SetRotation(Quaternion::Euler(50, 270, 0));
  world->RunFrame(1.0 / 60);
  EXPECT_EQ(panel->transform().rotation(), facing);
  camera->transform().SetPosition({30, 19, 3});
  world->RunFrame(1.0 / 60);
  EXPECT_NEAR(Vector3::Dot(panel->transform().forward(), camera->transform().forward()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace evac
