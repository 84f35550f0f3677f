// Resumable routines as C++20 coroutines. A member function returning Routine is started with
// Behaviour::StartCoroutine, which runs it at once up to its first co_await; the scheduler then
// resumes it in the routine phase of later frames. Routines never capture by reference: they
// are member functions or take their arguments by value.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) { Flash(); co_await WaitForSeconds(0.1f); }
//   }
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace evac {

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
// The size class of the frame this thread allocated last (kUnpooledFrame for frames too large
// to recycle): a promise reads it on construction, right after its frame was allocated.
inline constexpr uint8_t kUnpooledFrame = 0xff;
uint8_t LastRoutineFrameClass() noexcept;
}  // namespace detail

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealtimeSeconds, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    uint8_t frameClass = detail::LastRoutineFrameClass();  // for RoutineReserve
    double seconds = 0;
    std::coroutine_handle<promise_type> child;  // for WaitKind::Child
    std::exception_ptr exception;
    std::exception_ptr childException;  // what ended the awaited child, rethrown in the parent

    Routine get_return_object() noexcept {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    // Frames come from per-size free lists, so starting a routine during play (a blink, a
    // bullet's lifetime) reuses a finished routine's memory instead of asking the heap.
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
  Handle Release() noexcept { return std::exchange(handle_, {}); }
  // The size class of its frame (detail::kUnpooledFrame when it has none or it is not pooled).
  uint8_t frameClass() const noexcept { return handle_ ? handle_.promise().frameClass : detail::kUnpooledFrame; }

  // `co_await child;` runs the child routine to its end (with the same owner) and then
  // continues, in the same frame as the child's last step. What ends the child (a missing
  // reference, a bug) ends the parent at that point too, as a plain call would. Stopping the
  // parent stops the child.
  struct ChildAwaiter {
    Handle child;
    promise_type* parent = nullptr;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parentHandle) noexcept {
      parent = &parentHandle.promise();
      parent->wait = WaitKind::Child;
      parent->child = child;
    }
    void await_resume() const {
      if (parent && parent->childException) std::rethrow_exception(std::exchange(parent->childException, {}));
    }
  };
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{Release()}; }
  // Awaiting a named routine hands it over the same way (it is empty afterwards).
  ChildAwaiter operator co_await() & noexcept { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle handle) noexcept : handle_(handle) {}
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the first frame whose scaled time reaches now + seconds (never the same frame).
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
// Same, in unscaled real time.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::RealtimeSeconds, seconds}; }
// Resumes in the routine phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }

// Names one started routine so it can be stopped. Stale handles are harmless.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const noexcept { return generation != 0; }
};

}  // namespace evac
