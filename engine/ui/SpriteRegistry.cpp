/*
 * Serves sprite lookups from one constant table, in which each entry gives a name, a native size
 * and, where a third number follows, a nine-slice border. An entry without that number gets a
 * border of 0. For "rounded", 128 wide with a border of 32, 64 units in the middle are left to
 * stretch.
 */
#include "engine/ui/SpriteRegistry.h"

namespace evac {
namespace {
// Keep names lower-case with underscores; the renderer draws each one.
constexpr SpriteInfo kSprites[] = {
    {"square", {64, 64}},
    {"rounded", {128, 128}, 32},
    {"rounded_small", {64, 64}, 16},
    {"circle", {128, 128}},
    {"ring", {128, 128}},
    {"soft_circle", {128, 128}},
    {"coin", {128, 128}},
    {"banknote", {192, 96}},
    {"flag", {96, 64}},
    {"flag_red", {96, 64}},
    {"flag_blue", {96, 64}},
    {"flag_green", {96, 64}},
    {"flag_yellow", {96, 64}},
    {"flag_striped", {96, 64}},
    {"flag_cross", {96, 64}},
    {"star", {128, 128}},
    {"heart", {128, 128}},
    {"arrow", {128, 128}},
    {"needle", {32, 256}},
    {"lock", {96, 128}},
    {"gun", {192, 96}},
    {"sword", {96, 192}},
    {"drone", {160, 128}},
    {"hostage", {96, 128}},
    {"gift", {128, 128}},
    {"joystick_base", {256, 256}},
    {"joystick_handle", {128, 128}},
    {"icon_sound_on", {96, 96}},
    {"icon_sound_off", {96, 96}},
    {"icon_vibration_on", {96, 96}},
    {"icon_vibration_off", {96, 96}},
    {"icon_settings", {96, 96}},
    {"icon_close", {96, 96}},
    {"icon_restart", {96, 96}},
    {"icon_play", {96, 96}},
    {"icon_upgrade", {96, 96}},
    {"icon_video", {96, 96}},
    {"confetti", {16, 24}},
    {"flag_disc", {96, 64}},
    {"flag_upright", {96, 64}},
    {"flag_halves", {96, 64}},
    {"flag_diagonal", {96, 64}},
    {"dial", {640, 512}},
    {"rays", {256, 256}},
    {"button_next", {384, 128}},
    {"button_claim", {384, 128}},
    {"prize_rocket", {256, 256}},
    {"prize_rocket_shadow", {256, 256}},
    {"prize_car", {256, 256}},
    {"prize_car_shadow", {256, 256}},
    {"prize_crown", {256, 256}},
    {"prize_crown_shadow", {256, 256}},
    {"prize_trophy", {256, 256}},
    {"prize_trophy_shadow", {256, 256}},
    {"prize_helicopter", {256, 256}},
    {"prize_helicopter_shadow", {256, 256}},
};
}  // namespace

// Scans the table from the start and compares whole names, case included, so the first entry would
// win if a name were listed twice. The result points into static storage: callers may keep it and
// must not free it.
const SpriteInfo* SpriteRegistry::Find(std::string_view name) {
  for (const SpriteInfo& s : kSprites)
    if (s.name == name) return &s;
  return nullptr;
}

// A view of the table itself, in its written order, with no copy made.
std::span<const SpriteInfo> SpriteRegistry::All() { return kSprites; }

}  // namespace evac
