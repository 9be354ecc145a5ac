// The suite's utilities: TRANSAC (the record manager's transaction), EXIST
// and REMOVE (files of the installation), QUITA (text cleaning) and SVEBR999
// (program names by code).
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/encoding.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite::detail {
namespace {

constexpr std::size_t kPathSize = 44;
constexpr std::size_t kShortPathSize = 42;

// TRANSAC: common area, op 5 digits, status 7 digits, key number 4 digits,
// mode 3 digits. Begin (19, with the published biases 400 and 1000), end
// (20) and abort (21) go to the record manager as sent; any other operation
// answers 1 without a call. It keeps nothing: the transaction is the record
// manager's, held for the process, and the program is cancelled after every
// call. The key number and the mode are not used, so spaces there are fine.
class Transac final : public SizedStandIn<core::ca::kSize, 5, 7, 4, 3> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const Area common = params[0];
    const std::uint64_t op = core::read_digits(params[1].first(5));
    const Area status = params[2].first(7);
    if (!is_transaction_operation(op)) {
      core::write_digits(status, static_cast<std::uint16_t>(recman::Status::kInvalidOperation));
      return;
    }
    std::array<char, recman::kPositionBlockSize> position{};
    std::array<char, 1> data{};
    std::array<char, 1> key{};
    // A begin that finds the store held by another user's transaction waits
    // for it within the installation's retry bound, as a locked record is
    // waited out; giving up answers the lock's status.
    const bool is_begin = op != static_cast<std::uint16_t>(recman::Op::kEndTransaction) &&
                          op != static_cast<std::uint16_t>(recman::Op::kAbortTransaction);
    const recman::Status answer = host::retry(
        runtime().retry_policy(), runtime().waiter(),
        [&] {
          recman::BtrvArgs args{static_cast<std::uint16_t>(op), position, data, 0, key, 0,
                                recman::client_area(common), recman::client_word(common)};
          return recman::btrv(*this, btrv_, args);
        },
        [&](recman::Status outcome) { return is_begin && outcome == recman::Status::kRecordLocked; });
    core::write_digits(status, static_cast<std::uint16_t>(answer));
  }

 private:
  static bool is_transaction_operation(std::uint64_t op) {
    const auto base = static_cast<std::uint16_t>(recman::Op::kBeginTransaction);
    return op == base || op == base + 400 || op == base + 1000 || op == base + 1400 ||
           op == static_cast<std::uint16_t>(recman::Op::kEndTransaction) ||
           op == static_cast<std::uint16_t>(recman::Op::kAbortTransaction);
  }

  host::CallSite btrv_{"_BTRV"};
};

// The path of a field as the mapper places it, or nullopt when the mapper
// refuses it or it would land outside the installation (a drive mapped
// elsewhere, a link that leads out).
std::optional<host::MappedPath> inside_installation(const host::PathMapper& paths,
                                                    const std::filesystem::path& root, ConstArea field) {
  auto mapped = paths.map(field);
  if (!mapped) return std::nullopt;
  std::error_code error;
  const auto base = std::filesystem::weakly_canonical(root, error);
  if (error) return std::nullopt;
  const auto target = std::filesystem::weakly_canonical(mapped->location, error);
  if (error) return std::nullopt;
  const auto relative = target.lexically_relative(base);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return std::nullopt;
  return mapped;
}

// EXIST: path 44 (42 from the report output), result 2: "00" when a record
// file of the store or a plain file has that path, "01" otherwise.
class Exist final : public SizedStandIn<kShortPathSize, 2> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const ConstArea path = params[0].first(std::min(params[0].size(), kPathSize));
    bool exists = false;
    if (const auto mapped = runtime().paths().map(path)) {
      std::error_code error;
      exists = services().record_file_exists(mapped->canonical) ||
               std::filesystem::is_regular_file(mapped->location, error);
    }
    core::write_text(params[1].first(2), exists ? "00" : "01");
  }
};

// REMOVE: file name 44, result 2. A blank name does nothing at all. A name
// the mapper refuses, or one that would land outside the installation,
// removes nothing ("02"). Otherwise the record file of the store or the
// plain file of that name is removed ("00"), or there was none ("01").
// Folders are never removed.
class Remove final : public SizedStandIn<kPathSize, 2> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const ConstArea name = params[0].first(kPathSize);
    const Area result = params[1].first(2);
    if (core::read_text_trimmed(name).empty()) return;
    const auto mapped = inside_installation(runtime().paths(), services().settings().root, name);
    if (!mapped) {
      core::write_text(result, "02");
      return;
    }
    bool removed = false;
    if (services().record_file_exists(mapped->canonical)) {
      removed = services().remove_record_file(mapped->canonical);
    } else {
      std::error_code error;
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(mapped->location, error))) {
        removed = std::filesystem::remove(mapped->location, error);
      }
    }
    core::write_text(result, removed ? "00" : "01");
  }
};

// QUITA: common area, text (4096), length (4-byte binary). Every control
// byte (0x00-0x1F, 0x7F) among the first LENGTH bytes becomes a space;
// nothing else changes, and nothing past the length or the area is touched.
class Quita final : public SizedStandIn<core::ca::kSize, 0, 4> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const Area text = params[1];
    const std::size_t length = std::min<std::size_t>(core::read_u32(params[2].first(4)), text.size());
    std::replace_if(
        text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length),
        [](char c) {
          const auto byte = static_cast<unsigned char>(c);
          return byte < 0x20 || byte == 0x7F;
        },
        ' ');
  }
};

// SVEBR999: code 1, name 8: the program name that the settings give for the
// code ("I": the movement program), or spaces for a code they do not name.
class Svebr999 final : public SizedStandIn<1, 8> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const auto& names = services().settings().program_names;
    const auto found = names.find(params[0][0]);
    core::write_text(params[1].first(8), found != names.end() ? found->second : std::string());
  }
};

}  // namespace

void register_utility_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Transac>(runtime, "TRANSAC", services);
  register_stand_in<Exist>(runtime, "EXIST", services);
  register_stand_in<Remove>(runtime, "REMOVE", services);
  register_stand_in<Quita>(runtime, "QUITA", services);
  register_stand_in<Svebr999>(runtime, "SVEBR999", services);
}

}  // namespace oquz::suite::detail
