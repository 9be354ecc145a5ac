// FDULR120, the accounting module's edit of an accounting account for
// printing, as our stand-in does it. Nine arguments:
//
//   1 common area
//   2 account in, X(35) (the 30-character account and five spaces)
//   3 edited account out, X(35)
//   4 account text out, X(100)
//   5 code, X(3)        (the office code of the group, or spaces)
//   6 X(4), not read
//   7 account name, X(40)
//   8 X(2), not read    (the callers send "01")
//   9 edit format, X(2) ("00", "01" or "04" from the callers)
//
// The edit: the account up to its last non-space character, with a "." after
// its first, second, fourth and sixth characters where more characters
// follow ("1101010001" -> "1.1.01.01.0001", "57" -> "5.7"); at most 34
// characters, so it always fits argument 3, which is padded with spaces.
// Argument 4 is that edit, one space, the name of argument 7 up to its last
// non-space character, one space, and "[" + argument 5 + argument 9 + "]",
// padded with spaces (at most 83 characters), so a report shows which code and
// format were passed. Nothing else is written, and the program keeps no
// state: every call edits afresh.
#include <string>

#include "core/encoding.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite::detail {
namespace {

constexpr std::size_t kAccountSize = 35;
constexpr std::size_t kTextSize = 100;
constexpr std::size_t kCodeSize = 3;
constexpr std::size_t kFillerSize = 4;
constexpr std::size_t kNameSize = 40;
constexpr std::size_t kFormatSize = 2;

std::string edit_account(std::string_view account) {
  std::string edited;
  for (std::size_t i = 0; i < account.size(); ++i) {
    edited += account[i];
    const std::size_t taken = i + 1;
    if (taken < account.size() && (taken == 1 || taken == 2 || taken == 4 || taken == 6)) edited += '.';
  }
  return edited;
}

class Fdulr120 final : public SizedStandIn<core::ca::kSize, kAccountSize, kAccountSize, kTextSize, kCodeSize,
                                           kFillerSize, kNameSize, kFormatSize, kFormatSize> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const std::string edited = edit_account(core::read_text_trimmed(params[1].first(kAccountSize)));
    core::write_text(params[2].first(kAccountSize), edited);
    const std::string text = edited + ' ' + std::string(core::read_text_trimmed(params[6].first(kNameSize))) +
                             " [" + std::string(core::read_text(params[4].first(kCodeSize))) +
                             std::string(core::read_text(params[8].first(kFormatSize))) + "]";
    core::write_text(params[3].first(kTextSize), text);
  }
};

}  // namespace

void register_account_edit_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Fdulr120>(runtime, "FDULR120", services);
}

}  // namespace oquz::suite::detail
