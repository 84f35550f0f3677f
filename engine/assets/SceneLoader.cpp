/*
 * Turns parsed scene and template trees into detached GameObject hierarchies. A Stager walks the
 * descriptions recursively, while a StagingContext for each scene or template instance queues the
 * references met on the way. They are bound only once that context's objects all exist, so an
 * object may name one described later. A template instance is built and bound in its own context
 * before the placing file applies its changes. Value errors become LoadError naming file, object
 * and field, and detached roots are destroyed on the way out.
 */
#include "engine/assets/SceneLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TemplateCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {
namespace {

// Counts templates inside templates, not objects: BuildObject hands `depth` unchanged to children
// and depth + 1 to a template. A template placed in a scene starts at 1, so there the 33rd nested
// one is refused.
constexpr int kMaxTemplateDepth = 32;
// Objects inside objects, across templates: everything that walks a hierarchy may recurse, so
// its depth is bounded here once (each file is already bounded by the JSON depth limit).
constexpr int kMaxObjectDepth = 256;

// Where a value sits, for messages: "file: Object/Path: Component.field".
struct Where {
  std::string file;
  std::string objectPath;
  std::string field;
  std::string Text(const std::string& problem) const {
    std::string s = file;
    if (!objectPath.empty()) s += ": " + objectPath;
    if (!field.empty()) s += ": " + field;
    return s + ": " + problem;
  }
};

// One file being staged (a scene, or one template instance): its references are resolved
// against its own objects once they all exist.
class StagingContext final : public ValueContext {
 public:
  StagingContext(World& world, std::string file, bool isScene) : world_(world), file_(std::move(file)), isScene_(isScene) {}

  // Called while a field is being set, when the target may not exist yet. The path is copied
  // because a scene's description can be freed before ResolveAll runs, and where_ is copied
  // because it moves on with the next field.
  void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) override {
    pending_.push_back(Pending{ref["ref"].get<std::string>(), std::move(bind), where_});
  }

  // Finds objects by path: from this file's roots (a scene), or from the instance root (a
  // template, where "" is the root itself).
  GameObject* Lookup(const std::string& path) const {
    if (!isScene_) {
      if (roots_.empty()) return nullptr;
      if (path.empty() || path == ".") return roots_[0];
      Transform* t = roots_[0]->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    // The first segment picks the root and the rest is searched below it: "Base/Gate/Lock" looks
    // for "Gate/Lock" under a root named "Base". Roots may share a name, so a miss under one goes
    // on to the next.
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (GameObject* root : roots_) {
      if (root->name != rootName) continue;
      if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
    }
    // Objects that live already (the persistent ones) may be named by a scene too.
    return GameObject::Find(path);
  }

  // Needs roots_ filled first, since Lookup searches them. Bindings run in the order queued, and a
  // ValueError from one is reported at the field where the reference was written.
  void ResolveAll() {
    for (Pending& p : pending_) {
      GameObject* target = Lookup(p.path);
      if (!target) throw LoadError(p.where.Text("reference to \"" + p.path + "\": no such object"));
      try {
        p.bind(target);
      } catch (const ValueError& e) {
        throw LoadError(p.where.Text(e.what()));
      }
    }
    pending_.clear();
  }

  World& world_;
  std::string file_;
  bool isScene_;
  std::vector<GameObject*> roots_;
  Where where_;

 private:
  struct Pending {
    std::string path;
    std::function<void(GameObject*)> bind;
    Where where;
  };
  std::vector<Pending> pending_;
};

class Stager {
 public:
  explicit Stager(World& world) : world_(world), project_(world.assets().project()) {}

