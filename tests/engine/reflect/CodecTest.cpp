/*
 * Drives reflected fields with JSON and checks what is stored, what is read back and which message
 * a refusal carries. CoreFields describes its members in Reflect; the fixture puts one on an
 * object named Holder, and Set and Get find a field by name and go through its reflection entry.
 * Object references pass through a ValueContext: LiveRefs binds them during the call, while the
 * scene loader can bind them after a later object in the file exists.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/internal/WorldInternals.h"
#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

enum class CoreMood { Calm, Angry };

}  // namespace
}  // namespace evac::coretest

// A specialization must sit in a namespace that encloses its template, which is why coretest is
// closed and reopened around it. It also has to come before Reflect uses CoreMood.
template <>
struct evac::EnumNames<evac::coretest::CoreMood> {
  // Listed in enumerator order, Calm 0 and Angry 1, so a reordered enum needs the same change
  // here.
  static constexpr const char* names[] = {"Calm", "Angry"};
};

namespace evac::coretest {
namespace {

// Field kinds the core promises to read: flags lists, small ints, property references.
class CoreFields : public Behaviour {
 public:
  std::vector<bool> flags;        // one per door
  int8_t small = 0;               // [Limit: -128..127]
  Vector3 size{1, 1, 1};          // [Units: m] [Limit: > 0]
  CoreMood mood = CoreMood::Calm;
  Color tint;
  std::vector<Ref<GameObject>> targets;
  Ref<GameObject> viaSetter() const { return viaSetter_; }
  void SetViaSetter(Ref<GameObject> go) {
    viaSetter_ = go;
    ++setterCalls;
  }
  // Shows whether the setter ran once with the final object or also earlier, before the reference
  // was resolved.
  int setterCalls = 0;

  static void Reflect(TypeBuilder<CoreFields>& t) {
    t.Field("flags", &CoreFields::flags);
    t.Field("small", &CoreFields::small);
    t.Field("size", &CoreFields::size).Positive();
    t.Field("mood", &CoreFields::mood);
    t.Field("tint", &CoreFields::tint);
    t.Field("targets", &CoreFields::targets);
    t.Property<Ref<GameObject>>("viaSetter", &CoreFields::viaSetter, &CoreFields::SetViaSetter);
  }

 private:
  Ref<GameObject> viaSetter_;
};

// Resolves references at once against the live world, as tools do.
struct LiveRefs final : ValueContext {
  // Needs an object with a string under "ref". The bind callback runs before this returns, so
  // nothing outlives the context.
  void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) override {
    GameObject* go = GameObject::Find(ref["ref"].get<std::string>());
    if (!go) throw ValueError("no such object");
    bind(go);
  }
};

class Codecs : public CoreFixture {
 protected:
  Codecs() {
    // The registry is shared by the whole process, but gtest builds a fresh fixture for each test,
    // so a later one finds the type already there.
    if (!TypeRegistry::Instance().Find("CoreFields")) RegisterComponent<CoreFields, Behaviour>("CoreFields");
    fields = world.CreateGameObject("Holder")->AddComponent<CoreFields>();
  }
  // Empty when the value was accepted, else the error message.
  std::string Set(const char* field, const char* json) {
    try {
      LiveRefs ctx;
      // Json::parse runs inside the try, yet a syntax error in a test's own JSON is no ValueError
      // and escapes as a test failure.
      TypeOf<CoreFields>().FindField(field)->Set(static_cast<Object*>(fields), Json::parse(json), ctx);
      return "";
    } catch (const ValueError& e) {
      return e.what();
    }
  }
  Json Get(const char* field) { return TypeOf<CoreFields>().FindField(field)->Get(static_cast<Object*>(fields)); }
  CoreFields* fields;
};

TEST_F(Codecs, ValuesAreReadStrictly) {
  struct Case {
    const char* field;
    const char* json;
    const char* error;  // "" = accepted
  };
  // The rows run in order on one component, and the checks after the loop depend on what the
  // accepted rows leave behind. A refused row must therefore leave the earlier value as it was.
  const Case cases[] = {
      {"flags", "[true, false, 1]", ""},
      {"flags", "[true, \"yes\"]", "[1]: expected true or false"},
      {"small", "-128", ""},
      {"small", "300", "expected a whole number in the type's range"},
      {"small", "2.0", ""},
      {"small", "2.5", "expected a whole number"},
      {"size", "[1, 2, 3]", ""},
      {"size", "{\"y\": 4}", ""},
      {"size", "[1, 0, 3]", "must be greater than 0"},
      {"size", "{\"x\": -1}", "must be greater than 0"},
      {"size", "[1, 2]", "expected [x, y, z]"},
      {"mood", "\"Angry\"", ""},
      {"mood", "\"Sad\"", "expected one of Calm, Angry"},
      {"tint", "\"#ff000080\"", ""},
      {"tint", "\"red\"", "expected a colour"},
      {"targets", "[{\"ref\": \"Holder\"}, null]", ""},
      {"targets", "[{\"path\": \"Holder\"}]", "[0]: expected {\"ref\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    const std::string error = Set(c.field, c.json);
    // Errors are matched by substring, so a row needs to give just the telling part, including the
    // element index such as "[1]".
    if (*c.error == '\0') EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_EQ(fields->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Get("flags"), Json::parse("[true, false, true]"));
  EXPECT_EQ(fields->small, 2);
  // [1, 2, 3] followed by {"y": 4} changes y alone, and the two refused rows after it change
  // nothing.
  EXPECT_EQ(fields->size, (Vector3{1, 4, 3}));
  EXPECT_EQ(Get("mood"), "Angry");
  // The last hex pair of #ff000080 is alpha: 0x80 is 128 of 255.
  EXPECT_FLOAT_EQ(fields->tint.a, 128.0f / 255.0f);
  ASSERT_EQ(fields->targets.size(), 2u);
  EXPECT_EQ(fields->targets[0].Get(), &fields->gameObject());
  EXPECT_FALSE(fields->targets[1]);
  // std::vector<bool> packs its values into bits and hands out proxies, so there is no bool whose
  // address a generic element accessor could take.
  EXPECT_EQ(ValueTypeOf<std::vector<bool>>().element, nullptr) << "no addressable bool elements";
}

TEST_F(Codecs, PropertySetterGetsReferencesResolvedLaterByTheLoader) {
  // The referenced object comes after the referencing one in the file.
  const std::vector<GameObject*> roots = SceneLoader::StageScene(world, "tests/assets/core/property_ref.json");
  ASSERT_EQ(roots.size(), 2u);
  auto* staged = roots[0]->GetComponent<CoreFields>();
  // One call means the loader waited for the object instead of first passing null.
  EXPECT_EQ(staged->setterCalls, 1);
  EXPECT_EQ(staged->viaSetter().Get(), roots[1]);
  // The staged roots are detached from the world, so the test destroys them itself.
  for (GameObject* root : roots) WorldInternals::DestroyDetached(world, root);

  EXPECT_EQ(Set("viaSetter", "{\"ref\": \"Holder\"}"), "");  // resolved at once: the setter runs at once
  EXPECT_EQ(fields->viaSetter().Get(), &fields->gameObject());
  // Reading gives the bare object name, not the {"ref": ...} form used for writing.
  EXPECT_EQ(Get("viaSetter"), "Holder");
}

}  // namespace
}  // namespace evac::coretest
