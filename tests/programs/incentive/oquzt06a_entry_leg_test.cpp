// The incentive run's entry legs byte for byte, the entry area that keeps
// what no leg sets, and the key paths of the accounting movement files that
// the listing reads them by.
#include "programs/incentive/oquzt06a_entry_leg.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/fixture.hpp"

namespace oquz::programs::oquzt06a {
namespace {

namespace ca = core::ca;
using core::Decimal;

std::string spaces(std::size_t n) { return std::string(n, ' '); }
std::string padded(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, n));
  s.resize(n, ' ');
  return s;
}
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

const PostingParameters kPosting{12345, "TEXTO DEL ASIENTO", "EXC", 7, "0101", "T", "OR1", "OR2"};

std::vector<char> common_area() {
  std::vector<char> common = ca::make_blank();
  Area area(common);
  core::write_text(at(area, ca::kCompanyCode), "0042");  // the entries are company "0001" all the same
  core::write_text(at(area, ca::kProcessDate), "20261130");
  core::write_text(at(area, ca::kUserCode), "00001234");
  core::write_text(at(area, ca::kStampCode), "00000077");
  return common;
}

EntryLeg leg(std::string_view office_code, std::string_view posting_office, std::string_view account,
             const char* amount) {
  return EntryLeg{"000", office_code, posting_office, account, *Decimal::parse(amount), "00100200012345678",
                  14050937};
}

TEST(IncentiveEntryLeg, EveryByteOfALeg) {
  const std::vector<char> common = common_area();
  IncentiveEntryArea area;
  area.start_run();
  area.set_voucher_number(42);
  area.build_leg(common, kPosting, leg("001", "101", "430105IGUALA", "1234.56"));

  const std::string expected =
      std::string("0001") + "000" + "001" + "101" + "OR1" + "OR2" + "20261130" + "T" + "000042" +
      padded("430105IGUALA", 30) + "0000" + "2" + "ABONO VESPADRINO AL COLMAR TUSCO   " +
      bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45, 0x6C}) +  // 1,234.56
      bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}) +  // the second amount, zero
      spaces(4) +                                                // never set: as loaded
      "0000000000" + "0000000000" + "0000000" + spaces(20) + "0000000000" +
      bytes({0x00, 0x00, 0x01, 0x23, 0x4F}) +  // user 00001234
      "00100200012345678" + spaces(3) + spaces(20) + "EXC" + "007" + "012345" + padded("TEXTO DEL ASIENTO", 25) +
      spaces(125) + bytes({0x00, 0x00, 0x00, 0x07, 0x7F}) +  // stamp 00000077
      bytes({0x01, 0x40, 0x50, 0x93, 0x7F}) +                // time 14050937
      "1" + bytes({0x02, 0x02, 0x61, 0x13, 0x0F});           // 20261130
  ASSERT_EQ(expected.size(), AccountingMovementRecord::kSize);
  EXPECT_EQ(std::string(area.record().begin(), area.record().end()), expected);

  // The next leg fills the area again; the voucher number and the second
  // auxiliary code stay as they were.
  std::string second = expected;
  second.replace(34, 30, padded("21050109", 30));
  second.replace(104, 8, bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0C}));  // 0.10
  area.build_leg(common, kPosting, leg("001", "101", "21050109", "0.10"));
  EXPECT_EQ(std::string(area.record().begin(), area.record().end()), second);

  // The start of the next run: no voucher number yet.
  area.start_run();
  EXPECT_EQ(std::string(area.record().begin() + 28, area.record().begin() + 34), "000000");
}

// Legs filed in the accounting movement files, read back by the key paths
// that the listing reads: path 0 (with the movement code) and path 4
// (without it).
class MovementKeyPaths : public testing::FileProgramsTest {
 protected:
  void insert(std::string_view code, ConstArea record) {
    testing::Access access = access_for(code);
    std::copy(record.begin(), record.end(), access.record.begin());
    access.set("00002");
    call(code, access);
    ASSERT_EQ(access.status(), "0000000") << code;
  }
  // The records in the order of KEY_NUMBER, with the key buffer each read
  // filled (the record itself for "0000").
  std::vector<std::pair<std::string, std::string>> in_order(std::string_view code, std::string_view key_number,
                                                            std::size_t buffer) {
    std::vector<std::pair<std::string, std::string>> out;
    testing::Access access = access_for(code);
    for (std::string_view op : {"00012", "00006", "00006", "00006"}) {
      access.set(op, key_number, "00r");
      call(code, access);
      if (access.status() != "0000000") break;
      const std::string key = key_number == "0000" ? access.text().substr(0, 69)
                                                   : std::string(access.keys[buffer].begin(), access.keys[buffer].end());
      out.emplace_back(access.text(), key);
    }
    return out;
  }
};

TEST_F(MovementKeyPaths, PrimaryOrderWithTheCodeAndPathFourWithout) {
  std::vector<char> common = common_area();
  IncentiveEntryArea a;
  a.set_voucher_number(7);
  a.build_leg(common, kPosting, leg("900", "001", "430105IGUALA", "1.00"));
  const std::string leg_a(a.record().begin(), a.record().end());
  a.build_leg(common, kPosting, leg("100", "002", "430105IGUALA", "2.00"));
  const std::string leg_b(a.record().begin(), a.record().end());

  for (std::string_view code : {"OQUZA09", "FDULA02"}) {
    SCOPED_TRACE(std::string(code));
    // Two legs of one group may share their whole key (legs 2 and 4 of a
    // group post to the same account).
    insert(code, leg_a);
    insert(code, leg_a);
    insert(code, leg_b);

    const auto primary = in_order(code, "0000", 0);
    ASSERT_EQ(primary.size(), 3u);
    EXPECT_EQ(primary[0].first, leg_b);  // code 100 before 900
    EXPECT_EQ(primary[1].first, leg_a);
    EXPECT_EQ(primary[0].second, leg_b.substr(0, 69));

    const auto by_office = in_order(code, "0004", 3);
    ASSERT_EQ(by_office.size(), 3u);
    EXPECT_EQ(by_office[0].first, leg_a);  // office 001 before 002, whatever the code
    EXPECT_EQ(by_office[2].first, leg_b);
    // Company, currency, office, origins, date, voucher, account,
    // auxiliary, side: the first 69 bytes without the code.
    EXPECT_EQ(by_office[2].second, leg_b.substr(0, 7) + leg_b.substr(10, 59));
    EXPECT_EQ(by_office[2].second, "0001000002OR1OR220261130T000007" + padded("430105IGUALA", 30) + "00002");
  }
}

}  // namespace
}  // namespace oquz::programs::oquzt06a