  GameObject* BuildTemplate(const TemplateAsset& asset, int depth) {
    for (const std::string& open : building_)
      if (open == asset.path) {
        std::string chain;
        for (const std::string& p : building_) chain += p + " -> ";
        throw LoadError(asset.path + ": the template instantiates itself (" + chain + asset.path + ")");
      }
    if (depth > kMaxTemplateDepth)
      throw LoadError(asset.path + ": templates nest deeper than " + std::to_string(kMaxTemplateDepth));
    StagingContext ctx(world_, asset.path, false);
    // Listed only while the template's objects are built, which is when nested templates are
    // staged. On failure BuildObject has already destroyed the root, so the handler just restores
    // the list.
    building_.push_back(asset.path);
    GameObject* root = nullptr;
    try {
      root = BuildObject(*asset.json, nullptr, "", ctx, depth);
    } catch (...) {
      building_.pop_back();
      throw;
    }
    building_.pop_back();
    // Binding here, before the caller gets the root, confines a template's references to its own
    // instance: two copies each point at their own children. The root has no parent yet, so a
    // failure must destroy it here.
    ctx.roots_.push_back(root);
    try {
      ctx.ResolveAll();
    } catch (...) {
      WorldInternals::DestroyDetached(world_, root);
      throw;
    }
    return root;
  }

  // Builds one object description (and its children) under `parent`.
  GameObject* BuildObject(const Json& desc, GameObject* parent, const std::string& parentPath, StagingContext& ctx,
                          int depth) {
    if (!desc.is_object()) throw LoadError(ctx.file_ + ": " + parentPath + ": an object must be a JSON object");
    std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    Where where{ctx.file_, path, ""};
    auto fail = [&](const std::string& field, const std::string& what) {
      where.field = field;
      throw LoadError(where.Text(what));
    };

    // The destructor lowers the count on return and on throw alike. A placed template takes two
    // levels, one for the placing description and one for the template's own root: with the
    // description at 1, the template root is 2 and its children 3.
    struct Nesting {
      int& depth;
      ~Nesting() { --depth; }
    } nesting{++objectDepth_};
    if (objectDepth_ > kMaxObjectDepth)
      throw LoadError(where.Text("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"));
    GameObject* go = nullptr;
    if (auto t = desc.find("template"); t != desc.end()) {
      if (!t->is_string()) fail("template", "expected a template file path");
      TemplateRef ref;
      try {
        ref = world_.assets().LoadTemplate(t->get<std::string>());
      } catch (const LoadError& e) {
        fail("template", e.what());
      }
      go = BuildTemplate(*ref.asset, depth + 1);
      if (name.empty()) name = go->name;
    } else {
      go = WorldInternals::NewDetachedObject(world_, name);
    }
    // Attached before the remaining steps: if one of them throws, cleanup is left to the outermost
    // call, as the handler below destroys only an object without a parent.
    if (parent) go->transform().SetParent(&parent->transform(), false);

    try {
      go->name = name;
      for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // These keys are read above or after the loop. Components, children and overrides wait so
        // that they run in that order whatever the order of keys in the file.
        if (key == "name" || key == "template" || key == "components" || key == "children" || key == "overrides") continue;
        if (key == "tag") {
          if (!v.is_string()) fail(key, "expected a tag name");
          if (!project_.HasTag(v.get<std::string>())) fail(key, "unknown tag \"" + v.get<std::string>() + "\"");
          go->SetTag(v.get<std::string>());
        } else if (key == "layer") {
          // Stays -1 for a value that is neither string nor integer, and LayerIndex gives -1 for
          // an unknown name, so one range check refuses both along with numbers outside 0 to 31. A
          // number is accepted even if its layer has no name.
          int layer = -1;
          if (v.is_string()) layer = project_.LayerIndex(v.get<std::string>());
          else if (v.is_number_integer()) layer = v.get<int>();
          if (layer < 0 || layer > 31) fail(key, "unknown layer " + v.dump());
          go->layer = layer;
        } else if (key == "active") {
          if (!v.is_boolean()) fail(key, "expected true or false");
          go->SetActive(v.get<bool>());
        } else if (key == "transform") {
          ReadTransform(*go, v, where);
        } else {
          fail(key, "unknown key");
        }
      }
      if (auto comps = desc.find("components"); comps != desc.end()) {
        if (!comps->is_array()) fail("components", "expected a list of components");
        go->ReserveComponents(comps->size());
        for (const Json& c : *comps) AddComponent(*go, c, ctx, where);
      }
      if (auto children = desc.find("children"); children != desc.end()) {
        if (!children->is_array()) fail("children", "expected a list of objects");
        for (const Json& child : *children) {
          BuildObject(child, go, path, ctx, depth);
          Consumed(child);
        }
      }
      // Last, so an override can reach components and children added by this description as well
      // as the template's. References in override values are queued in the placing file's context
      // and resolve against its objects, not the template's.
      if (auto overrides = desc.find("overrides"); overrides != desc.end()) {
        if (!overrides->is_object()) fail("overrides", "expected {\"[child/path:]Component.field\": value}");
        for (auto it = overrides->begin(); it != overrides->end(); ++it) ApplyOverride(*go, it.key(), it.value(), ctx, where);
      }
    } catch (...) {
      if (!parent) WorldInternals::DestroyDetached(world_, go);
      throw;
    }
    return go;
  }

