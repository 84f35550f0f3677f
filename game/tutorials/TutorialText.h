// The pulse of a tutorial's instruction text: the text grows to 1.2 times its scale in half a
// second and back, for as long as it lives. Shared by the steps that show a text.
#pragma once

namespace evac {

class Transform;

namespace tutorial_text {

constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.5f;  // [Units: s] one way

void Pulse(Transform& text);

}  // namespace tutorial_text
}  // namespace evac
