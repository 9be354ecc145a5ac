// OMYZR45: the voucher and receipt numbers of a cash movement, as the suite's
// operations module keeps them. Parameters: common area, the query area (the
// 279-byte movement followed by spaces, 500), the voucher number 9(15), the
// receipt number 9(15), a 9(3) area and areas of 30, 15, 20 and 10
// characters. The numbers come from the installation's record file of the
// file program OMYZA45 (109-byte records: the movement's first 79 bytes,
// then the voucher and the receipt number as 15 display digits each, loaded
// with `oquz load OMYZA45`), read with a get-equal on the movement's first
// 79 bytes and closed again. A movement without a record there, or a file
// that cannot be read, answers two zeros. No other argument is touched.
#include <array>

#include "core/encoding.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite::detail {
namespace {

constexpr std::size_t kQuerySize = 500;
constexpr std::size_t kNumberSize = 15;
constexpr std::size_t kMovementKeySize = 79;

// The OMYZA45 record: the movement key, the voucher number, the receipt
// number.
struct VoucherNumberRecord {
  static constexpr std::size_t kSize = 109;
  static constexpr core::Field kMovementKey{0, kMovementKeySize, core::Encoding::kBytes};
  static constexpr core::Field kVoucherNumber{79, kNumberSize, core::Encoding::kDigits};
  static constexpr core::Field kReceiptNumber{94, kNumberSize, core::Encoding::kDigits};
};
static_assert(VoucherNumberRecord::kReceiptNumber.end() == VoucherNumberRecord::kSize);

class Omyzr45 final : public SizedStandIn<core::ca::kSize, kQuerySize, kNumberSize, kNumberSize, 3, 30, 15, 20, 10> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const Area common = params[0];
    std::array<char, VoucherNumberRecord::kSize> record;
    record.fill(' ');
    const ConstArea movement = params[1].first(kMovementKeySize);
    std::copy(movement.begin(), movement.end(), record.begin());

    std::uint64_t voucher = 0;
    std::uint64_t receipt = 0;
    access("00005", common, record);
    if (core::text_equals(ConstArea(status_), "0000000")) {
      voucher = core::read_digits(core::at(Area(record), VoucherNumberRecord::kVoucherNumber));
      receipt = core::read_digits(core::at(Area(record), VoucherNumberRecord::kReceiptNumber));
    }
    access("00001", common, record);
    core::write_digits(params[2].first(kNumberSize), voucher);
    core::write_digits(params[3].first(kNumberSize), receipt);
  }

 private:
  // One access call to OMYZA45, read-only on the primary key.
  void access(std::string_view op, Area common, std::array<char, VoucherNumberRecord::kSize>& record) {
    core::write_text(Area(op_), op);
    core::write_text(Area(key_number_), "0000");
    core::write_text(Area(open_mode_), "00r");
    status_.fill(' ');
    call(omyza45_, {common, Area(op_), Area(record), Area(status_), Area(key_number_), Area(open_mode_)});
  }

  std::array<char, 5> op_{};
  std::array<char, 7> status_{};
  std::array<char, 4> key_number_{};
  std::array<char, 3> open_mode_{};
  host::CallSite omyza45_{"OMYZA45"};
};

}  // namespace

void register_voucher_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Omyzr45>(runtime, "OMYZR45", services);
}

}  // namespace oquz::suite::detail
