// Keeps a level's tutorial texts and guide lines out of the way of the menus: while the start
// menu or an end-of-level panel is up, the tutorial canvas and every guide line under this
// object stop drawing, and they come back as the steps left them once play resumes.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Canvas;

class TutorialMenuHider : public Behaviour {
 public:
  Ref<Canvas> canvas;  // the canvas of the tutorial texts; may be empty (a level with lines only)

  // After the steps' own Update, so a line a step switches on this frame is caught before it draws.
  void LateUpdate() override;

  static void Reflect(TypeBuilder<TutorialMenuHider>& t);

 private:
  void Show(bool visible);
};

}  // namespace evac
