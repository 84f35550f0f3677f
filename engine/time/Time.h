// Frame time for the game: scaled and unscaled, the fixed physics step, the time scale with
// the 1/3 s cap, and the pacing settings the windowed loop obeys. Reads go to the current World.
#pragma once

#include <cstdint>

namespace evac {

class TimeState {
 public:
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
  static constexpr int kMaxFixedStepsPerFrame = 1000;
  static constexpr double kMinFixedDeltaTime = 0.0001;  // [Units: s]
  static constexpr double kMaxTimeScale = 100;

  // Advances one frame by a real frame length; returns the scaled delta of that frame.
  void BeginFrame(double unscaledDelta);
  void BeginFixedStep() { inFixedStep_ = true; fixedTime_ += fixedDeltaTime_; }
  void EndFixedStep() { inFixedStep_ = false; }

  double deltaTime() const noexcept { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledDeltaTime() const noexcept { return unscaledDeltaTime_; }
  double time() const noexcept { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const noexcept { return unscaledTime_; }
  double fixedTime() const noexcept { return fixedTime_; }
  double fixedDeltaTime() const noexcept { return fixedDeltaTime_; }
  double timeScale() const noexcept { return timeScale_; }
  int64_t frameCount() const noexcept { return frameCount_; }
  bool inFixedStep() const noexcept { return inFixedStep_; }

  // Clamped to 0..100 (a NaN stops time), so the accumulated time stays finite.
  void SetTimeScale(double scale) { timeScale_ = scale > 0 ? (scale < kMaxTimeScale ? scale : kMaxTimeScale) : 0; }
  // Steps below 0.1 ms, and NaN, are ignored.
  void SetFixedDeltaTime(double step) { if (step >= kMinFixedDeltaTime && step <= 1e9) fixedDeltaTime_ = step; }

  int targetFrameRate = -1;  // [Units: frames/s] -1 = as fast as the display allows
  int vSyncCount = 1;        // 0 = off
  bool logEnabled = true;

  // Fixed steps owed by the scaled time accumulated so far (the accumulator keeps the rest).
  int TakeFixedSteps();

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedDeltaTime_ = 0.02;
  double accumulator_ = 0;
  double timeScale_ = 1;
  int64_t frameCount_ = -1;  // 0 during the first frame
  bool inFixedStep_ = false;
};

// The game's view of time (static, reading the current World).
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static int vSyncCount();
  static void SetVSyncCount(int count);
};

// The engine's log. Off means nothing is printed (the game switches it off at start).
struct Debug {
  static bool logEnabled();
  static void SetLogEnabled(bool enabled);
  static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace evac
