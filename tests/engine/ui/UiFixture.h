// Builds UI trees in code for the UI and input tests: a world with no scenes, a screen-space
// canvas, and elements placed by anchors, pivot, position and size.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace evac::testing {

// Omitted members keep these defaults: write layouts with designated initializers.
struct Layout {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position;
  Vector2 size{100, 100};
};

class UiWorld {
 public:
  explicit UiWorld(Vector2 screen = {1080, 1920}) {
    RegisterEngineTypes();
    Canvas::SetScreenSize(screen.x, screen.y);
  }

  GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }

  GameObject* Make(const char* name, GameObject* parent, const Layout& l) {
    GameObject* go = world.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(l.anchorMin);
    rt->SetAnchorMax(l.anchorMax);
    rt->SetPivot(l.pivot);
    rt->SetAnchoredPosition(l.position);
    rt->SetSizeDelta(l.size);
    return go;
  }

  GameObject* MakeImage(const char* name, GameObject* parent, const Layout& l) {
    GameObject* go = Make(name, parent, l);
    go->AddComponent<Image>();
    return go;
  }

  UiSystem& ui() { return *UiSystem::Find(world); }
  void Frame(double dt = 1.0 / 60) { world.RunFrame(dt); }

  World world{World::Config{.buildFile = ""}};
};

inline RectTransform& RT(GameObject* go) { return *go->GetComponent<RectTransform>(); }

}  // namespace evac::testing
