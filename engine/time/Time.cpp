#include "engine/time/Time.h"

#include <cstdarg>
#include <cstdio>

#include "engine/scene/World.h"

namespace evac {

void TimeState::BeginFrame(double unscaledDelta) {
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  double capped = unscaledDelta > kMaximumDeltaTime ? kMaximumDeltaTime : unscaledDelta;
  deltaTime_ = capped * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

int TimeState::TakeFixedSteps() {
  // A hair of tolerance so 0.02 s frames give one step each despite binary rounding.
  const double epsilon = 1e-9;
  int steps = 0;
  while (accumulator_ + epsilon >= fixedDeltaTime_) {
    accumulator_ -= fixedDeltaTime_;
    // A frame owes at most this many steps; the time beyond is dropped, so a tiny step or a
    // huge time scale slows the game down instead of never finishing the frame.
    if (++steps == kMaxFixedStepsPerFrame) {
      accumulator_ = 0;
      break;
    }
  }
  return steps;
}

static TimeState& T() { return World::Current().time(); }

float Time::deltaTime() { return static_cast<float>(T().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime()); }
float Time::time() { return static_cast<float>(T().time()); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime()); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime()); }
float Time::timeScale() { return static_cast<float>(T().timeScale()); }
void Time::SetTimeScale(float scale) { T().SetTimeScale(scale); }
int64_t Time::frameCount() { return T().frameCount(); }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
int Time::vSyncCount() { return T().vSyncCount; }
void Time::SetVSyncCount(int count) { T().vSyncCount = count; }

bool Debug::logEnabled() {
  World* w = World::TryCurrent();
  return !w || w->time().logEnabled;
}
void Debug::SetLogEnabled(bool enabled) { T().logEnabled = enabled; }
void Debug::Log(const char* format, ...) {
  if (!logEnabled()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

}  // namespace evac
