/*
 * Binds authored method calls to live objects and runs them on demand. Reading checks an entry's
 * shape, keeps its authored text, and hands the target to the context; when the context delivers
 * the object, a callback picks the method's owner, checks the arguments and stores a `run`
 * closure. Invoke finds the target again by id, and `run` decodes the arguments afresh on each
 * call. Writing works from the authored text alone, so it needs no bound target.
 */
#include "engine/reflect/ActionList.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Guard.h"

namespace evac {
namespace {

// Arguments are decoded when the call runs; references among them name live objects then.
class LiveContext final : public ValueContext {
 public:
  // Binds before returning, so a decoded argument is complete once its codec's Read returns.
  void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) override {
    const std::string path = ref["ref"].get<std::string>();
    GameObject* go = GameObject::Find(path);
    if (!go) throw MissingReference("action argument names a missing object");
    bind(go);
  }
};

// A context that swallows references: used to check argument shapes at load.
class CheckContext final : public ValueContext {
 public:
  void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
};

// False means only that `type` is not V; a badly shaped value leaves as a ValueError from Read.
// Comparing addresses is enough because ValueTypeOf keeps one static instance per type.
template <class V>
bool TryCheck(const ValueType* type, const Json& in) {
  if (type != &ValueTypeOf<V>()) return false;
  V value{};
  CheckContext ctx;
  Codec<V>::Read(value, in, ctx);
  return true;
}

// Checks the argument shapes the common parameter types can be decoded from; other types are
// checked when the call runs.
void CheckArg(const ValueType* type, const Json& in) {
  // The chain is used for its short circuit: it stops at the first matching type, and the result
  // is dropped.
  TryCheck<bool>(type, in) || TryCheck<int>(type, in) || TryCheck<float>(type, in) || TryCheck<double>(type, in) ||
      TryCheck<std::string>(type, in) || TryCheck<Vector2>(type, in) || TryCheck<Vector3>(type, in) ||
      TryCheck<Color>(type, in);
}

std::string MethodNames(const TypeInfo& type) {
  std::string names;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const MethodInfo& m : t->methods) names += (names.empty() ? "" : ", ") + m.name;
  return names.empty() ? "none" : names;
}

// The object or component on `go` that owns `method`, with its type.
std::pair<Object*, const TypeInfo*> FindTarget(GameObject* go, const std::string& component, const std::string& method) {
  // The name of the object's own type is handled before the component search and yields the object
  // itself.
  if (component == "GameObject") return {go, &TypeOf<GameObject>()};
  if (!component.empty()) {
    for (const auto& c : go->components())
      if (c->type().name == component) {
        if (!c->type().FindMethod(method))
          throw ValueError("no method \"" + method + "\" on " + component + " (methods: " + MethodNames(c->type()) + ")");
        return {c.get(), &c->type()};
      }
    if (component == "Transform" && TypeOf<Transform>().FindMethod(method)) return {&go->transform(), &TypeOf<Transform>()};
    throw ValueError("object \"" + go->Path() + "\" has no component " + component);
  }
  // The object's own methods win over a component's method of the same name; naming the component
  // in the scene data reaches the other one.
  if (TypeOf<GameObject>().FindMethod(method)) return {go, &TypeOf<GameObject>()};
  for (const auto& c : go->components())
    if (c->type().FindMethod(method)) return {c.get(), &c->type()};
  throw ValueError("no method \"" + method + "\" on \"" + go->Path() + "\" or its components");
}

}  // namespace

void ActionList::Invoke(const Component* owner, const char* what) const {
  // Copies: a call may add listeners or destroy the owner.
  const std::vector<Call> persistent = calls;
  // Both lists are copied before the first call runs, so a listener added by one of these calls
  // first runs on the next Invoke.
  const auto listeners = listeners_;
  for (const Call& call : persistent) {
    Guarded(owner, what, [&] {
      // Looked up by id at each call, since the target may have been destroyed after binding.
      // `run` stays empty until the entry's reference is bound.
      Object* target = ObjectTable::Find(call.target);
      if (!target || !call.run) throw MissingReference("action target is gone");
      call.run(*target);
    });
  }
  for (const auto& listener : listeners) Guarded(owner, what, [&] { listener(); });
}

