/*
 * Runs particle effects inside a real World at a fixed frame step and checks what comes out:
 * particle counts, playing state, buffer reuse, shared settings and the order of stepping. Most
 * tests build effects through the fixture, which configures them while inactive and then activates
 * them, and advance time in whole frames before reading the effect or the simulation system. The
 * two determinism tests build private Worlds with fixed seeds instead, so that a whole run can be
 * repeated and its particle values compared exactly.
 */
#include <gtest/gtest.h>

#include "engine/particles/ParticleSettingsTable.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr double kDt = 1.0 / 64;  // exact in binary, so emission counts are exact

// Counts the stop callback. The method overrides nothing in a base type; Reflect registers it
// under its name, so the string there and the method must stay in step.
struct StoppedProbe : Behaviour {
  int stops = 0;
  void OnParticleSystemStopped() { ++stops; }
  static void Reflect(TypeBuilder<StoppedProbe>& t) { t.Method("OnParticleSystemStopped", &StoppedProbe::OnParticleSystemStopped); }
};

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineTypes();
    // SetUp runs for each test but the registry is one instance for the whole process, so the type
    // is registered only when an earlier test has not done it.
    if (!TypeRegistry::Instance().Find("StoppedProbe")) RegisterComponent<StoppedProbe, Behaviour>("StoppedProbe");
    world = std::make_unique<World>(World::Config{.buildFile = ""});
  }
  // Made inactive and configured, then activated, as a pooled effect is.
  template <class Configure>
  ParticleSystem* MakeEffect(Configure&& configure, Transform* parent = nullptr) {
    GameObject* go = world->CreateGameObject("Effect", parent);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Continuous emission is off unless a test asks for it, so a test that sets only bursts can
    // expect exact counts. It has to come before configure, which may set a rate of its own.
    ps->EditSettings().emission.rateOverTime = 0;
    configure(*ps);
    go->SetActive(true);
    return ps;
  }
  // Rounds to the nearest whole frame: 0.25 s is 16 frames, 0.15 s (9.6) is 10 and 0.02 s (1.28)
  // is 1. Anything under half a frame runs nothing.
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s / kDt + 0.5); i < n; ++i) world->RunFrame(kDt);
  }
  std::unique_ptr<World> world;
};

TEST_F(ParticleSystemTest, EmissionCounts) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    bool looping;
    float speed;
    int maxParticles;
    double seconds;
    size_t count;
  };
  // Each pass lasts 1 s. The repeating case at 1.25 s has had 30 + 20 from the first pass and 30
  // from the second, whose burst at 0.5 s is not due yet: 80. The capped case would have 50 but
  // has room for 40. At rate 16, 0.5 s gives 8, and so does 0.25 s at double speed.
  const Case cases[] = {
      {"first burst", 0, {{0, 30}, {0.5f, 20}}, false, 1, 1000, 0.25, 30},
      {"both bursts", 0, {{0, 30}, {0.5f, 20}}, false, 1, 1000, 0.75, 50},
      {"burst at the end of a pass", 0, {{1, 5}}, false, 1, 1000, 1.5, 5},
      {"bursts repeat each pass", 0, {{0, 30}, {0.5f, 20}}, true, 1, 1000, 1.25, 80},
      {"capacity caps", 0, {{0, 30}, {0.5f, 20}}, false, 1, 40, 0.75, 40},
      {"rate", 16, {}, false, 1, 1000, 0.5, 8},
      {"simulation speed", 16, {}, false, 2, 1000, 0.25, 8},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeEffect([&](ParticleSystem& p) {
      p.EditSettings().duration = 1;
      p.EditSettings().looping = c.looping;
      // Longer than the longest case (1.5 s), so no particle dies and the live count equals the
      // number emitted.
      p.EditSettings().startLifetime = 10;
      p.EditSettings().emission.rateOverTime = c.rate;
      p.EditSettings().emission.bursts = c.bursts;
      p.EditSettings().simulationSpeed = c.speed;
      p.EditSettings().maxParticles = c.maxParticles;
    });
    Seconds(c.seconds);
    EXPECT_EQ(ps->particleCount(), c.count) << c.name;
    world->Destroy(&ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingAndOneShotEnds) {
  auto configure = [](bool looping) {
    return [looping](ParticleSystem& p) {
      p.EditSettings().duration = 0.5f;
      p.EditSettings().looping = looping;
      p.EditSettings().startLifetime = 0.25f;
      p.EditSettings().emission.rateOverTime = 32;
    };
  };
  ParticleSystem* loop = MakeEffect(configure(true));
  ParticleSystem* once = MakeEffect(configure(false));
  // The one-shot emits for 0.5 s and its last particle is gone by about 0.75 s, so 3 s is well
  // past its end, while the loop is in a steady state.
  Seconds(3);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->isEmitting());
  // 32 per second living 0.25 s gives 8; the tolerance of one allows for a birth and a death
  // falling on the same frame edge.
  EXPECT_NEAR(static_cast<double>(loop->particleCount()), 8.0, 1.0);  // rate × lifetime
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->particleCount(), 0u);
}

