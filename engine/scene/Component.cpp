/*
 * Answers a component's name and tag questions from its owning object, which must be set; only
 * DebugPath copes with a missing owner or type, printing "?" instead.
 */
#include "engine/scene/Component.h"

#include "engine/reflect/TypeInfo.h"
#include "engine/scene/GameObject.h"

namespace evac {

const std::string& Component::name() const noexcept { return gameObject_->name; }
const std::string& Component::tag() const noexcept { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const noexcept { return gameObject_->CompareTag(tag); }

std::string Component::DebugPath() const {
  return (gameObject_ ? gameObject_->Path() : std::string("?")) + ":" + (type_ ? type_->name : std::string("?"));
}

}  // namespace evac
