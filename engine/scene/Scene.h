// A loaded scene: its place in the build list and its root objects in hierarchy order.
#pragma once

#include <string>
#include <vector>

namespace evac {

class GameObject;

struct Scene {
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::vector<GameObject*> roots;
};

}  // namespace evac