  // Staging from a tree of its own (a scene's), each object's description is freed once the
  // object is built, so a level's parsed file and its objects never fill memory together.
  // Templates' trees are shared and stay whole.
  void ConsumeTree() { consume_ = true; }
  void Consumed(const Json& desc) {
    // Assigning null drops the description's contents but keeps its slot in the array, so the
    // loops over it in StageScene and BuildObject stay valid. building_ is non-empty while the
    // descriptions come from a template's tree.
    if (consume_ && building_.empty()) const_cast<Json&>(desc) = nullptr;
  }

 private:
  // Keys left out keep the present value, so placing a template with just a position leaves its
  // rotation and scale alone. `where` is a copy, so the field set here does not leak into the
  // caller's later messages.
  void ReadTransform(GameObject& go, const Json& v, Where where) {
    if (!v.is_object()) {
      where.field = "transform";
      throw LoadError(where.Text("expected {\"position\", \"rotation\", \"scale\"}"));
    }
    NullContext none;
    for (auto it = v.begin(); it != v.end(); ++it) {
      where.field = "transform." + it.key();
      try {
        Vector3 value;
        Codec<Vector3>::Read(value, it.value(), none);
        if (it.key() == "position") go.transform().SetLocalPosition(value);
        else if (it.key() == "rotation") go.transform().SetLocalEulerAngles(value);
        else if (it.key() == "scale") go.transform().SetLocalScale(value);
        else throw ValueError("unknown key (position, rotation or scale)");
      } catch (const ValueError& e) {
        throw LoadError(where.Text(e.what()));
      }
    }
  }

  void AddComponent(GameObject& go, const Json& c, StagingContext& ctx, Where where) {
    // The component's type is its "type" key, or its "component" key when the component has a
    // field of its own called "type" (a gun's fire pattern).
    const char* typeKey = c.is_object() && c.contains("component") ? "component" : "type";
    if (!c.is_object() || !c.contains(typeKey) || !c[typeKey].is_string()) {
      where.field = "components";
      throw LoadError(where.Text("each component is {\"type\": \"Name\", fields...} (or {\"component\": \"Name\", ...})"));
    }
    const std::string typeName = c[typeKey].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    where.field = typeName;
    if (!type || !type->create) throw LoadError(where.Text("unknown component type"));
    // The object already has its Transform, so listing one among the components sets fields on
    // that one instead of adding another.
    Component* component = type == &TypeOf<Transform>() ? &go.transform() : go.AddComponent(*type);
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == typeKey) continue;
      SetField(*component, *type, it.key(), it.value(), ctx, where);
    }
  }

  void SetField(Object& owner, const TypeInfo& type, const std::string& fieldName, const Json& value,
                StagingContext& ctx, Where where) {
    where.field = type.name + "." + fieldName;
    const FieldInfo* field = type.FindField(fieldName);
    if (!field) throw LoadError(where.Text("unknown field"));
    if (!field->authored) throw LoadError(where.Text("is runtime state, not an authored field"));
    // Set may call ResolveRef, which keeps a copy of this for errors found later, when the
    // reference is bound.
    ctx.where_ = where;
    try {
      field->Set(static_cast<Object*>(&owner), value, ctx);
    } catch (const ValueError& e) {
      throw LoadError(where.Text(e.what()));
    }
  }

  void ApplyOverride(GameObject& go, const std::string& key, const Json& value, StagingContext& ctx, Where where) {
    where.field = key;
    // Splits at the first colon, then at the first dot after it: "Arm/Hand:Gun.rate" gives child
    // "Arm/Hand", type "Gun" and field "rate". Without a colon the field is on `go` itself.
    size_t colon = key.find(':');
    std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
    std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
    size_t dot = rest.find('.');
    if (dot == std::string::npos) throw LoadError(where.Text("expected \"[child/path:]Component.field\""));
    std::string typeName = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
    GameObject* target = &go;
    if (!childPath.empty()) {
      Transform* t = go.transform().Find(childPath);
      if (!t) throw LoadError(where.Text("no child \"" + childPath + "\""));
      target = &t->gameObject();
      where.objectPath += "/" + childPath;  // messages name the object the field is on
    }
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) throw LoadError(where.Text("unknown component type " + typeName));
    Object* owner = target->GetComponent(*type);
    if (type->name == "GameObject") owner = target;
    if (!owner) throw LoadError(where.Text("object has no " + typeName));
    SetField(*owner, *type, fieldName, value, ctx, where);
  }

  struct NullContext final : ValueContext {
    void ResolveRef(const Json&, std::function<void(GameObject*)>) override {
      throw ValueError("references are not allowed here");
    }
  };

  World& world_;
  const ProjectSettings& project_;
  std::vector<std::string> building_;  // templates being built, outermost first
  int objectDepth_ = 0;                // objects being built, one inside the other
  bool consume_ = false;
};

}  // namespace

