// The suite's error report (SVEBR31) and process-log receivers (SVEBR974,
// SKORA04). They read only what they show: the label, operation and status
// of an error, the process-log record of a call. No secret field of the
// common area reaches a log.
#include <fmt/format.h>

#include "core/encoding.hpp"
#include "suite/stand_in_base.hpp"
#include "suite/suite_log.hpp"

namespace oquz::suite::detail {
namespace {

constexpr std::size_t kProcessLogSize = 325;
constexpr std::size_t kProcessLogExtraSize = 60;

// SVEBR31: common area, label 8, operation and status (2-byte binaries).
// While CA-DICTIONARY-ERROR-FLAG is "S" the error is the failed read of the
// file dictionary, after which the run ends with this program's return code:
// 1, so that a run stopped by an error never ends as a success.
class Svebr31 final : public SizedStandIn<core::ca::kSize, 8, 2, 2> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const Area common = params[0];
    const std::string label = printable_line(params[1].first(8));
    const std::uint16_t operation = core::read_u16(params[2].first(2));
    const std::uint16_t status = core::read_u16(params[3].first(2));
    const bool dictionary = core::read_text(core::at(common, core::ca::kDictionaryErrorFlag)) == "S";
    const std::string what = fmt::format("{} ({}) answered status {} ({})", operation, operation_name(operation),
                                         status, status_name(status));
    // A call refused because the store cannot be written at all, or has
    // failed (a full device), goes to the error log only: the command line
    // tells it once, with its cause, however many calls the run had.
    const bool store_refused = services().store_refusal(status);
    report_error(services(), runtime(),
                 dictionary ? fmt::format("the file dictionary ({}) could not be read: operation {}", label, what)
                            : fmt::format("file {}: operation {}", label, what),
                 !store_refused);
    set_return_code(kErrorShown);
  }

 private:
  static constexpr std::int32_t kErrorShown = 1;
};

// SVEBR974: common area, process-log record 325.
class Svebr974 final : public SizedStandIn<core::ca::kSize, kProcessLogSize> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    // The whole record, trailing spaces included: every line of the log has
    // the same length.
    if (!services().log().keeps_process_lines()) return;
    services().log().add_record(SuiteLog::Kind::kProcess, "SVEBR974 ", params[1].first(kProcessLogSize));
  }
};

// SKORA04: the access call with the insert of the process-log record (common
// area, op, record 325, extra 60, status, key number, mode). It answers
// nothing: the status argument is the status of the caller's own operation
// and is left exactly as it came.
class Skora04 final : public SizedStandIn<core::ca::kSize, 5, kProcessLogSize, kProcessLogExtraSize, 7, 4, 3> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    if (!services().log().keeps_process_lines()) return;
    services().log().add_record(SuiteLog::Kind::kProcess, "SKORA04  ", params[2].first(kProcessLogSize));
  }
};

}  // namespace

void register_log_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Svebr31>(runtime, "SVEBR31", services);
  register_stand_in<Svebr974>(runtime, "SVEBR974", services);
  register_stand_in<Skora04>(runtime, "SKORA04", services);
}

}  // namespace oquz::suite::detail
