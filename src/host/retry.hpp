// Bounded retry: every loop of the system that tries an operation again
// (a locked record, a busy store) pauses between attempts, the pause growing
// from a first value to a ceiling, and gives up once the time budget is
// spent, returning the last outcome so that the caller reports it. The time
// source and the sleep are injected so that tests run without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <utility>

namespace oquz::host {

struct RetryPolicy {
  std::chrono::milliseconds first_pause{10};
  std::chrono::milliseconds longest_pause{200};
  std::chrono::milliseconds give_up_after{30'000};
};

// The time source and the sleep of the retry loops.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleep(std::chrono::milliseconds pause) = 0;
};

// The machine's steady clock and a real sleep.
class SystemWaiter final : public Waiter {
 public:
  std::chrono::steady_clock::time_point now() override;
  void sleep(std::chrono::milliseconds pause) override;
};

// A waiter for tests: sleeping only moves its own time forward.
class FakeWaiter final : public Waiter {
 public:
  std::chrono::steady_clock::time_point now() override { return now_; }
  void sleep(std::chrono::milliseconds pause) override {
    now_ += pause;
    slept_ += pause;
    ++sleeps_;
  }
  std::chrono::milliseconds slept() const { return slept_; }
  int sleeps() const { return sleeps_; }

 private:
  std::chrono::steady_clock::time_point now_{};
  std::chrono::milliseconds slept_{0};
  int sleeps_ = 0;
};

// The pauses of one retry loop. pause() sleeps the next pause and answers
// true, or answers false without sleeping when that pause would end past
// the time budget.
class Backoff {
 public:
  Backoff(const RetryPolicy& policy, Waiter& waiter);
  bool pause();
  int pauses() const { return pauses_; }

 private:
  RetryPolicy policy_;
  Waiter& waiter_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds next_;
  int pauses_ = 0;
};

// Runs ATTEMPT; while AGAIN(outcome) holds and the budget allows, pauses and
// runs it again. Returns the last outcome (the one given up on, if any).
template <class Attempt, class Again>
auto retry(const RetryPolicy& policy, Waiter& waiter, Attempt&& attempt, Again&& again) {
  Backoff backoff(policy, waiter);
  auto outcome = attempt();
  while (again(outcome) && backoff.pause()) outcome = attempt();
  return outcome;
}

}  // namespace oquz::host
