/*
 * Turns a selector string into a read, a write or a method call on live objects. Resolve finds the
 * owning object, then follows fields, list elements and references as far as the registered types
 * allow, and leaves what remains as parts to walk inside the field's JSON value. Get and Set both
 * finish from the Target it returns, while Call splits its own string and shares the owner search.
 * A failed lookup throws SelectorError with the whole selector in its message; an empty reference
 * on the way reads as null but refuses a write.
 */
#include "engine/scenario/Selector.h"

#include <charconv>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/haptics/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

using Json = nlohmann::json;

// Built on first use, so AddSpecial can also run from another file's static initialisers.
std::map<std::string, std::function<Json(World&)>, std::less<>>& Specials() {
  static std::map<std::string, std::function<Json(World&)>, std::less<>> specials;
  return specials;
}

// Keeps empty parts: "a..b" gives "a", "" and "b", and an empty text gives one empty part, so
// parts[0] exists whatever the input.
std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(by, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Values set from a scenario resolve references against the live world at once.
struct LiveContext final : ValueContext {
  void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) override {
    std::string path = ref["ref"].get<std::string>();
    // The object must exist by now; Set and Call turn the ValueError of a miss into a
    // SelectorError that names the selector.
    GameObject* go = GameObject::Find(path);
    if (!go) throw ValueError("no object \"" + path + "\"");
    bind(go);
  }
};

GameObject* FindObject(World& world, const std::string& objectName) {
  if (objectName.rfind("tag=", 0) == 0) return GameObject::FindWithTag(objectName.substr(4));
  (void)world;
  GameObject* go = GameObject::Find(objectName);
  if (go) return go;
  // Inactive objects are reachable by path too (GameObject::Find walks inactive ones as well).
  return nullptr;
}

// The object that owns a selector's first field: a component, the GameObject or its Transform.
Object* FindOwner(World& world, const std::string& objectSpec, const TypeInfo& type, const std::string& selector) {
  const bool isGameObject = type.name == "GameObject";
  // An empty object part, as in ":UIManager.score", counts as none and goes on to the search
  // below.
  if (!objectSpec.empty()) {
    GameObject* go = FindObject(world, objectSpec);
    if (!go) throw SelectorError(selector + ": no object " + objectSpec);
    if (isGameObject) return go;
    if (Component* c = go->GetComponent(type)) return c;
    throw SelectorError(selector + ": object " + objectSpec + " has no " + type.name);
  }
  Object* found = nullptr;
  // Depth first, a parent before its children. Once found is set the remaining calls return at
  // once, since the ForEachRoot callback has no result that could end the walk.
  std::function<void(GameObject&)> walk = [&](GameObject& go) {
    if (found) return;
    if (isGameObject) {
      found = &go;
      return;
    }
    if (Component* c = go.GetComponent(type)) {
      found = c;
      return;
    }
    for (Transform* child : go.transform().children()) walk(child->gameObject());
  };
  world.ForEachRoot([&](GameObject& root) { walk(root); });
  if (!found) throw SelectorError(selector + ": no " + type.name + " in the loaded scenes");
  return found;
}

// Fields are looked up on the component's own type, not on the one the selector names; an object
// that is no Component is taken to be a GameObject.
const TypeInfo& TypeOfObject(Object* o) {
  if (auto* c = dynamic_cast<Component*>(o)) return c->type();
  return TypeOf<GameObject>();
}

// Both spellings share a position, so "z" and "b" give 2; any other part gives -1.
int ComponentIndex(const std::string& part) {
  static const char* names[] = {"x", "y", "z", "w"};
  static const char* colours[] = {"r", "g", "b", "a"};
  for (int i = 0; i < 4; ++i)
    if (part == names[i] || part == colours[i]) return i;
  return -1;
}

