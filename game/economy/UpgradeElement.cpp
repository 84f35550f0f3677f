#include "game/economy/UpgradeElement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ProjectTags.h"

namespace evac {
namespace {
constexpr float kShakeSeconds = 0.4f;    // [Units: s]
constexpr float kShakeAmplitude = 18.0f; // [Units: canvas units] the first swing
constexpr float kShakeSwings = 4.0f;     // whole swings over the shake
}  // namespace

void UpgradeElement::ShowAffordable(bool affordable, const Color& ready, const Color& shortOfMoney) {
  if (Image* image = buttonImage.Get()) image->color = affordable ? ready : shortOfMoney;
}

void UpgradeElement::ShakePrice() {
  Text* price = moneyText.Get();
  if (!price) return;
  RectTransform* rect = price->gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  // A shake still running settles first, so the rest position is never taken mid-swing.
  tween::DOKill(*rect, true);
  const Vector2 rest = rect->anchoredPosition();
  Ref<RectTransform> target = rect;
  Tweening::To([] { return 0.0f; },
              [target, rest](float t) {
                if (RectTransform* r = target.Get())
                  r->SetAnchoredPosition({rest.x + kShakeAmplitude * std::sin(t * kShakeSwings * 2 * Mathf::PI) * (1 - t), rest.y});
              },
              1.0f, kShakeSeconds)
      .SetEase(Ease::Linear)
      .SetTarget(rect);
}

void UpgradeElement::SaveElementToPrefs() { PlayerPrefs::SetInt(tag, value); }

// A saved level outside 1..3 (written by something else, or damaged) reads as the nearest one.
void UpgradeElement::GetValueFromPrefs() {
  if (!PlayerPrefs::HasKey(tag)) {
    value = 1;
    return;
  }
  const int saved = PlayerPrefs::GetInt(tag, 1);
  value = std::clamp(saved, 1, 3);
  if (value != saved)
    PlayerPrefs::ReportDamaged(tag, "level " + std::to_string(saved) + " where 1 to 3 belong", std::to_string(value));
}

void UpgradeElement::DeleteValueFromPrefs() {
  if (PlayerPrefs::HasKey(tag)) PlayerPrefs::DeleteKey(tag);
}

void UpgradeElement::Reflect(TypeBuilder<UpgradeElement>& t) {
  // A misspelt key would silently never be found by its consumers, so it fails the load.
  t.Property<std::string>(
      "tag", [](const UpgradeElement& e) { return e.tag; },
      [](UpgradeElement& e, const std::string& v) {
        const auto& keys = ProjectTags::kUpgradeKeys;
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return v == k; }) == keys.end())
          throw ValueError("\"" + v + "\" is not an upgrade key");
        e.tag = v;
      });
  t.Field("value", &UpgradeElement::value).State();
  t.Field("increaser", &UpgradeElement::increaser);
  t.Field("baseValue", &UpgradeElement::baseValue);
  t.Field("calculatedValue", &UpgradeElement::calculatedValue).State();
  t.Field("buttonImage", &UpgradeElement::buttonImage);
  t.Field("moneyText", &UpgradeElement::moneyText);
  t.Field("levelField", &UpgradeElement::levelField);
  t.Field("function", &UpgradeElement::function);

  t.Method("SaveElementToPrefs", &UpgradeElement::SaveElementToPrefs);
  t.Method("GetValueFromPrefs", &UpgradeElement::GetValueFromPrefs);
  t.Method("DeleteValueFromPrefs", &UpgradeElement::DeleteValueFromPrefs);
}

}  // namespace evac