// An ended effect's buffer goes to the next effect that plays (no allocation for a death
// burst in play), and the effect that gave it up still plays in full when started again.
TEST_F(ParticleSystemTest, AnEndedEffectsBufferServesTheNextEffect) {
  auto burst = [](ParticleSystem& p) {
    p.EditSettings().duration = 0.25f;
    p.EditSettings().looping = false;
    p.EditSettings().startLifetime = 0.25f;
    p.EditSettings().maxParticles = 20;
    p.EditSettings().emission.bursts = {{0, 12}};
  };
  ParticleSystem* first = MakeEffect(burst);
  Seconds(kDt);
  ASSERT_EQ(first->particleCount(), 12u);
  // Kept only to compare addresses later; it is not read through, because the buffer changes hands
  // once the effect ends.
  const Particle* buffer = first->particles().data();
  Seconds(1);
  ASSERT_FALSE(first->isPlaying());
  ParticleSystem* second = MakeEffect(burst);
  Seconds(kDt);
  EXPECT_EQ(second->particleCount(), 12u);
  EXPECT_EQ(second->particles().data(), buffer);
  // The second effect is still alive and holds the old buffer, so the first must get a different
  // one, and neither may disturb the other's 12 particles.
  first->Play();
  Seconds(kDt);
  EXPECT_EQ(first->particleCount(), 12u);
  EXPECT_EQ(second->particleCount(), 12u);
  EXPECT_NE(first->particles().data(), second->particles().data());
}

// A load makes a buffer for every effect the level lists or holds switched off, so a horde's
// death bursts all playing at once take buffers made at load, and an ended one's buffer is
// free again for the next effect of its capacity.
TEST_F(ParticleSystemTest, EveryEffectOfALoadedLevelCanPlayAtOnce) {
  auto& sim = *world->systemAs<ParticleSimulation>(SystemSlot::Particles);
  auto burst = [](int capacity) {
    return [capacity](ParticleSystem& p) {
      // Nothing may play by itself, so that no buffer is in use when the load is counted.
      p.EditSettings().playOnAwake = false;
      p.EditSettings().looping = false;
      p.EditSettings().duration = 0.25f;
      p.EditSettings().startLifetime = 0.25f;
      p.EditSettings().maxParticles = capacity;
      p.EditSettings().emission.bursts = {{0, capacity}};
    };
  };
  std::vector<ParticleSystem*> small;
  for (int i = 0; i < 20; ++i) small.push_back(MakeEffect(burst(9)));
  ParticleSystem* big = MakeEffect(burst(28));
  ParticleSystem* dormant = MakeEffect(burst(9));
  dormant->gameObject().SetActive(false);
  // The effects were added from code after the world was made, so the load step is called by hand,
  // once all of them exist and the dormant one is switched off.
  sim.SceneLoaded(const_cast<Scene&>(world->activeScene()));
  const size_t made = sim.buffersMade(9);
  // Capacity 9 is needed by the 20 small effects and the dormant one, 21 in all. It is a lower
  // bound, so the checks below are relative to the number really made.
  ASSERT_GE(made, 21u);
  ASSERT_GE(sim.buffersMade(28), 1u);

  dormant->gameObject().SetActive(true);
  for (ParticleSystem* p : small) p->Play();
  dormant->Play();
  big->Play();
  Seconds(kDt);
  for (ParticleSystem* p : small) EXPECT_EQ(p->particleCount(), 9u);
  EXPECT_EQ(dormant->particleCount(), 9u);
  EXPECT_EQ(big->particleCount(), 28u);
  EXPECT_EQ(sim.buffersMade(9), made) << "every buffer was made at load";
  // All 21 effects of capacity 9 hold a buffer now; after another 0.5 s, past their 0.25 s
  // duration and lifetime, every one must be back.
  EXPECT_EQ(sim.freeBuffers(9), made - 21);
  Seconds(0.5);
  EXPECT_EQ(sim.freeBuffers(9), made);
}

