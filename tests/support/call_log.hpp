// What the stand-in programs of a test received, call by call, and the small
// byte helpers the tests compare those arguments with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/area.hpp"
#include "core/common_area.hpp"

namespace oquz::testing {

// One call a stand-in received: its arguments' bytes as they arrived (the
// common area left out: it is the test's own and tests read it directly).
struct ReceivedCall {
  std::string name;
  std::vector<std::string> args;
};

// The calls, in the order they were made.
class CallLog {
 public:
  void record(std::string name, std::span<const Area> params) {
    ReceivedCall call{std::move(name), {}};
    for (const Area& a : params) {
      call.args.emplace_back(a.size() == core::ca::kSize ? std::string() : std::string(a.data(), a.size()));
    }
    calls_.push_back(std::move(call));
  }
  // A mark among the calls, without arguments (a test's own step).
  void note(std::string what) { calls_.push_back({std::move(what), {}}); }
  void clear() { calls_.clear(); }

  std::vector<ReceivedCall> calls_to(std::string_view name) const {
    std::vector<ReceivedCall> out;
    for (const auto& c : calls_) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> call_order() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
  }

 private:
  std::vector<ReceivedCall> calls_;
};

// Bytes of a little-endian 2-byte word, as the stand-ins receive them.
inline std::string word(std::uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Text padded with spaces to WIDTH (cut to WIDTH when longer).
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace oquz::testing
