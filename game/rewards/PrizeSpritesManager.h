// The prize bar of the level-complete screen: a prize picture shown as a silhouette with the
// real picture revealed from the bottom, a quarter per completed level. At 100 percent the end
// screen's button changes and pressing it claims the prize; the next prize then starts from
// zero, and once every prize of the list is earned the panel retires for good.
#pragma once

#include <string>
#include <vector>

#include "engine/reflect/ActionList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
struct Scene;

class PrizeSpritesManager : public Behaviour {
 public:
  // One prize of the list.
  struct PrizeSprites {
    static constexpr bool kReflected = true;
    int order = 0;               // position in the sequence (the list is sorted by it)
    std::string maskedVersion;   // sprite name: the silhouette behind the bar
    std::string original;        // sprite name: the picture the bar reveals
    ActionList claimEvent;       // what claiming the prize runs
    static void Reflect(TypeBuilder<PrizeSprites>& t);
  };

  Ref<Slider> _slider;             // found on prizeSpriteArea; its value is the percentage
  bool destroyAfterLoad = false;   // retire the panel after the next scene load
  int prizeSpritesOrder = 0;       // the current prize; persisted as "PrizeSpriteOrder"
  std::vector<PrizeSprites> prizeSprites;
  float percentage = 0;            // [Units: percent] [Limit: 0..100] persisted as "PrizeSpritePercentage"
  Ref<Text> percentageText;
  Ref<GameObject> prizeSpriteArea;
  Ref<Image> light;                // the glow behind the button once the bar has filled
  Ref<Image> sliderBackground;
  Ref<Image> fillImage;
  Ref<RectTransform> fillArea;
  Ref<GameObject> nextButton;      // the end screen's button under the bar
  std::string getImage;            // sprite name: the button when this level completes the prize
  std::string nextImage;           // sprite name: the button otherwise
  // The prize the last fill completed, until a press claims it; -1 when there is none.
  int claimableOrder = -1;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void ShowSprites();
  void ReplaceSprites();
  void HideSprites();
  // A press of nextButton: runs the claim of the prize just completed, once.
  void Claim();

  static void Reflect(TypeBuilder<PrizeSpritesManager>& t);

 private:
  Routine IncreaseAmount();
  Routine DestroyAfterSeconds(float seconds);
  void Retire();
  void IncreaseOrder();
  void SaveProgress();
  void OnSceneLoaded(const Scene& scene);
  void SetBarValue(float value);
  void ShowPercent(float value);
  bool HasCurrentPrize() const;
  bool started_ = false;
};

}  // namespace evac
