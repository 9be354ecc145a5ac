// The host's clock: the current date (YYYYMMDD) and time (HHMMSScc) as two
// separate requests, injectable so that tests never depend on the real time.
#pragma once

#include <array>
#include <mutex>
#include <string_view>

namespace oquz::host {

using Digits8 = std::array<char, 8>;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Digits8 date() = 0;  // YYYYMMDD
  virtual Digits8 time() = 0;  // HHMMSScc
};

// The machine's local date and time.
class SystemClock final : public Clock {
 public:
  Digits8 date() override;
  Digits8 time() override;
};

// A clock for tests: answers the date and time it was set to.
class FixedClock final : public Clock {
 public:
  FixedClock(std::string_view date, std::string_view time);
  void set(std::string_view date, std::string_view time);
  Digits8 date() override;
  Digits8 time() override;

 private:
  std::mutex mutex_;
  Digits8 date_{};
  Digits8 time_{};
};

}  // namespace oquz::host
