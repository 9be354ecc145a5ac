// Bounded retry: the system waiter and the growing pauses of one loop.
#include "host/retry.hpp"

#include <algorithm>
#include <thread>

namespace oquz::host {

std::chrono::steady_clock::time_point SystemWaiter::now() { return std::chrono::steady_clock::now(); }

void SystemWaiter::sleep(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

// A first pause of 0 becomes 1 ms, since doubling 0 would never grow.
Backoff::Backoff(const RetryPolicy& policy, Waiter& waiter)
    : policy_(policy), waiter_(waiter), start_(waiter.now()), next_(std::max(policy.first_pause, std::chrono::milliseconds{1})) {
  // A ceiling below the first pause is raised to it.
  policy_.longest_pause = std::max(policy_.longest_pause, next_);
}

bool Backoff::pause() {
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(waiter_.now() - start_);
  // A pause that ends exactly on the budget is still taken.
  if (spent + next_ > policy_.give_up_after) return false;
  waiter_.sleep(next_);
  ++pauses_;
  // The default policy gives 10, 20, 40, 80, 160, then 200 ms.
  next_ = std::min(next_ * 2, policy_.longest_pause);
  return true;
}

}  // namespace oquz::host
