#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/StdCompat.h"
#include "platform/core/StepDue.h"

namespace platform {

// A resumable routine: a coroutine that waits across frames. A routine body
// returns Routine and uses co_await with NextFrame, WaitSeconds, WaitUntil or
// WaitForAnswer.
// Routines belong to the component that started them and end with it.
class Routine {
 public:
  struct promise_type;
  using Handle = compat::coroutine_handle<promise_type>;

  // What the routine waits for before its next resumption.
  struct Wait {
    enum class Kind { None, Frame, Seconds, Until, Answer } kind = Kind::None;
    float seconds = 0.0f;
    std::function<bool()> until;
  };

  struct promise_type {
    Wait wait;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }

  // Resumes the routine if its wait is over; frame time counts down timed waits.
  void Step(float deltaTime) {
    if (Done()) return;
    Wait& wait = handle_.promise().wait;
    switch (wait.kind) {
      case Wait::Kind::Seconds:
        wait.seconds -= deltaTime;
        if (wait.seconds > 0.0f) return;
        break;
      case Wait::Kind::Until:
      case Wait::Kind::Answer:
        if (!wait.until()) return;
        break;
      case Wait::Kind::None:
      case Wait::Kind::Frame: break;
    }
    Resume();
  }

  // How soon Step has work: a timed wait when its seconds run out, a wait
  // for an answer once it has come (only an event or a step brings one),
  // any other wait every step (a condition is looked at every step).
  StepDue Due() const {
    if (Done()) return DueOnEvent;
    const Wait& wait = handle_.promise().wait;
    if (wait.kind == Wait::Kind::Seconds) return std::max(0.0f, wait.seconds);
    if (wait.kind == Wait::Kind::Answer) return wait.until() ? DueNow : DueOnEvent;
    return DueNow;
  }
  // Seconds a host rested through without steps count down a timed wait.
  void Rested(float seconds) {
    if (!Done() && handle_.promise().wait.kind == Wait::Kind::Seconds)
      handle_.promise().wait.seconds -= seconds;
  }

  // Runs the body up to its first wait (used when a routine is started).
  void Resume() {
    if (Done()) return;
    handle_.promise().wait = {};
    handle_.resume();
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

// Awaitables for routine bodies.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait.kind = Routine::Wait::Kind::Frame;
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait.kind = Routine::Wait::Kind::Seconds;
    h.promise().wait.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait.kind = Routine::Wait::Kind::Until;
    h.promise().wait.until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

// A wait for a condition that only an answer from outside (a service's
// callback, run at the start of a step) or a step can make true, such as a
// store's reply or another routine's work: a host may rest while it is
// false, since whatever brings the answer wakes it.
struct WaitForAnswer {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait.kind = Routine::Wait::Kind::Answer;
    h.promise().wait.until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