bool IsIndex(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// An index part as a number; one too large for any list reads as past every end.
size_t IndexOf(const std::string& part) {
  size_t index = 0;
  // Overflow shows up in ec, and the maximum returned for it fails the callers' index >= size
  // tests instead of wrapping round to a real element.
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
  if (ec != std::errc() || end != part.data() + part.size()) return std::numeric_limits<size_t>::max();
  return index;
}

// Walks the parts that remain after the owning field inside a JSON value.
Json* JsonChild(Json& value, const std::string& part, const std::string& selector) {
  if (value.is_array()) {
    if (part == "length") return nullptr;
    const int component = ComponentIndex(part);
    // For [4, 5, 6], "1" and "y" both pick 5, while "w" gives 3 and fails the bounds test. A part
    // that is neither number nor letter becomes the maximum and fails there too.
    const size_t i = IsIndex(part) ? IndexOf(part) : component < 0 ? std::numeric_limits<size_t>::max()
                                                                    : static_cast<size_t>(component);
    if (i >= value.size()) throw SelectorError(selector + ": no element " + part);
    return &value[i];
  }
  if (value.is_object()) {
    auto it = value.find(part);
    if (it == value.end()) throw SelectorError(selector + ": no field " + part);
    return &*it;
  }
  throw SelectorError(selector + ": " + part + " of a plain value");
}

// Where a selector points: a field of an owner (with what remains inside its value).
struct Target {
  void* owner = nullptr;  // Object* for objects, the struct for structs
  const FieldInfo* field = nullptr;
  std::vector<std::string> rest;  // parts inside the field's JSON value
  bool isNull = false;            // a reference on the way was empty
  Json lengthOf;                  // set when the selector asked for a list's .length
  bool isLength = false;
  void* leaf = nullptr;           // the selector ended on an element of a list field
  const ValueType* leafType = nullptr;
};

Target Resolve(World& world, std::string_view text) {
  const std::string selector(text);
  std::string objectSpec, path = selector;
  // The object part ends at the first ':' (object names do not contain one).
  if (size_t colon = selector.find(':'); colon != std::string::npos) {
    objectSpec = selector.substr(0, colon);
    path = selector.substr(colon + 1);
  }
  std::vector<std::string> parts = Split(path, '.');
  if (parts.size() < 2) throw SelectorError(selector + ": expected Component.field");
  const TypeInfo* type = TypeRegistry::Instance().Find(parts[0]);
  if (!type) throw SelectorError(selector + ": unknown type " + parts[0]);
  Object* object = FindOwner(world, objectSpec, *type, selector);

  Target t;
  t.owner = object;
  const TypeInfo* ownerType = &TypeOfObject(object);
  size_t i = 1;
  // One pass per owner. In "UIManager.hudScore.text" the first pass finds hudScore, follows the
  // reference and makes its object the owner; the second finds text, has no parts left and stops
  // with rest empty.
  for (;;) {
    const FieldInfo* field = ownerType->FindField(parts[i]);
    if (!field) throw SelectorError(selector + ": " + ownerType->name + " has no field " + parts[i]);
    t.field = field;
    ++i;
    // A field without an address is reached only as a whole through its Get and Set, so further
    // parts are left for the JSON walk.
    if (i == parts.size() || !field->address) break;
    void* value = field->address(t.owner);
    const ValueType* vt = field->type;
    // Step through lists and references while they lead to objects or structs.
    while (i < parts.size() && vt->element && IsIndex(parts[i]) && vt->elementType &&
           (vt->elementType->deref || vt->elementType->structType)) {
      // Only elements that are references or structs are stepped into here. An index into a list
      // of plain values stays in rest, and Set then writes the whole list back.
      const size_t index = IndexOf(parts[i]);
      if (index >= vt->size(value)) throw SelectorError(selector + ": no element " + parts[i]);
      value = vt->element(value, index);
      vt = vt->elementType;
      ++i;
      if (i == parts.size()) {
        // The selector ends on the element itself, so Get and Set must use the element's type;
        // t.field still describes the whole list.
        t.leaf = value;
        t.leafType = vt;
        return t;
      }
    }
    if (vt->size && i < parts.size() && parts[i] == "length") {
      t.isLength = true;
      t.lengthOf = vt->size(value);
      return t;
    }
    if (vt->deref && i < parts.size()) {
      Object* next = vt->deref(value);
      if (!next) {
        t.isNull = true;
        return t;
      }
      t.owner = next;
      ownerType = &TypeOfObject(next);
      continue;
    }
    if (vt->structType && i < parts.size()) {
      t.owner = value;
      ownerType = vt->structType;
      continue;
    }
    break;
  }
  // With "Transform.position.x", i is 2 here if position is no list, reference or struct, which
  // leaves "x" in rest.
  t.rest.assign(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end());
  return t;
}

}  // namespace

