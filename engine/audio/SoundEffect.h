// The game's sound effects, all generated in code (AudioClips.h). Authored as their names:
// "shot", "hit", "coin", "cashin", "door", "levelComplete", "levelFailed", "click", "death",
// "purchase", "refused", "cage", "saved", "helicopter".
#pragma once

namespace evac {

template <class E>
struct EnumNames;

enum class SoundEffect {
  Shot,
  Hit,
  Coin,
  CashIn,
  Door,
  LevelComplete,
  LevelFailed,
  Click,
  Death,
  Purchase,
  Refused,
  Cage,
  Saved,
  Helicopter,
};

template <>
struct EnumNames<SoundEffect> {
  static constexpr const char* names[] = {"shot",  "hit",      "coin",    "cashin", "door",  "levelComplete", "levelFailed",
                                          "click", "death",    "purchase", "refused", "cage", "saved",         "helicopter"};
};

inline constexpr int kSoundEffectCount = 14;

}  // namespace evac
