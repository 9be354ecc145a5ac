// Fields taken from areas, and the compile-time checks of a layout.
#include "core/layout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <utility>
#include <vector>

namespace oquz::core {
namespace {

// The three fields tile the ten bytes without a gap: text in bytes 0 to 3, digits in 4 to 6,
// packed in 7 to 9. The checks below rely on these numbers.
struct Sample {
  static constexpr std::size_t kSize = 10;
  static constexpr Field kCode{0, 4, Encoding::kText};
  static constexpr Field kCount{4, 3, Encoding::kDigits};
  static constexpr Field kAmount{7, 3, Encoding::kPacked};
};
static_assert(fits<Sample>(Sample::kAmount));
static_assert(contiguous({Sample::kCode, Sample::kCount, Sample::kAmount}, Sample::kSize));
// Without kCount, bytes 4 to 6 belong to no field.
static_assert(!contiguous({Sample::kCode, Sample::kAmount}, Sample::kSize));
// The fields join up but end at 7, short of the size 10.
static_assert(!contiguous({Sample::kCode, Sample::kCount}, Sample::kSize));
static_assert(disjoint({Sample::kCode, Sample::kCount, Sample::kAmount}));
// The second field covers bytes 3 and 4, and byte 3 is already the last of kCode.
static_assert(!disjoint({Sample::kCode, Field{3, 2, Encoding::kText}}));
// 8 + 3 ends at 11, one past the area. The next check refuses an offset of 11 even for an empty
// field.
static_assert(!fits(10, Field{8, 3, Encoding::kText}));
static_assert(!fits(10, Field{11, 0, Encoding::kText}));
static_assert(!fits(10, Field{1, static_cast<std::size_t>(-1), Encoding::kText}));  // no wrap-around
// An empty field exactly at the end is allowed, since offset plus width is still 10.
static_assert(fits(10, Field{10, 0, Encoding::kText}));
// The new field starts where the previous one ends, 0 + 4 = 4.
static_assert(after(Sample::kCode, 3, Encoding::kDigits) == Sample::kCount);
// The offset counts from the start of the enclosing field: 4 + 1 = 5.
static_assert(part_of(Sample::kCount, 1, 2, Encoding::kDigits) == Field{5, 2, Encoding::kDigits});
static_assert(all_fit(Sample::kSize, {Sample::kCode, Sample::kCount, Sample::kAmount}));
// A field is never taken from a temporary container, whose bytes would be
// gone by the next statement; a named record, or a span (which only
// borrows), may give its fields.
template <typename Record>
concept GivesFields = requires(Record&& record) { at(std::forward<Record>(record), Sample::kCode); };
// A plain type makes the concept's parameter an rvalue, while Type& collapses to an lvalue; that
// is how a temporary is told from a named record.
static_assert(!GivesFields<std::vector<char>>);
static_assert(!GivesFields<std::array<char, Sample::kSize>>);
static_assert(!GivesFields<const std::vector<char>>);
static_assert(GivesFields<std::vector<char>&>);
static_assert(GivesFields<const std::vector<char>&>);
static_assert(GivesFields<std::span<char, Sample::kSize>>);
static_assert(GivesFields<ConstArea>);

TEST(Layout, AtGivesTheFieldsBytes) {
  std::vector<char> record(Sample::kSize, ' ');
  Area area(record);
  Area count = at(area, Sample::kCount);
  // Equal addresses show that the field is a view into the record and not a copy.
  EXPECT_EQ(count.data(), record.data() + 4);
  EXPECT_EQ(count.size(), 3u);
  EXPECT_EQ(at(record, Sample::kAmount).data(), record.data() + 7);

  const std::vector<char>& view = record;
  EXPECT_EQ(at(view, Sample::kCode).size(), 4u);
  std::array<char, Sample::kSize> fixed{};
  // The span here is itself a temporary, but the bytes belong to fixed, so the address stays
  // valid.
  EXPECT_EQ(at(std::span<char, Sample::kSize>(fixed), Sample::kCount).data(), fixed.data() + 4);
}

TEST(LayoutDeathTest, FieldOutsideTheAreaStops) {
  std::vector<char> short_record(8, ' ');
  // The field would end at 7 + 3 = 10, two bytes past this record. Writable and read-only areas
  // are both checked.
  EXPECT_DEATH(at(Area(short_record), Sample::kAmount), "offset 7, width 3 lies outside an area of 8 bytes");
  EXPECT_DEATH(at(ConstArea(short_record), Sample::kAmount), "outside an area of 8 bytes");
}

}  // namespace
}  // namespace oquz::core