// Accepts a bare list of objects, or an object holding "objects" and an optional "name", which is
// allowed but not read. This call owns the tree, which is what lets the Stager free descriptions
// as it goes.
std::vector<GameObject*> SceneLoader::StageScene(World& world, std::string_view scenePath) {
  const std::unique_ptr<Json> tree = world.assets().TakeJson(scenePath);
  const Json& json = *tree;
  const std::string file(scenePath);
  const Json* objects = &json;
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it)
      if (it.key() != "objects" && it.key() != "name") throw LoadError(file + ": " + it.key() + ": unknown key");
    if (!json.contains("objects")) throw LoadError(file + ": objects: missing");
    objects = &json["objects"];
  }
  if (!objects->is_array()) throw LoadError(file + ": objects: expected a list of objects");
  StagingContext ctx(world, file, true);
  Stager stager(world);
  stager.ConsumeTree();
  try {
    for (const Json& desc : *objects) {
      ctx.roots_.push_back(stager.BuildObject(desc, nullptr, "", ctx, 0));
      stager.Consumed(desc);
    }
    ctx.ResolveAll();
  } catch (...) {
    // Holds finished roots only: one that failed midway was destroyed by BuildObject and never
    // recorded, so none is destroyed twice.
    for (GameObject* root : ctx.roots_) WorldInternals::DestroyDetached(world, root);
    throw;
  }
  return ctx.roots_;
}

// ConsumeTree is not called, since the tree belongs to the asset cache and later instances read it
// again. `source` must refer to a template, as its asset is dereferenced.
GameObject* SceneLoader::StageTemplate(World& world, const TemplateRef& source) {
  Stager stager(world);
  return stager.BuildTemplate(*source.asset, 0);
}

// Null clears the reference. A LoadError from the template is turned into a ValueError so that
// SetField can catch it and put the file, object and field being read in front. Needs a current
// World, whose assets do the loading.
void Codec<TemplateRef>::Read(TemplateRef& v, const Json& in, ValueContext&) {
  if (in.is_null()) {
    v = {};
    return;
  }
  if (!in.is_object() || !in.contains("template") || !in["template"].is_string())
    codec::Expected("{\"template\": \"templates/x.json\"} or null", in);
  try {
    v = World::Current().assets().LoadTemplate(in["template"].get<std::string>());
  } catch (const LoadError& e) {
    throw ValueError(e.what());
  }
}

Json Codec<TemplateRef>::Write(const TemplateRef& v) { return v ? Json(v.path()) : Json(nullptr); }

}  // namespace evac
