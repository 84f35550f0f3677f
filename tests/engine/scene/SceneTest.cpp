/*
 * Checks scene loading, lookup and templates against small scene files on disk. LoadScene records
 * a request; the next RunFrame carries it out, removing the old scene's objects and leaving alone
 * those that DontDestroyOnLoad moved to the persistent scene. Tests therefore run a frame before
 * they use a scene's objects, and those that load scene 1 first make Keep persistent, since that
 * scene refers to it. Lookups by path, tag and type, and copies made from templates, are then
 * checked on the loaded objects.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/reflect/TypeBuilder.h"
#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

class Scenes : public ::testing::Test {
 protected:
  Scenes() {
    // The members are already built when this body runs, but no scene has been loaded yet, so the
    // types are registered in time, and anything logged while building is dropped.
    RegisterCoreTestTypes();
    Log().clear();
  }
  // Throws MissingReference when the path finds nothing, but returns null when the object has no
  // CoreProbe.
  CoreProbe* ProbeOn(const char* path) { return Deref(GameObject::Find(path)).GetComponent<CoreProbe>(); }
  BugRecorder bugs;
  World world{World::Config{.buildFile = "tests/assets/core/scenes_build.json"}};
};

TEST_F(Scenes, LoadSceneTakesEffectAtTheStartOfTheNextFrame) {
  EXPECT_EQ(world.sceneCount(), 2);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  world.LoadScene(0);
  EXPECT_EQ(GameObject::Find("One"), nullptr) << "nothing happens before the frame";
  // The three frames of this test add up to 0.015 s, under one fixed step, so no FixedUpdate line
  // enters the logs.
  world.RunFrame(0.005);
  EXPECT_EQ(world.activeScene().buildIndex, 0);
  EXPECT_EQ(world.activeScene().name, "scene_one");
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);

  GameObject* keep = GameObject::Find("Keep");
  world.DontDestroyOnLoad(*keep);
  EXPECT_TRUE(keep->persistent());
  CoreProbe* one = ProbeOn("One");
  // Asks for the next scene from inside the old one's Update, and checks that the active scene is
  // unchanged straight after the call.
  one->onUpdate = [&](CoreProbe& self) {
    SceneManager::LoadScene(1);
    EXPECT_EQ(world.activeScene().buildIndex, 0);
    EXPECT_TRUE(GameObject::Find("One") == &self.gameObject());
  };
  Log().clear();
  world.RunFrame(0.005);
  EXPECT_EQ(std::exchange(Log(), {}),
            (Lines{"One.Update", "Keep.Update", "One.LateUpdate", "Keep.LateUpdate"}))
      << "the rest of the frame runs in the old scene";
  EXPECT_TRUE(world.sceneLoadPending());

  world.RunFrame(0.005);
  Lines log = std::exchange(Log(), {});
  // The old scene's objects go before anything of the new scene wakes, so their lines head the
  // log.
  const Lines head(log.begin(), log.begin() + 2);
  EXPECT_EQ(head, (Lines{"One.OnDisable", "One.OnDestroy"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "Keep.OnDisable"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Keep.Update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "TwoB.Start"), 1);
  EXPECT_EQ(GameObject::Find("One"), nullptr);
  EXPECT_EQ(world.activeScene().buildIndex, 1);
  EXPECT_EQ(world.persistentScene().roots, (std::vector<GameObject*>{keep}));
  EXPECT_EQ(ProbeOn("TwoB")->other.Get(), keep) << "a scene may name a persistent object";
}

// An object is in its root's scene: one made in play joins the active scene, and a subtree moved
// under a persistent object goes with it through the next load.
TEST_F(Scenes, AnObjectIsInItsRootsScene) {
  world.LoadScene(0);
  world.RunFrame(0.005);
  GameObject* keep = GameObject::Find("Keep");
  world.DontDestroyOnLoad(*keep);
  GameObject* made = world.CreateGameObject("Made");
  GameObject* child = world.CreateGameObject("Child", &made->transform());
  EXPECT_EQ(keep->scene(), &world.persistentScene());
  EXPECT_EQ(made->scene(), &world.activeScene());
  EXPECT_EQ(child->scene(), &world.activeScene());
  EXPECT_FALSE(child->persistent());
  // Moving Made gives the subtree a new root, so Child changes scene as well without being
  // touched.
  made->transform().SetParent(&keep->transform(), false);
  EXPECT_EQ(child->scene(), &world.persistentScene());
  EXPECT_TRUE(child->persistent());
  world.LoadScene(1);
  world.RunFrame(0.005);
  // The same pointer under the new path shows that Child came through the load and was not made
  // again.
  EXPECT_EQ(GameObject::Find("Keep/Made/Child"), child);
  EXPECT_EQ(child->scene(), &world.persistentScene());
}

// A restart reloads the scene that is up: its objects go before the new copy is made, so the
// level never stands in memory twice. Once the scene's text has been replaced it is staged
// first again, and a broken replacement leaves the running scene as it was.
TEST_F(Scenes, ReloadingTheActiveSceneHoldsOneCopyAndABrokenReplacementKeepsTheOld) {
  world.LoadScene(0);
  world.RunFrame(0.005);
  const size_t handles = ObjectTable::LiveCount();
  size_t liveAtDestroy = 0;
  // Samples the handle count while the old scene is being torn down. Had the new copy been made
  // first, its handles would come on top and push the count over the baseline; the check for more
  // than zero shows that the handler ran.
  ProbeOn("One")->onDestroy = [&](CoreProbe&) { liveAtDestroy = ObjectTable::LiveCount(); };
  world.LoadScene(0);
  world.RunFrame(0.005);
  EXPECT_GT(liveAtDestroy, 0u);
  EXPECT_LE(liveAtDestroy, handles) << "the new copy was made while the old one stood";
  EXPECT_EQ(ObjectTable::LiveCount(), handles);
  ASSERT_NE(GameObject::Find("One"), nullptr);

  bool destroyed = false;
  ProbeOn("One")->onDestroy = [&](CoreProbe&) { destroyed = true; };
  // The unknown type makes the load fail, and RunFrame passes the LoadError to its caller before
  // One has been destroyed.
  world.assets().ReplaceText(world.activeScene().path,
                             R"({"objects": [{"name": "One", "components": [{"type": "NoSuchType"}]}]})");
  world.LoadScene(0);
  EXPECT_THROW(world.RunFrame(0.005), LoadError);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(ObjectTable::LiveCount(), handles);
  const int updates = ProbeOn("One")->updates;
  world.RunFrame(0.005);
  EXPECT_EQ(ProbeOn("One")->updates, updates + 1) << "the old scene runs on";
  // The handler writes to this test's locals; the World outlives them.
  ProbeOn("One")->onDestroy = nullptr;
}

// Looks up a tagged object in Awake, as components that find their partners by tag do.
class TagSeeker : public Behaviour {
 public:
  // Static, so the test can read the result without finding the instance the scene load made.
  static inline std::string seen;
  void Awake() override {
    GameObject* found = GameObject::FindWithTag("Finish");
    seen = found ? found->name : "nothing";
  }
  static void Reflect(TypeBuilder<TagSeeker>&) {}
};

TEST(SceneLoad, AwakeFindsObjectsLaterInTheSceneFile) {
  RegisterCoreTestTypes();
  RegisterComponent<TagSeeker, Behaviour>("TagSeeker");
  World world{World::Config{.buildFile = "tests/assets/core/awake_build.json"}};
  world.LoadScene(0);
  world.RunFrame(0.005);
  // Holds only if the tagged object can already be found when the seeker's Awake runs.
  EXPECT_EQ(TagSeeker::seen, "LateFinish");
}

TEST_F(Scenes, FindingByTagPrefersPersistentObjectsThenTheSceneInHierarchyOrder) {
  world.LoadScene(0);
  world.RunFrame(0.005);
  world.DontDestroyOnLoad(*GameObject::Find("Keep"));
  world.LoadScene(1);
  world.RunFrame(0.005);

  EXPECT_EQ(GameObject::FindWithTag("Player")->name, "Keep");
  std::vector<std::string> names;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Player")) names.push_back(go->name);
  EXPECT_EQ(names, (Lines{"Keep", "TwoChild", "TwoB"})) << "inactive objects are not found";
  EXPECT_EQ(GameObject::FindWithTag("Zombie")->name, "TwoA");
  EXPECT_EQ(GameObject::FindWithTag("Chopper"), nullptr);
  // With Keep inactive, both searches fall through to the scene and take its first match.
  GameObject::Find("Keep")->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player")->name, "TwoChild");
  EXPECT_EQ(world.FindObjectOfType<CoreProbe>()->name(), "TwoChild");
}

TEST_F(Scenes, TemplateInstancesTakeOverridesAndResolveTheirOwnReferences) {
  world.LoadScene(0);
  world.RunFrame(0.005);
  world.DontDestroyOnLoad(*GameObject::Find("Keep"));  // scene two refers to it
  world.LoadScene(1);
  world.RunFrame(0.005);
  GameObject* crate = GameObject::Find("Crate1");
  ASSERT_NE(crate, nullptr);
  GameObject* lid = GameObject::Find("Crate1/Lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(crate->GetComponent<CoreProbe>()->value, 5);
  EXPECT_EQ(lid->GetComponent<CoreProbe>()->value, 9);
  EXPECT_EQ(lid->layer, 3);
  EXPECT_EQ(crate->GetComponent<CoreProbe>()->other.Get(), lid);
  EXPECT_EQ(ProbeOn("Watcher")->other.Get(), lid);

  // Spawned copies: each refers to its own part, the pose is in place before Awake, and
  // every part of the copy belongs to the scene (so SetActive on a part works).
  TemplateRef crateTemplate = world.assets().LoadTemplate("tests/assets/core/templates/crate.json");
  Transform& holder = Deref(GameObject::Find("TwoB")).transform();
  // Moves the holder off the origin, so a pose taken as local to it would not come out at (12, 0,
  // 1).
  holder.SetLocalPosition({10, 0, 0});
  Vector3 seenInAwake;
  Vector3 forwardInAwake;
  // A hook shared by all probes is needed because the copy wakes inside Instantiate, before the
  // test holds a pointer to it. It captures locals by reference, so it is cleared again below.
  CoreProbe::AnyAwake() = [&](CoreProbe& p) {
    if (p.name() != "Crate") return;
    seenInAwake = p.transform().position();
    forwardInAwake = p.transform().forward();
  };
  GameObject* copies[2] = {};
  for (GameObject*& copy : copies) {
    Log().clear();
    copy = world.Instantiate(crateTemplate, Vector3{12, 0, 1}, Quaternion::Euler(0, 90, 0), &holder);
    EXPECT_EQ(Log(), (Lines{"Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable"}));
  }
  CoreProbe::AnyAwake() = nullptr;
  EXPECT_TRUE(Vector3::Approximately(seenInAwake, {12, 0, 1}, 1e-4f));
  // The 90 degree turn about y carries forward from +z to +x.
  EXPECT_TRUE(Vector3::Approximately(forwardInAwake, {1, 0, 0}, 1e-4f));
  EXPECT_EQ(copies[0]->transform().parent(), &holder);
  Transform* copyLid = copies[1]->transform().Find("Lid");
  // Each copy must point at its own lid; a reference to the other copy's lid would fail here.
  EXPECT_EQ(copies[0]->GetComponent<CoreProbe>()->other.Get(), &copies[0]->transform().Find("Lid")->gameObject());
  EXPECT_EQ(copies[1]->GetComponent<CoreProbe>()->other.Get(), &copyLid->gameObject());
  EXPECT_EQ(copyLid->gameObject().scene(), &world.activeScene());
  Log().clear();
  copyLid->gameObject().SetActive(false);
  EXPECT_EQ(Log(), (Lines{"Lid.OnDisable"}));
  EXPECT_FALSE(copyLid->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace evac::coretest
