// Services of the suite's other modules that the module calls by name and
// that are not file programs: SVEBR53 (shows a message by its code), SVEBR38
// (date arithmetic) and FDULR04 (the accounting module's poster of entry
// legs, whose requests are kept in the capture file FDULX04). Each is
// stateless: the module cancels SVEBR53 and FDULR04 after every call.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/calendar.hpp"
#include "core/encoding.hpp"
#include "recman/btrv.hpp"
#include "suite/posting_capture.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite::detail {
namespace {

// SVEBR53: common area. The message of CA-MESSAGE-CODE (an 8-digit number
// and one character) goes to the error log and to standard error, with its
// text where the stand-in knows the message.
class Svebr53 final : public SizedStandIn<core::ca::kSize> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const std::string code(core::read_text(core::at(ConstArea(params[0]), core::ca::kMessageCode)));
    std::string shown;
    for (char c : code) shown += (c >= 0x20 && c <= 0x7E) ? c : '?';
    const std::string_view text = message_text(std::string_view(code).substr(0, 8));
    report_error(services(), runtime(),
                 text.empty() ? fmt::format("SVEBR53: message {}", shown)
                              : fmt::format("SVEBR53: message {}: {}", shown, text));
  }

 private:
  // The messages the module shows.
  static std::string_view message_text(std::string_view number) {
    if (number == "00000195") return "no exchange rate for the processing date; nothing was changed";
    return {};
  }
};

// SVEBR38: common area, date 9(8) DDMMYYYY, result 9(8) DDMMYYYY, term 9(4),
// mode 9(1). Mode 1 adds the term in months to the date; a day past the end
// of the month reached becomes that month's last day. A date that is not a
// real day, a result past the year 9999, or another mode leaves the result
// as it came.
class Svebr38 final : public SizedStandIn<core::ca::kSize, 8, 8, 4, 1> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const ConstArea date = params[1].first(8);
    const Area result = params[2].first(8);
    const ConstArea term = params[3].first(4);
    const ConstArea mode = params[4].first(1);
    if (mode[0] != '1' || !all_digits(date)) return;
    const std::uint64_t ddmmyyyy = core::read_digits(date);
    const auto yyyymmdd = static_cast<std::uint32_t>(ddmmyyyy % 10000 * 10000 + ddmmyyyy / 10000 % 100 * 100 +
                                                     ddmmyyyy / 1000000);
    const std::optional<core::Date> from = core::to_date(yyyymmdd);
    if (!from) return;
    const std::int64_t months = static_cast<std::int64_t>(from->year) * 12 + (from->month - 1) +
                                static_cast<std::int64_t>(core::read_digits(term));
    const auto year = static_cast<int>(months / 12);
    const auto month = static_cast<int>(months % 12) + 1;
    if (year > 9999) return;
    const int day = std::min(from->day, core::days_in_month(year, month));
    core::write_digits(result, static_cast<std::uint64_t>(day) * 1000000 + static_cast<std::uint64_t>(month) * 10000 +
                                   static_cast<std::uint64_t>(year));
  }

 private:
  static bool all_digits(ConstArea field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
};

// FDULR04: the sixteen arguments of a posting request. The request is kept
// as the next record of the capture file (made when missing), numbered one
// after the last one the file holds. The return code is 0 when it was kept,
// otherwise the status of the record manager's refusal (the error log and
// standard error say which); nothing else answers.
constexpr std::size_t kPathSize = 44;
constexpr std::size_t kOwnerNameSize = 9;

class Fdulr04 final
    : public SizedStandIn<core::ca::kSize, 404, 44, 2, 2, 4, 4, 25, 88, 3, 20, 1, 10, 4, 4, 8> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    using R = PostingCaptureRecord;
    const Area common = params[0];
    std::array<char, R::kSize> record{};
    Area capture(record);
    auto put = [&](core::Field field, std::size_t argument) {
      const Area to = core::at(capture, field);
      std::copy_n(params[argument].begin(), to.size(), to.begin());
    };
    put(R::kLeg, 1);
    put(R::kArgument5, 4);
    put(R::kArgument6, 5);
    put(R::kArgument7, 6);
    put(R::kArgument14, 13);
    put(R::kArgument15, 14);
    put(R::kArgument16, 15);

    std::string path = data_file_path(services().settings(), kPostingCaptureCode);
    path.resize(kPathSize, ' ');
    std::array<char, recman::kPositionBlockSize> position{};
    const recman::Status status = keep(common, Area(path), position, capture);
    set_return_code(static_cast<std::int32_t>(status));
    if (status != recman::Status::kOk) {
      report_error(services(), runtime(),
                   fmt::format("FDULR04: the posting request was refused: {} ({})",
                               status_name(static_cast<std::uint16_t>(status)), static_cast<unsigned>(status)));
    }
  }

 private:
  recman::Status keep(Area common, Area path, std::span<char, recman::kPositionBlockSize> position, Area record) {
    using R = PostingCaptureRecord;
    std::array<char, kOwnerNameSize> owner;
    owner.fill(' ');
    recman::Status status = send(common, recman::Op::kOpen, position, Area(owner), path, recman::kOpenNormal);
    if (status == recman::Status::kFileNotFound) {
      std::string file_spec = single_key_create_spec(R::kSize, kPostingCapturePageSize, R::kKeySize, false);
      status = send(common, recman::Op::kCreate, position, Area(file_spec), path, -1);
      if (status == recman::Status::kOk || status == recman::Status::kFileExists) {
        status = send(common, recman::Op::kOpen, position, Area(owner), path, recman::kOpenNormal);
      }
    }
    if (status != recman::Status::kOk) return status;

    std::array<char, R::kSize> last{};
    std::array<char, R::kKeySize> key{};
    std::uint64_t number = 1;
    status = send(common, recman::Op::kGetLast, position, Area(last), Area(key), 0);
    if (status == recman::Status::kOk) {
      number = core::read_digits(core::at(ConstArea(last), R::kRequestNumber)) + 1;
    } else if (status != recman::Status::kEndOfFile) {
      close(common, position, path);
      return status;
    }
    core::write_digits(core::at(record, R::kRequestNumber), number);
    status = send(common, recman::Op::kInsert, position, record, core::at(record, R::kRequestNumber), 0);
    close(common, position, path);
    return status;
  }

  void close(Area common, std::span<char, recman::kPositionBlockSize> position, Area path) {
    std::array<char, kOwnerNameSize> owner;
    owner.fill(' ');
    (void)send(common, recman::Op::kClose, position, Area(owner), path, 0);
  }

  recman::Status send(Area common, recman::Op operation, std::span<char, recman::kPositionBlockSize> position,
                      Area data, Area key, std::int16_t key_number) {
    recman::BtrvArgs args{static_cast<std::uint16_t>(operation),
                          position,
                          data,
                          static_cast<std::uint16_t>(data.size()),
                          key,
                          key_number,
                          recman::client_area(common),
                          recman::client_word(common)};
    // The poster's own calls wait out another process that holds the store.
    return recman::btrv_waiting(*this, btrv_, args);
  }

  host::CallSite btrv_{"_BTRV"};
};

}  // namespace

void register_service_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Svebr53>(runtime, "SVEBR53", services);
  register_stand_in<Svebr38>(runtime, "SVEBR38", services);
  register_stand_in<Fdulr04>(runtime, "FDULR04", services);
}

}  // namespace oquz::suite::detail