TEST_F(ParticleSystemTest, StopActionRunsWhenTheEffectEnds) {
  struct Case {
    const char* name;
    bool looping;
    bool stopAt;  // Stop() after 0.25 s
    ParticleStopAction action;
    double stillRunningAt;
    double endedBy;
  };
  // Lifetime 0.3 s, one burst at 0, duration 0.5 s: a one-shot ends at its duration (the
  // particles died earlier); a stopped loop ends when its last particle dies (0.3 s).
  const Case cases[] = {
      {"one-shot disables", false, false, ParticleStopAction::Disable, 0.4, 0.55},
      {"stopped loop disables", true, true, ParticleStopAction::Disable, 0.27, 0.35},
      {"one-shot destroys", false, false, ParticleStopAction::Destroy, 0.4, 0.55},
      {"one-shot calls back", false, false, ParticleStopAction::Callback, 0.4, 0.55},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeEffect([&](ParticleSystem& p) {
      p.EditSettings().duration = 0.5f;
      p.EditSettings().looping = c.looping;
      p.EditSettings().startLifetime = 0.3f;
      p.EditSettings().emission.bursts = {{0, 10}};
      p.EditSettings().stopAction = c.action;
    });
    auto* probe = ps->gameObject().AddComponent<StoppedProbe>();
    // A Ref tests false once its object is destroyed, which the Destroy case relies on; a plain
    // pointer would dangle there. For the same reason the probe is read after the end only in the
    // Callback case.
    Ref<GameObject> go = ps->gameObject();
    Seconds(0.25);
    if (c.stopAt) ps->Stop();
    Seconds(c.stillRunningAt - 0.25);
    EXPECT_TRUE(go->activeSelf()) << c.name;
    EXPECT_EQ(probe->stops, 0) << c.name;
    // The three waits are rounded separately. A one-shot gets 16 + 10 + 10 = 36 frames (0.5625 s,
    // past 0.5), the stopped loop 16 + 1 + 5 = 22 (about 0.344 s, past 0.3).
    Seconds(c.endedBy - c.stillRunningAt);
    switch (c.action) {
      case ParticleStopAction::Disable: EXPECT_FALSE(go->activeSelf()) << c.name; break;
      case ParticleStopAction::Destroy: EXPECT_FALSE(go) << c.name; break;
      case ParticleStopAction::Callback:
        EXPECT_EQ(probe->stops, 1) << c.name;
        EXPECT_TRUE(go->activeSelf()) << c.name;
        break;
      case ParticleStopAction::None: break;
    }
    if (go) world->Destroy(go.Get());
    world->RunFrame(kDt);
  }
}

// No frame runs in this test: playing and stopping must reach the child within the call itself.
// Passing false to Play leaves the children out.
TEST_F(ParticleSystemTest, ChildrenPlayAndStopWithTheParent) {
  ParticleSystem* parent = MakeEffect([](ParticleSystem& p) { p.EditSettings().playOnAwake = false; });
  ParticleSystem* child = MakeEffect([](ParticleSystem& p) { p.EditSettings().playOnAwake = false; }, &parent->transform());
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Reactivating a pooled effect whose playOnAwake is on plays it again.
  child->EditSettings().playOnAwake = true;
  child->gameObject().SetActive(false);
  child->gameObject().SetActive(true);
  EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
  auto run = [] {
    World w(World::Config{.buildFile = "", .seed = 42});
    GameObject* go = w.CreateGameObject("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->EditSettings().startColor = {Color::red(), Color::blue(), true};
    ps->EditSettings().shape.type = ParticleShapeType::Sphere;
    ps->EditSettings().gravityModifier = 1;
    ps->EditSettings().simulationSpace = ParticleSimulationSpace::World;
    go->transform().SetPosition({3, 0, 0});
    for (int i = 0; i < 30; ++i) w.RunFrame(kDt);
    std::vector<float> out;
    // Blue is 0 in one end colour and 1 in the other, so it shows the random colour drawn, as the
    // position shows the random point on the shape.
    for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.color.b});
    return out;
  };
  const std::vector<float> a = run();
  EXPECT_FALSE(a.empty());
  // Compared without a tolerance, since equal seeds must give the very same floats. The check
  // before it keeps two empty runs from passing as equal.
  EXPECT_EQ(a, run());
}

