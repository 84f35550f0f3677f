#include "game/economy/UpgradeElement.h"

#include <algorithm>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ProjectTags.h"

namespace evac {

void UpgradeElement::SaveElementToPrefs() { PlayerPrefs::SetInt(tag, value); }

// A saved level outside 1..3 (written by something else, or damaged) reads as the nearest one.
void UpgradeElement::GetValueFromPrefs() { value = PlayerPrefs::HasKey(tag) ? std::clamp(PlayerPrefs::GetInt(tag), 1, 3) : 1; }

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
