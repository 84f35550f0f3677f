/*
 * Turns pointer input into handler calls on scene components, and lays out the canvas trees those
 * hits are tested against. A press finds the top-most graphic with Raycast, picks handlers by
 * walking up from it, and stores their ids in the Pointer record; moves and releases then work
 * from that record. Both raycasts run Layout first, so hit tests use current rectangles. Canvases
 * and handlers are kept as ObjectIds and looked up again on each use, because game code run by an
 * event may remove them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/assets/ProjectSettings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/scene/ExactComponent.h"

namespace evac {
namespace {

// Behaviours carry their own enabled state; for other components an active object is enough.
bool Live(const Component& c) {
  if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
  return c.gameObject().activeInHierarchy();
}

// The first live component at or above `from` that implements I.
template <class I>
Component* FindHandler(GameObject* from) {
  // The nearest object wins, and on one object the earlier component. A null `from` skips the loop
  // and gives null.
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (dynamic_cast<I*>(c.get()) && Live(*c)) return c.get();
  return nullptr;
}

template <class I>
I* As(ObjectId id) {
  // Null when the object is gone, is no longer live or does not implement I, so a stored id can be
  // tried without further checks.
  auto* c = dynamic_cast<Component*>(ObjectTable::Find(id));
  return c && Live(*c) ? dynamic_cast<I*>(c) : nullptr;
}

// Unlike As, this also returns a component that is disabled or inactive.
Component* AsComponent(ObjectId id) { return dynamic_cast<Component*>(ObjectTable::Find(id)); }

// Sibling indices from the world's roots down, for "later in the hierarchy is on top".
std::vector<int> HierarchyKey(World& world, const Transform& t) {
  // Built from the node upwards, then reversed. The third child of the second root pushes 2, then
  // 1, and ends as {1, 2}. Vectors compare element by element and a prefix is smaller, so a parent
  // sorts below its own descendants.
  std::vector<int> key;
  const Transform* node = &t;
  for (; node->parent(); node = node->parent()) key.push_back(node->GetSiblingIndex());
  int rootIndex = 0, index = 0;
  world.ForEachRoot([&](GameObject& root) {
    if (&root.transform() == node) rootIndex = index;
    ++index;
  });
  key.push_back(rootIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

// Sizes go down the tree with the walk, and an element whose layout is current costs a few
// compares: a pass over a screen that did not change writes nothing. Inactive objects are not
// entered; what changed under them is laid out when they come back, as the pass compares
// state rather than remembering events. Panels scaled to nothing are still entered: the game
// reads positions inside them (the leaderboard's rows before the board grows in).
void LayoutTree(RectTransform& rt, const RectTransform* parent, Vector2 parentSize) {
  const GameObject& go = rt.gameObject();
  // Arrange comes before the check below because `fitHeight` can change this element's own height,
  // and before the loop because it drives the children's rectangles.
  if (auto* group = ExactComponent<VerticalLayoutGroup>(go); group && group->isActiveAndEnabled()) group->Arrange();
  if (!rt.LayoutCurrent(parent, parentSize)) rt.ApplyLayout();
  const Transform& t = rt.transform();
  const Vector2 size = rt.SizeIn(parentSize);
  for (Transform* child : t.children()) {
    const GameObject& childObject = child->gameObject();
    if (!childObject.activeSelf()) continue;
    // A child without a RectTransform ends the descent: nothing below it is laid out by this walk.
    if (auto* c = RectTransform::On(childObject)) LayoutTree(*c, &rt, size);
  }
}

// Reverse drawing order (last child first, then the node), so the first hit is the top-most.
void RaycastTree(const Transform& t, Vector2 p, std::vector<Graphic*>& hits, bool firstOnly) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  bool clipped = false;
  if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled())
    if (auto* rt = go.GetComponent<RectTransform>()) clipped = !rt->ContainsScreenPoint(p);
  // A mask hides only what lies under it. Graphics on the mask's own object are still tested
  // below.
  if (!clipped) {
    const auto& children = t.children();
    for (size_t i = children.size(); i-- > 0;) {
      RaycastTree(*children[i], p, hits, firstOnly);
      // Relies on `hits` being empty on entry; a leftover hit would end the search after the first
      // child.
      if (firstOnly && !hits.empty()) return;
    }
  }
  for (const auto& c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    // What cannot be seen cannot be pressed: a faded-out picture must not cover the screen.
    if (g->drawColor().a <= 0) continue;
    auto* rt = go.GetComponent<RectTransform>();
    if (rt && rt->ContainsScreenPoint(p)) {
      hits.push_back(g);
      return;  // one entry per object
    }
  }
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world), screenSize_(world.project().windowSize) {}

UiSystem* UiSystem::Find(World& world) {
  auto* host = dynamic_cast<UiSystemHost*>(world.system(SystemSlot::Input));
  return host ? &host->ui() : nullptr;
}

Vector2 UiSystem::referenceResolution() const { return world_.project().referenceResolution; }

void UiSystem::SetScreenSize(Vector2 pixels) {
  // A repeated, zero or negative size keeps the last good one and costs no layout.
  if (pixels == screenSize_ || pixels.x <= 0 || pixels.y <= 0) return;
  screenSize_ = pixels;
  Layout();
}

void UiSystem::AddCanvas(Canvas& canvas) {
  // Adding a canvas twice keeps its first place in the enabling order.
  if (std::find(canvases_.begin(), canvases_.end(), canvas.id()) == canvases_.end()) canvases_.push_back(canvas.id());
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas.id()), canvases_.end());
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (ObjectId id : canvases_) {
    // The static cast holds because only AddCanvas fills this list; a destroyed canvas comes back
    // as null.
    auto* c = static_cast<Canvas*>(ObjectTable::Find(id));
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  return out;
}

std::vector<Canvas*> UiSystem::ScreenCanvasesTopFirst() const {
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (ObjectId id : canvases_) {
    auto* c = static_cast<Canvas*>(ObjectTable::Find(id));
    if (c && c->isActiveAndEnabled() && c->renderMode == RenderMode::ScreenSpaceOverlay && c->isRootCanvas())
      entries.push_back({c, HierarchyKey(world_, c->transform())});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // A higher sortingOrder comes first. On a tie the larger key does: {2} goes before {0, 3},
    // since the third root is drawn over everything under the first.
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
    return a.key > b.key;
  });
  std::vector<Canvas*> out;
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

void UiSystem::Layout() {
  std::erase_if(canvases_, [](ObjectId id) { return ObjectTable::Find(id) == nullptr; });
  const Vector2 reference = referenceResolution();
  // By index: laying out calls no game code, but a canvas enabled meanwhile would only be
  // appended.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    auto* c = static_cast<Canvas*>(ObjectTable::Find(canvases_[i]));
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // The root is driven before the walk because every size below is derived from its rectangle.
    c->DriveRoot(screenSize_, reference);
    if (auto* rt = RectTransform::On(c->gameObject())) {
      const RectTransform* parent = rt->parentRect();
      LayoutTree(*rt, parent, parent ? parent->size() : Vector2::zero());
    }
  }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 p) {
  Layout();
  std::vector<Graphic*> hits;
  for (Canvas* c : ScreenCanvasesTopFirst()) RaycastTree(c->transform(), p, hits, false);
  return hits;
}

Graphic* UiSystem::Raycast(Vector2 p) {
  Layout();
  std::vector<Graphic*> hits;
  for (Canvas* c : ScreenCanvasesTopFirst()) {
    RaycastTree(c->transform(), p, hits, true);
    // Canvases are visited top-most first, so the first one with a hit settles the search.
    if (!hits.empty()) return hits.front();
  }
  return nullptr;
}

UiSystem::Pointer& UiSystem::PointerFor(int id, Vector2 position) {
  // A new record starts at the given position, so its first delta is zero. Map nodes do not move,
  // so the reference stays valid until this id is erased.
  auto [it, added] = pointers_.try_emplace(id);
  if (added) {
    it->second.data.pointerId = id;
    it->second.data.position = position;
  }
  return it->second;
}

void UiSystem::UpdateHover(Pointer& p, Graphic* hit) {
  // Hover belongs to the nearest enter handler, not to the graphic: moving between two children of
  // one handler sends no events.
  Component* now = hit ? FindHandler<IPointerEnterHandler>(&hit->gameObject()) : nullptr;
  const ObjectId nowId = now ? now->id() : ObjectId{};
  if (nowId == p.hover) return;
  const PointerEventData data = p.data;
  // The old component hears exit before the new one hears enter, and gets nothing if it is gone or
  // no longer live.
  if (auto* old = As<IPointerExitHandler>(p.hover)) Guarded(AsComponent(p.hover), "OnPointerExit", [&] { old->OnPointerExit(data); });
  p.hover = nowId;
  if (auto* enter = dynamic_cast<IPointerEnterHandler*>(now)) Guarded(now, "OnPointerEnter", [&] { enter->OnPointerEnter(data); });
}

bool UiSystem::PointerDown(int id, Vector2 position) {
  Pointer& p = PointerFor(id, position);
  // Taken before the stored position is overwritten on the next line, or it would be zero.
  p.data.delta = position - p.data.position;
  p.data.position = p.data.pressPosition = position;
  p.data.dragging = false;
  p.data.eligibleForClick = true;
  Graphic* hit = Raycast(position);
  UpdateHover(p, hit);
  if (!hit) {
    // A finger that missed leaves no record, so its release is ignored by PointerUp. The mouse
    // keeps its record for hovering.
    if (id != kMousePointer) pointers_.erase(id);
    return false;
  }
  p.down = true;
  GameObject* hitObject = &hit->gameObject();
  Component* press = FindHandler<IPointerDownHandler>(hitObject);
  // Tried only when no object up the chain has a down handler, so a distant down handler beats a
  // nearer click handler.
  if (!press) press = FindHandler<IPointerClickHandler>(hitObject);
  Component* drag = FindHandler<IDragHandler>(hitObject);
  p.press = press ? press->id() : ObjectId{};
  p.drag = drag ? drag->id() : ObjectId{};
  p.data.pressedObject = press ? press->gameObject().id() : hitObject->id();
  const PointerEventData data = p.data;
  if (auto* down = dynamic_cast<IPointerDownHandler*>(press)) Guarded(press, "OnPointerDown", [&] { down->OnPointerDown(data); });
  return true;
}

void UiSystem::PointerMove(int id, Vector2 position) {
  Pointer& p = PointerFor(id, position);
  p.data.delta = position - p.data.position;
  p.data.position = position;
  if (p.down && p.drag.generation != 0) {
    // Measured from the press, so slow small moves add up. With a threshold of 10, a press at
    // (100, 100) becomes a drag at (106, 108), exactly 10 away.
    if (!p.data.dragging && Vector2::Distance(position, p.data.pressPosition) >= dragThreshold) {
      p.data.dragging = true;
      const PointerEventData data = p.data;
      if (auto* begin = As<IBeginDragHandler>(p.drag)) Guarded(AsComponent(p.drag), "OnBeginDrag", [&] { begin->OnBeginDrag(data); });
      // A drag taken by another object (the scroll view under a button) ends the press.
      Component* press = AsComponent(p.press);
      Component* drag = AsComponent(p.drag);
      // When one object holds both press and drag, the press goes on and may still end in a click.
      if (press && (!drag || &press->gameObject() != &drag->gameObject())) {
        if (auto* up = As<IPointerUpHandler>(p.press)) Guarded(press, "OnPointerUp", [&] { up->OnPointerUp(data); });
        p.press = {};
        p.data.eligibleForClick = false;
      }
    }
    // The move that crosses the threshold sends OnDrag right after OnBeginDrag.
    if (p.data.dragging) {
      const PointerEventData data = p.data;
      if (auto* drag = As<IDragHandler>(p.drag)) Guarded(AsComponent(p.drag), "OnDrag", [&] { drag->OnDrag(data); });
    }
  }
  if (id == kMousePointer || p.down) UpdateHover(p, Raycast(position));
}

void UiSystem::PointerUp(int id, Vector2 position) {
  auto it = pointers_.find(id);
  // Ignores a release whose press the UI did not take.
  if (it == pointers_.end() || !it->second.down) return;
  Pointer& p = it->second;
  p.data.delta = position - p.data.position;
  p.data.position = position;
  // The handlers below share this copy, taken before the record is reset.
  const PointerEventData data = p.data;
  Component* press = AsComponent(p.press);
  if (auto* up = As<IPointerUpHandler>(p.press)) Guarded(press, "OnPointerUp", [&] { up->OnPointerUp(data); });
  // Cast after OnPointerUp, so changes made by that handler count in deciding the click.
  Graphic* hit = Raycast(position);
  Component* click = hit ? FindHandler<IPointerClickHandler>(&hit->gameObject()) : nullptr;
  // A click needs the release to find its click handler on the same object that took the press.
  if (data.eligibleForClick && press && click && &click->gameObject() == &press->gameObject()) {
    auto* handler = dynamic_cast<IPointerClickHandler*>(click);
    Guarded(click, "OnPointerClick", [&] { handler->OnPointerClick(data); });
  }
  if (data.dragging)
    if (auto* end = As<IEndDragHandler>(p.drag)) Guarded(AsComponent(p.drag), "OnEndDrag", [&] { end->OnEndDrag(data); });
  // Cleared only after the handlers have run, so IsPointerOverUi is still true inside them.
  p.down = false;
  p.press = p.drag = {};
  p.data.dragging = false;
  if (id == kMousePointer) {
    UpdateHover(p, hit);
  } else {
    // A lifted finger hovers over nothing, so exit is sent before its record goes.
    UpdateHover(p, nullptr);
    pointers_.erase(id);
  }
}

void UiSystem::PointerExit(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  UpdateHover(it->second, nullptr);
  // A pointer still pressed keeps its record so that PointerUp can finish the press.
  if (!it->second.down) pointers_.erase(it);
}

bool UiSystem::IsPointerOverUi(int id) const {
  auto it = pointers_.find(id);
  // True only while a press taken by the UI is held; hovering alone does not count.
  return it != pointers_.end() && it->second.down;
}

bool UiSystem::ClickButton(GameObject& object) {
  // No raycast or pointer record is involved, only Button::Press.
  auto* button = object.GetComponent<Button>();
  return button && button->Press();
}

}  // namespace evac