// Effects loaded alike share one record of settings; a change to one, from code or from data,
// touches that one alone, and a read through the reflection table changes no sharing.
TEST_F(ParticleSystemTest, EqualSettingsAreSharedUntilOneChanges) {
  auto configure = [](float size) {
    return [size](ParticleSystem& p) {
      p.EditSettings().startSize = size;
      p.EditSettings().emission.bursts = {{0, 3}};
    };
  };
  ParticleSystem* a = MakeEffect(configure(2));
  ParticleSystem* b = MakeEffect(configure(2));
  ParticleSystem* c = MakeEffect(configure(2));
  ParticleSystem* other = MakeEffect(configure(3));
  const ParticleSettingsTable& table = ParticleSettingsTable::For(*world);
  // Four effects but two distinct settings: three of size 2 share a record and the one of size 3
  // has its own. Sharing is then checked by address.
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(&a->settings(), &b->settings());
  EXPECT_EQ(&a->settings(), &c->settings());
  EXPECT_NE(&a->settings(), &other->settings());

  // The field set below is a plain number, so there is no object reference to resolve and the
  // required override can be empty.
  struct NoRefs : ValueContext {
    void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
  } ctx;
  const FieldInfo* startSize = a->type().FindField("startSize");
  ASSERT_NE(startSize, nullptr);
  EXPECT_EQ(startSize->Get(static_cast<Object*>(a)), 2.0);
  EXPECT_EQ(&a->settings(), &b->settings());

  a->EditSettings().startSize = 5;
  startSize->Set(static_cast<Object*>(b), Json(7.0), ctx);
  EXPECT_FLOAT_EQ(a->settings().startSize, 5);
  EXPECT_FLOAT_EQ(b->settings().startSize, 7);
  EXPECT_FLOAT_EQ(c->settings().startSize, 2);
  EXPECT_EQ(c->settings().emission.bursts, a->settings().emission.bursts);
  // The effects now have four different sizes (5, 7, 2 and 3), yet the edits leave the table's
  // count as it was.
  EXPECT_EQ(table.size(), 2u);

  a->Play(false);
  Seconds(kDt);
  ASSERT_EQ(a->particleCount(), 3u);
  EXPECT_FLOAT_EQ(a->particles()[0].size, 5);
}

// Idle effects are left out of the walk, and the ones walked still draw their random numbers in
// enable order, whatever order they woke in: the same effects give the same particles.
TEST_F(ParticleSystemTest, OnlyBusyEffectsAreSteppedAndInEnableOrder) {
  auto run = [](bool wakeLaterFirst, size_t* idleAwake) {
    World w(World::Config{.buildFile = "", .seed = 7});
    auto& sim = *w.systemAs<ParticleSimulation>(SystemSlot::Particles);
    auto make = [&](const char* name) {
      GameObject* go = w.CreateGameObject(name);
      go->SetActive(false);
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->EditSettings().playOnAwake = false;
      ps->EditSettings().looping = false;
      ps->EditSettings().duration = 0.25f;
      ps->EditSettings().startLifetime = 0.125f;
      ps->EditSettings().emission.rateOverTime = 0;
      ps->EditSettings().emission.bursts = {{0, 4}};
      ps->EditSettings().shape.type = ParticleShapeType::Sphere;
      go->SetActive(true);
      return ps;
    };
    ParticleSystem* first = make("First");
    ParticleSystem* second = make("Second");
    // Never played, so it must stay out of the awake count throughout.
    make("Idle");
    w.RunFrame(kDt);
    *idleAwake = sim.awakeCount();
    if (wakeLaterFirst) {
      second->Play();
      first->Play();
    } else {
      first->Play();
      second->Play();
    }
    EXPECT_EQ(sim.awakeCount(), 2u);
    w.RunFrame(kDt);
    std::vector<float> out;
    // Gathered in creation order whatever the wake order, so if the later effect drew its random
    // numbers first, the two results would differ.
    for (const ParticleSystem* ps : {first, second})
      for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z});
    // 40 frames are 0.625 s, more than the 0.25 s duration plus the 0.125 s lifetime.
    for (int i = 0; i < 40; ++i) w.RunFrame(kDt);
    EXPECT_EQ(sim.awakeCount(), 0u) << "ended effects leave the walk";
    first->Emit(2);
    EXPECT_EQ(sim.awakeCount(), 1u) << "particles emitted by hand are stepped";
    return out;
  };
  // Starts at a value the check would reject, so a pass proves that the run wrote it.
  size_t idle = 99;
  const std::vector<float> inOrder = run(false, &idle);
  EXPECT_EQ(idle, 0u);
  // 2 effects × 4 particles × 3 coordinates.
  ASSERT_EQ(inOrder.size(), 24u);
  EXPECT_EQ(run(true, &idle), inOrder);
}

}  // namespace
}  // namespace evac
