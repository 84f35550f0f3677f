// ActionList: calls bound in scene data (a button's onClick, a slider's onValueChanged), plus
// listeners added by code. Authored as a list of
//   {"target": {"ref": "path", "component": "Type"}, "method": "Name", "args": [...]}
// Each entry is resolved when the file loads: the target must exist and its type must have a
// registered method of that name taking that many arguments, or the load fails naming it.
// Without "component" the method is looked up on the object, then its components in order.
// Every call runs through the guard, so a missing reference ends that call only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/Codec.h"
#include "engine/scene/Object.h"

namespace evac {

class Component;
struct MethodInfo;

class ActionList {
 public:
  struct Call {
    ObjectId target;                        // the object or component the method runs on
    const MethodInfo* method = nullptr;
    std::string methodName;
    std::string targetPath;                 // as authored, for writing back and messages
    std::string component;                  // as authored; empty = found by method name
    std::string argsText = "[]";            // the authored arguments (JSON)
    std::function<void(Object&)> run;       // decodes the arguments and invokes
  };

  // Runs the persistent calls in order, then the listeners; each guarded on `owner`.
  void Invoke(const Component* owner, const char* what = "onClick") const;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Drops the code-added listeners; the persistent calls stay, as the scene bound them.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t persistentCount() const noexcept { return calls.size(); }
  size_t listenerCount() const noexcept { return listeners_.size(); }

  std::vector<Call> calls;

 private:
  std::vector<std::function<void()>> listeners_;
};

template <>
struct Codec<ActionList> {
  static constexpr const char* name = "actions";
  static void Read(ActionList& v, const Json& in, ValueContext& ctx);
  static Json Write(const ActionList& v);
};

}  // namespace evac
