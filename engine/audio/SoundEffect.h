// The game's sound effects, all generated in code (AudioClips.h). Authored as their names:
// "shot", "hit", "coin", "cashin", "door", "levelComplete", "levelFailed", "click".
#pragma once

namespace evac {

template <class E>
struct EnumNames;

enum class SoundEffect { Shot, Hit, Coin, CashIn, Door, LevelComplete, LevelFailed, Click };

template <>
struct EnumNames<SoundEffect> {
  static constexpr const char* names[] = {"shot", "hit", "coin", "cashin", "door", "levelComplete", "levelFailed", "click"};
};

inline constexpr int kSoundEffectCount = 8;

}  // namespace evac
