// What the stand-in programs share: the services of the installation, their
// declared parameter sizes, and the registration of each group of programs.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/common_area.hpp"
#include "core/layout.hpp"
#include "host/program.hpp"
#include "host/runtime.hpp"
#include "recman/status.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::suite::detail {

class StandIn : public host::Program {
 public:
  StandIn(host::Runtime& runtime, std::shared_ptr<SuiteServices> services)
      : host::Program(runtime), services_(std::move(services)) {}

 protected:
  SuiteServices& services() { return *services_; }

 private:
  std::shared_ptr<SuiteServices> services_;
};

// A stand-in whose parameters have the fixed sizes SIZES, in order.
template <std::size_t... Sizes>
class SizedStandIn : public StandIn {
 public:
  using StandIn::StandIn;
  std::span<const std::size_t> parameter_sizes() const final { return kSizes; }

 private:
  static constexpr std::array<std::size_t, sizeof...(Sizes)> kSizes{Sizes...};
};

// A code as the dictionary keys it: up to its first space, upper case.
std::string upper_code(ConstArea field);

// Shows an error as SVEBR31 does: one line in the error log and, when
// ON_SCREEN, one on standard error.
void report_error(SuiteServices& services, host::Runtime& runtime, std::string_view message, bool on_screen = true);

template <class P>
void register_stand_in(host::Runtime& runtime, std::string name, const std::shared_ptr<SuiteServices>& services) {
  runtime.register_program(
      std::move(name), [services](host::Runtime& rt) { return std::make_unique<P>(rt, services); }, false);
}

void register_dictionary_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_log_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_utility_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_creator_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_voucher_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_service_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);
void register_account_edit_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services);

}  // namespace oquz::suite::detail
