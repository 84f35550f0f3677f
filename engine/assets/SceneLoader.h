// Builds objects from scene and template files. Everything is staged detached first: fields
// set, references resolved. Only when the whole file is sound do the objects go live, so a
// file with an error is never half-loaded.
#pragma once

#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"

namespace evac {

class GameObject;
class World;

struct SceneLoader {
  // The roots of a scene file, detached. Throws LoadError and leaves nothing behind.
  static std::vector<GameObject*> StageScene(World& world, std::string_view scenePath);
  // One detached copy of a template. Throws LoadError and leaves nothing behind.
  static GameObject* StageTemplate(World& world, const TemplateRef& source);
};

}  // namespace evac
