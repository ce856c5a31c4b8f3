#pragma once
// Timed sequences as C++20 coroutines. A behaviour starts one with startRoutine(); it runs at once
// up to its first wait, and the engine resumes it once the wait is over (after the per-frame
// steps). It belongs to its behaviour: destroying the behaviour or deactivating its object stops it.
//
//   Routine Door::swing() {
//     co_await wait::seconds(0.5f);   // game time; stands still at time scale 0
//     co_await wait::realSeconds(1);  // real time
//     co_await wait::frame();         // the next frame
//     co_await otherRoutine();        // runs another sequence to its end
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ph {

struct Wake {
  enum class Kind { Now, GameTime, RealTime, Frame, Until } kind = Kind::Now;
  double at = 0.0;              // game or real time, or the frame number to wait past
  std::function<bool()> until;  // Kind::Until: resume once this returns true
};

class Routine {
 public:
  struct promise_type {
    Wake wake;
    std::coroutine_handle<promise_type> child;   // the nested sequence this one waits for
    std::coroutine_handle<promise_type> continuation;  // the sequence waiting for this one
    bool finished = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        h.promise().finished = true;
        if (auto c = h.promise().continuation) {
          c.promise().child = {};
          return c;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return bool(handle_); }

  // Awaiting a routine runs it as a nested sequence.
  struct Awaiter {
    Handle child;
    bool await_ready() { return !child; }
    bool await_suspend(Handle parent) {
      child.resume();
      if (child.promise().finished) return false;  // done without waiting: go straight on
      parent.promise().child = child;
      child.promise().continuation = parent;
      return true;
    }
    void await_resume() {}
    ~Awaiter() {
      if (child) child.destroy();
    }
  };
  Awaiter operator co_await() && { return Awaiter{release()}; }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  Wake wake;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wake = std::move(wake); }
  void await_resume() const noexcept {}
};
}  // namespace detail

namespace wait {
detail::WaitAwaiter seconds(double s);        // game time
detail::WaitAwaiter realSeconds(double s);    // real time
detail::WaitAwaiter frame();                  // the next frame
detail::WaitAwaiter until(std::function<bool()> condition);  // checked once a frame
}  // namespace wait

// Identifies a started sequence, to stop it.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace ph
