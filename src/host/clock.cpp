// The host's clock: the machine's local date and time, and a fixed clock
// for tests.
#include "host/clock.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace oquz::host {
namespace {

struct LocalNow {
  std::tm tm{};
  int hundredths = 0;
};

LocalNow local_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  LocalNow result;
  localtime_r(&seconds, &result.tm);
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  // Milliseconds are cut, not rounded: 987 ms gives 98. The clamp keeps two digits even if
  // to_time_t rounded up and the difference is negative.
  result.hundredths = static_cast<int>(std::clamp<long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10, 0, 99));
  return result;
}

// Copies exactly eight characters with no length check, so the text must hold at least that many.
Digits8 to_digits(const std::string& text) {
  Digits8 digits{};
  std::copy_n(text.begin(), digits.size(), digits.begin());
  return digits;
}

// Tests length and digits only, not the calendar: "20241399" passes.
Digits8 checked(std::string_view text, const char* what) {
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::invalid_argument(fmt::format("fixed clock: {} must be 8 digits, got \"{}\"", what, text));
  Digits8 digits{};
  std::copy(text.begin(), text.end(), digits.begin());
  return digits;
}

}  // namespace

Digits8 SystemClock::date() {
  const LocalNow now = local_now();
  // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 become "20240105".
  return to_digits(fmt::format("{:04}{:02}{:02}", now.tm.tm_year + 1900, now.tm.tm_mon + 1, now.tm.tm_mday));
}

Digits8 SystemClock::time() {
  const LocalNow now = local_now();
  return to_digits(fmt::format("{:02}{:02}{:02}{:02}", now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec, now.hundredths));
}

FixedClock::FixedClock(std::string_view date, std::string_view time) { set(date, time); }

void FixedClock::set(std::string_view date, std::string_view time) {
  // Both texts are checked before either field changes, so a bad time throws and leaves the old
  // date in place too.
  const Digits8 d = checked(date, "date");
  const Digits8 t = checked(time, "time");
  std::lock_guard lock(mutex_);
  date_ = d;
  time_ = t;
}

Digits8 FixedClock::date() {
  // The copy is taken under the lock, so it never mixes two set() calls.
  std::lock_guard lock(mutex_);
  return date_;
}

Digits8 FixedClock::time() {
  std::lock_guard lock(mutex_);
  return time_;
}

}  // namespace oquz::host
