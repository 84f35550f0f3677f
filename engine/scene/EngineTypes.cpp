/*
 * Registers the scene layer's own types with the reflection system, tying each property name to
 * the accessors that read and write it. Each type is registered first and then filled in through a
 * TypeBuilder, except Component, which gets no fields. Transform and Behaviour name Component as
 * their base.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace evac {

void RegisterSceneTypes() {
  TypeInfo& go = RegisterType<GameObject>("GameObject");
  {
    TypeBuilder<GameObject> t(go);
    t.Field("name", &GameObject::name);
    t.Property<std::string>("tag", &GameObject::tag, &GameObject::SetTag);
    t.Field("layer", &GameObject::layer).Range(0, 31);
    // Writes go through SetActive, so setting the property also activates or deactivates the
    // subtree instead of only flipping the flag.
    t.Property<bool>("activeSelf", &GameObject::activeSelf, &GameObject::SetActive);
    t.ReadOnly<bool>("activeInHierarchy", &GameObject::activeInHierarchy);
    t.Method("SetActive", &GameObject::SetActive);
  }
  RegisterType<Component>("Component");
  TypeInfo& tr = RegisterType<Transform, Component>("Transform");
  {
    TypeBuilder<Transform> t(tr);
    t.Property<Vector3>("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property<Quaternion>("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    t.Property<Vector3>("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property<Vector3>("localScale", &Transform::localScale, &Transform::SetLocalScale);
    t.Property<Vector3>("position", &Transform::position, &Transform::SetPosition).State();
    t.Property<Quaternion>("rotation", &Transform::rotation, &Transform::SetRotation).State();
    t.Property<Vector3>("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles).State();
    t.ReadOnly<Vector3>("lossyScale", &Transform::lossyScale);
    t.ReadOnly<Vector3>("forward", &Transform::forward);
    // The lambda casts the count to int, the type this property is declared with.
    t.ReadOnly<int>("childCount", [](const Transform& x) { return static_cast<int>(x.childCount()); });
  }
  TypeInfo& be = RegisterType<Behaviour, Component>("Behaviour");
  {
    TypeBuilder<Behaviour> t(be);
    // Bound to SetEnabled, so a write through reflection takes the same path as a call from code.
    t.Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    t.ReadOnly<bool>("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
  }
}

}  // namespace evac