Json Selector::Get(World& world, std::string_view selector) {
  const std::string text(selector);
  auto special = text.find(':');
  // Special names come before Resolve, which would split "prefs:Score" into an object "prefs" and
  // a path "Score". A key that is not stored reads as null, not as a default number.
  if (text.rfind("prefs:", 0) == 0) {
    std::string key = text.substr(6);
    Prefs& prefs = world.prefs();
    if (!prefs.HasKey(key)) return nullptr;
    if (prefs.HoldsInt(key)) return prefs.GetInt(key);
    return prefs.GetFloat(key);
  }
  if (text == "scene:index") return world.activeScene().buildIndex;
  if (text == "scene:name") return world.activeScene().name;
  if (text == "scene:count") return world.sceneCount();
  if (text == "frame") return world.time().frameCount();
  if (text == "time") return world.time().time();
  if (text == "haptics:count") return Haptics::count(world);
  if (text == "haptics:last_ms") return Haptics::lastMilliseconds(world);
  if (auto it = Specials().find(text); it != Specials().end()) return it->second(world);
  (void)special;

  Target t = Resolve(world, selector);
  if (t.isLength) return t.lengthOf;
  if (t.isNull) return nullptr;
  if (t.leaf) return t.leafType->write(t.leaf);
  Json value = t.field->Get(t.owner);
  Json* at = &value;
  for (const std::string& part : t.rest) {
    if (part == "length" && (at->is_array() || at->is_string())) return at->size();
    at = JsonChild(*at, part, text);
  }
  return *at;
}

void Selector::Set(World& world, std::string_view selector, const Json& value) {
  Target t = Resolve(world, selector);
  const std::string text(selector);
  if (t.isNull) throw SelectorError(text + ": a reference on the way is empty");
  if (t.isLength) throw SelectorError(text + ": .length cannot be set");
  LiveContext ctx;
  try {
    if (t.leaf) {
      t.leafType->read(t.leaf, value, ctx);
      return;
    }
    if (t.rest.empty()) {
      t.field->Set(t.owner, value, ctx);
      return;
    }
    // A part of a value (position.x): change that part and write the whole value back.
    Json whole = t.field->Get(t.owner);
    Json* at = &whole;
    // The pointer moves inside the copy, so the live field stays as it was until the final Set.
    // With position at [1, 2, 3], setting position.y to 5 writes [1, 5, 3] in one go.
    for (const std::string& part : t.rest) at = JsonChild(*at, part, text);
    *at = value;
    t.field->Set(t.owner, whole, ctx);
  } catch (const ValueError& e) {
    throw SelectorError(text + ": " + e.what());
  }
}

void Selector::Call(World& world, std::string_view target, const Json& args) {
  const std::string text(target);
  std::string objectSpec, path = text;
  if (size_t colon = text.find(':'); colon != std::string::npos) {
    objectSpec = text.substr(0, colon);
    path = text.substr(colon + 1);
  }
  // Splits at the last dot, so all before it must be one type name: unlike in a field selector,
  // references are not followed on the way to a method.
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) throw SelectorError(text + ": expected Component.Method");
  const TypeInfo* type = TypeRegistry::Instance().Find(path.substr(0, dot));
  if (!type) throw SelectorError(text + ": unknown type " + path.substr(0, dot));
  const MethodInfo* method = type->FindMethod(path.substr(dot + 1));
  if (!method) throw SelectorError(text + ": " + type->name + " has no callable method " + path.substr(dot + 1));
  Json list = args.is_null() ? Json::array() : args;
  // Null arguments count as an empty list, so a method without parameters needs none. The count is
  // checked before the owner is searched for.
  if (!list.is_array() || list.size() != method->params.size())
    throw SelectorError(text + ": expects " + std::to_string(method->params.size()) + " argument(s)");
  Object* owner = FindOwner(world, objectSpec, *type, text);
  LiveContext ctx;
  auto* asComponent = dynamic_cast<Component*>(owner);
  // As the engine's guard does, a missing reference just ends the call; bad arguments are the
  // scenario's fault, anything else is a bug in the game.
  try {
    // The JSON exception derives from std::exception, so its handler must stay above the general
    // one, or bad arguments would be reported as a bug in the game.
    method->invoke(owner, list, ctx);
  } catch (const MissingReference&) {
  } catch (const ValueError& e) {
    throw SelectorError(text + ": " + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw SelectorError(text + ": bad arguments (" + e.what() + ")");
  } catch (const std::exception& e) {
    ReportBug(asComponent, method->name.c_str(), e.what());
  }
}

void Selector::AddSpecial(std::string name, std::function<Json(World&)> read) {
  // A repeated name replaces the earlier reader. Get tests its fixed names and the "prefs:" prefix
  // first, so a reader added under one of those is not reached.
  Specials()[std::move(name)] = std::move(read);
}

}  // namespace evac