void Codec<ActionList>::Read(ActionList& v, const Json& in, ValueContext& ctx) {
  if (!in.is_array()) codec::Expected("a list of {\"target\", \"method\", \"args\"}", in);
  // Clearing first makes resize build fresh entries, with no old target or closure left over. The
  // full size is set here because the callbacks below index into `calls`. Listeners added by code
  // are untouched.
  v.calls.clear();
  v.calls.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const Json& entry = in[i];
    const std::string at = "[" + std::to_string(i) + "]: ";
    if (!entry.is_object()) throw ValueError(at + "expected {\"target\", \"method\", \"args\"}");
    // Rejecting unknown keys makes a misspelt "arg" fail the load instead of passing as a call
    // without arguments.
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "args")
        throw ValueError(at + it.key() + ": unknown key");
    if (!entry.contains("method") || !entry["method"].is_string()) throw ValueError(at + "method: expected a method name");
    // A missing target becomes null and fails the object check below. Both branches yield a
    // temporary, which the const reference keeps alive.
    const Json& target = entry.contains("target") ? entry["target"] : Json();
    if (!target.is_object() || !target.contains("ref") || !target["ref"].is_string())
      throw ValueError(at + "target: expected {\"ref\": \"object/path\", \"component\": \"Type\"}");
    if (target.contains("component") && !target["component"].is_string())
      throw ValueError(at + "target.component: expected a type name");
    const Json args = entry.contains("args") ? entry["args"] : Json::array();
    if (!args.is_array()) throw ValueError(at + "args: expected a list");

    ActionList::Call& call = v.calls[i];
    call.methodName = entry["method"].get<std::string>();
    call.targetPath = target["ref"].get<std::string>();
    call.component = target.contains("component") ? target["component"].get<std::string>() : "";
    call.argsText = args.dump();
    // The context may run the callback after this loop has ended, so it captures copies of the
    // locals and the list's address. The list must therefore stay where it is until its references
    // are bound.
    ActionList* list = &v;
    ctx.ResolveRef(target, [list, i, at, args](GameObject* go) {
      ActionList::Call& c = list->calls[i];
      auto [object, type] = [&] {
        try {
          return FindTarget(go, c.component, c.methodName);
        } catch (const ValueError& e) {
          throw ValueError(at + e.what());
        }
      }();
      const MethodInfo* method = type->FindMethod(c.methodName);
      // ReadArgs picks arguments by index and would ignore extra ones, so the count is settled
      // here.
      if (method->params.size() != args.size())
        throw ValueError(at + c.methodName + " takes " + std::to_string(method->params.size()) + " argument(s), got " +
                         std::to_string(args.size()));
      for (size_t a = 0; a < args.size(); ++a) {
        try {
          CheckArg(method->params[a], args[a]);
        } catch (const ValueError& e) {
          throw ValueError(at + c.methodName + " argument " + std::to_string(a) + ": " + e.what());
        }
      }
      c.target = object->id();
      c.method = method;
      // Invoke copies the calls each time, closures included; sharing the JSON makes that copy a
      // pointer instead of a whole tree.
      auto shared = std::make_shared<const Json>(args);
      c.run = [method, shared](Object& owner) {
        LiveContext live;
        // The pointer must be converted from Object*, because TypeBuilder's Self casts the void*
        // back to Object* before going down to the concrete type.
        method->invoke(static_cast<void*>(&owner), *shared, live);
      };
    });
  }
}

Json Codec<ActionList>::Write(const ActionList& v) {
  Json out = Json::array();
  for (const ActionList::Call& call : v.calls) {
    Json target = {{"ref", call.targetPath}};
    // Left out when empty, so a call found by method name is looked up the same way on the next
    // load.
    if (!call.component.empty()) target["component"] = call.component;
    out.push_back({{"target", target}, {"method", call.methodName}, {"args", Json::parse(call.argsText)}});
  }
  return out;
}

}  // namespace evac
