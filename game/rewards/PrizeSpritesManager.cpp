#include "game/rewards/PrizeSpritesManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweening.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"

namespace evac {
namespace {

constexpr const char* kOrderKey = "PrizeSpriteOrder";
constexpr const char* kPercentageKey = "PrizeSpritePercentage";
constexpr float kStep = 25.0f;            // [Units: percent] per completed level
constexpr float kFull = 100.0f;
constexpr float kCloseEnough = 0.1f;      // [Units: percent] a fill this near counts as there
constexpr float kPanelSeconds = 1.0f;
constexpr float kWaitBeforeFill = 1.5f;
constexpr float kFillSeconds = 1.0f;
constexpr float kButtonSeconds = 0.5f;
constexpr float kButtonScale = 1.7f;
constexpr float kLightTurnSeconds = 1.0f;
constexpr float kRetireDelay = 1.0f;

void CheckSprite(const std::string& name) {
  SpriteRegistry::CheckName(name);
}

}  // namespace

void PrizeSpritesManager::PrizeSprites::Reflect(TypeBuilder<PrizeSprites>& t) {
  t.Field("order", &PrizeSprites::order);
  t.Property<std::string>(
      "maskedVersion", [](const PrizeSprites& p) { return p.maskedVersion; },
      [](PrizeSprites& p, const std::string& v) {
        CheckSprite(v);
        p.maskedVersion = v;
      });
  t.Property<std::string>(
      "original", [](const PrizeSprites& p) { return p.original; },
      [](PrizeSprites& p, const std::string& v) {
        CheckSprite(v);
        p.original = v;
      });
  t.Field("claimEvent", &PrizeSprites::claimEvent);
}

void PrizeSpritesManager::Awake() {
  if (!PlayerPrefs::HasKey(kOrderKey)) PlayerPrefs::SetInt(kOrderKey, 0);
  // Saved progress the game never writes (a negative index or percentage, a NaN) reads as the
  // start of its range; left as it stands, it would switch the panel off for good or never fill.
  prizeSpritesOrder = PlayerPrefs::GetInt(kOrderKey);
  if (prizeSpritesOrder < 0) {
    PlayerPrefs::ReportDamaged(kOrderKey, "the prize index " + std::to_string(prizeSpritesOrder), "0");
    prizeSpritesOrder = 0;
  }
  if (!PlayerPrefs::HasKey(kPercentageKey)) PlayerPrefs::SetFloat(kPercentageKey, 0.0f);
  percentage = PlayerPrefs::GetFloat(kPercentageKey, 0.0f);
  if (!(percentage >= 0.0f)) {
    PlayerPrefs::ReportDamaged(kPercentageKey, "the progress " + std::to_string(percentage), "0");
    percentage = 0.0f;
  } else if (percentage > kFull) {
    PlayerPrefs::ReportDamaged(kPercentageKey, "the progress " + std::to_string(percentage), "100");
    percentage = kFull;
  }
}

void PrizeSpritesManager::OnEnable() {
  Events::LevelCompletedEvent.Subscribe(this, &PrizeSpritesManager::ShowSprites);
  Events::LevelCompletedEvent.Subscribe(this, &PrizeSpritesManager::ReplaceSprites);
  World::Current().sceneLoaded.Subscribe(this, &PrizeSpritesManager::OnSceneLoaded);
}

void PrizeSpritesManager::OnDisable() {
  Events::LevelCompletedEvent.Unsubscribe(this, &PrizeSpritesManager::ShowSprites);
  Events::LevelCompletedEvent.Unsubscribe(this, &PrizeSpritesManager::ReplaceSprites);
  World::Current().sceneLoaded.Unsubscribe(this, &PrizeSpritesManager::OnSceneLoaded);
}

bool PrizeSpritesManager::HasCurrentPrize() const {
  return prizeSpritesOrder >= 0 && prizeSpritesOrder < static_cast<int>(prizeSprites.size());
}

void PrizeSpritesManager::Start() {
  _slider = prizeSpriteArea->GetComponent<Slider>();
  if (!HasCurrentPrize()) {
    // Every prize has been earned (or the list is empty): the panel is done for good.
    Retire();
    return;
  }
  std::stable_sort(prizeSprites.begin(), prizeSprites.end(),
                   [](const PrizeSprites& l, const PrizeSprites& r) { return l.order < r.order; });
  // One handler for the whole run: a press claims only what the last fill completed.
  if (!started_) {
    started_ = true;
    Ref<PrizeSpritesManager> self(this);
    Ref<Button> button(nextButton->GetComponent<Button>());
    button->AddListener([self] {
      if (self) self->Claim();
    });
  }
  ReplaceSprites();
}

void PrizeSpritesManager::SetBarValue(float value) {
  _slider->SetValue(value);
  fillImage->SetFillAmount(_slider->normalizedValue());
}

void PrizeSpritesManager::ShowPercent(float value) {
  percentageText->text = std::to_string(Mathf::RoundToInt(value)) + "%";
}

void PrizeSpritesManager::ReplaceSprites() {
  if (!HasCurrentPrize()) return;
  const PrizeSprites& prize = prizeSprites[static_cast<size_t>(prizeSpritesOrder)];
  sliderBackground->SetSprite(prize.maskedVersion);
  sliderBackground->SetNativeSize();
  fillArea->SetSizeDelta(sliderBackground->rectTransform().sizeDelta());
  fillImage->SetSprite(prize.original);
  fillImage->imageType = ImageType::Filled;
  fillImage->fillMethod = FillMethod::Vertical;
  fillImage->fillOrigin = 0;
  ShowPercent(percentage);
  SetBarValue(percentage);
}

void PrizeSpritesManager::ShowSprites() {
  tween::DOScale(transform(), Vector3::one(), kPanelSeconds).SetEase(Ease::InOutCirc);
  nextButton->transform().SetLocalScale(Vector3::zero());
  Color c = percentageText->color;
  c.a = 1;
  percentageText->color = c;
  StartCoroutine(IncreaseAmount());
}

Routine PrizeSpritesManager::IncreaseAmount() {
  Ref<Image> buttonImage(nextButton->GetComponent<Image>());
  // A bar saved full but not yet claimed (the game quit before the press) completes again.
  buttonImage->SetSprite(percentage + kStep > kFull - kCloseEnough ? getImage : nextImage);
  buttonImage->SetNativeSize();
  light->SetEnabled(false);
  tween::DOKill(light->transform());  // the last level's endless turn
  light->transform().SetLocalScale(Vector3::zero());
  nextButton->transform().SetLocalScale(Vector3::zero());
  co_await WaitForSeconds(kWaitBeforeFill);

  Ref<PrizeSpritesManager> self(this);
  Tweening::To([self] { return self->_slider->value(); }, [self](float v) { self->SetBarValue(v); }, percentage + kStep,
              kFillSeconds)
      .SetTarget(*this)
      .OnUpdate([self] { self->ShowPercent(self->_slider->value()); })
      .OnComplete([self] {
        tween::DOScale(self->nextButton->transform(), kButtonScale, kButtonSeconds);
        Image& glow = *self->light;
        glow.SetEnabled(true);
        tween::DOScale(glow.transform(), 1.0f, kButtonSeconds);
        // Turned through a whole circle again and again, so the glow visibly spins.
        tween::DORotate(glow.transform(), Vector3(0, 0, 360), kLightTurnSeconds, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
        const float value = self->_slider->value();
        if (std::fabs(value - kFull) < kCloseEnough) {
          self->claimableOrder = self->prizeSpritesOrder;
          // Saved full, not yet passed: a quit before the press offers the claim again on the
          // next end screen instead of losing the prize. The press saves the next prize.
          {
            PlayerPrefsScope save;
            PlayerPrefs::SetInt(kOrderKey, self->prizeSpritesOrder);
            PlayerPrefs::SetFloat(kPercentageKey, kFull);
          }
          self->IncreaseOrder();
        } else {
          self->percentage = value;
          self->SaveProgress();
        }
      });
}

void PrizeSpritesManager::IncreaseOrder() {
  prizeSpritesOrder = prizeSpritesOrder + 1;
  percentage = 0;
  // Retire only once the index has passed the last prize, so the last one can be earned too.
  if (prizeSpritesOrder >= static_cast<int>(prizeSprites.size())) destroyAfterLoad = true;
}

void PrizeSpritesManager::SaveProgress() {
  // The prize and its bar are one save.
  PlayerPrefsScope save;
  PlayerPrefs::SetInt(kOrderKey, prizeSpritesOrder);
  PlayerPrefs::SetFloat(kPercentageKey, percentage);
}

void PrizeSpritesManager::Claim() {
  if (claimableOrder < 0 || claimableOrder >= static_cast<int>(prizeSprites.size())) return;
  const int order = claimableOrder;
  claimableOrder = -1;  // cleared first: a claim action that presses again claims nothing more
  // What the prize pays and the move to the next prize are one save: a kill between them
  // must neither lose the prize nor offer it twice.
  PlayerPrefsScope save;
  prizeSprites[static_cast<size_t>(order)].claimEvent.Invoke(this, "claimEvent");
  SaveProgress();
}

void PrizeSpritesManager::HideSprites() {
  StartCoroutine(Helper::ScaleChanger(prizeSpriteArea, Vector3::one(), Vector3::zero(), kPanelSeconds));
}

void PrizeSpritesManager::OnSceneLoaded(const Scene&) {
  if (destroyAfterLoad) StartCoroutine(DestroyAfterSeconds(kRetireDelay));
}

Routine PrizeSpritesManager::DestroyAfterSeconds(float seconds) {
  co_await WaitForSeconds(seconds);
  Retire();
}

void PrizeSpritesManager::Retire() {
  // The end screen's button outlives the panel: it goes back to its ordinary picture rather
  // than offering a claim for ever.
  if (Image* buttonImage = nextButton ? nextButton->GetComponent<Image>() : nullptr) {
    buttonImage->SetSprite(nextImage);
    buttonImage->SetNativeSize();
  }
  gameObject().SetActive(false);
}

void PrizeSpritesManager::Reflect(TypeBuilder<PrizeSpritesManager>& t) {
  auto sprite = [&t](const char* name, std::string PrizeSpritesManager::*member) {
    t.Property<std::string>(
        name, [member](const PrizeSpritesManager& m) { return m.*member; },
        [member](PrizeSpritesManager& m, const std::string& v) {
          CheckSprite(v);
          m.*member = v;
        });
  };
  t.Field("_slider", &PrizeSpritesManager::_slider).State();
  t.Field("destroyAfterLoad", &PrizeSpritesManager::destroyAfterLoad).State();
  t.Field("prizeSpritesOrder", &PrizeSpritesManager::prizeSpritesOrder).State();
  t.Field("prizeSprites", &PrizeSpritesManager::prizeSprites);
  t.Field("percentage", &PrizeSpritesManager::percentage).State();
  t.Field("percentageText", &PrizeSpritesManager::percentageText);
  t.Field("prizeSpriteArea", &PrizeSpritesManager::prizeSpriteArea);
  t.Field("light", &PrizeSpritesManager::light);
  t.Field("sliderBackground", &PrizeSpritesManager::sliderBackground);
  t.Field("fillImage", &PrizeSpritesManager::fillImage);
  t.Field("fillArea", &PrizeSpritesManager::fillArea);
  t.Field("nextButton", &PrizeSpritesManager::nextButton);
  sprite("getImage", &PrizeSpritesManager::getImage);
  sprite("nextImage", &PrizeSpritesManager::nextImage);
  t.Field("claimableOrder", &PrizeSpritesManager::claimableOrder).State();
  t.Method("ShowSprites", &PrizeSpritesManager::ShowSprites);
  t.Method("ReplaceSprites", &PrizeSpritesManager::ReplaceSprites);
  t.Method("HideSprites", &PrizeSpritesManager::HideSprites);
  t.Method("Claim", &PrizeSpritesManager::Claim);
}

}  // namespace evac
