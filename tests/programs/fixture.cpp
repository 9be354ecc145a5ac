#include "fixture.hpp"

#include <algorithm>
#include <cctype>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/registry.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

namespace {

// A stand-in that notes its call and runs BODY on its parameters.
class Recording final : public host::Program {
 public:
  using Body = std::function<void(host::Program&, host::Params)>;
  Recording(host::Runtime& runtime, std::vector<std::size_t> sizes, Body body)
      : host::Program(runtime), sizes_(std::move(sizes)), body_(std::move(body)) {}
  // The span views the member vector, so it holds only while this program object lives.
  std::span<const std::size_t> parameter_sizes() const override { return sizes_; }
  void main(host::Params params) override { body_(*this, params); }

 private:
  std::vector<std::size_t> sizes_;
  Body body_;
};

// Copies the whole area, trailing spaces included, so an expected label must be padded, as in
// "OQUZA05 ".
std::string text_of(ConstArea area) { return {area.begin(), area.end()}; }

// Needs a running test, since the name comes from the current test's info; the fixture's
// constructor meets that.
std::filesystem::path fresh_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    // The cast keeps a negative char out of isalnum, where it would be undefined.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  // A new folder of its own, so that runs side by side never share one.
  return oquz::testing::make_temp_folder("oquz_programs_" + name);
}

}  // namespace

// Keys start as '#' while the other fields start as spaces, so an untouched key buffer is easy to
// tell from a blanked one.
Access::Access(std::size_t record_size, std::vector<std::size_t> key_sizes)
    : op_(5, ' '), record(record_size, ' '), status_(7, ' '), key_number_(4, ' '), mode_(3, ' ') {
  for (std::size_t size : key_sizes) keys.emplace_back(size, '#');
}

// The copies have no bound: the texts may be at most 5, 4 and 3 characters. A shorter text leaves
// the old tail of its field in place.
void Access::set(std::string_view op, std::string_view key_number, std::string_view mode) {
  std::copy(op.begin(), op.end(), op_.begin());
  std::copy(key_number.begin(), key_number.end(), key_number_.begin());
  std::copy(mode.begin(), mode.end(), mode_.begin());
}

// Text that runs over the end of the record is cut: ten characters at offset 60 of a 66-byte
// record store six.
void Access::put(std::string_view text, std::size_t offset) {
  const std::size_t length = std::min(text.size(), record.size() - std::min(offset, record.size()));
  std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The order is the programs' calling convention, with the keys between record and status; two keys
// make eight parameters. The areas are views, so the Access must outlive the run and receives what
// the program writes.
std::vector<Area> Access::params(Area common) {
  std::vector<Area> list{common, Area(op_), Area(record)};
  for (auto& key : keys) list.emplace_back(key);
  list.insert(list.end(), {Area(status_), Area(key_number_), Area(mode_)});
  return list;
}

// The folder must exist before the drive map and the store are built on it; the member order in
// the class ensures that.
FileProgramsTest::FileProgramsTest()
    : root_(fresh_folder()), paths_(host::DriveMap{root_, {}}), common_(core::ca::make_blank()) {
  store_ = std::make_unique<recman::RecordManager>(root_ / "store.db", paths_);
  runtime_ = std::make_unique<host::Runtime>(clock_, paths_);
  runtime_->set_waiter(waiter_);
  runtime_->set_retry_policy(host::RetryPolicy{std::chrono::milliseconds(10), std::chrono::milliseconds(200),
                                               std::chrono::milliseconds(1000)});
  register_stand_ins();
  register_module_programs(*runtime_);
  register_sibling_file_programs(*runtime_);

  Area common(common_);
  core::write_text(core::at(common, core::ca::kEnvironment), "2");
  core::write_text(core::at(common, core::ca::kOwnerName), "OWNER");
  core::write_text(core::at(common, core::ca::kLockRetryLimit), "0003");
  core::write_text(core::at(common, core::ca::kCompanyCode), "0001");
  core::write_text(core::at(common, core::ca::kUserCode), "00000042");
  // Every file of the table has an entry from the start, so a test replaces only the one it wants
  // different.
  for (const FileDefinition* file : all_files()) {
    set_dictionary_entry(file->code, path_of(file->code), file->record_length, file->page_size);
  }
}

FileProgramsTest::~FileProgramsTest() {
  runtime_.reset();
  store_.reset();
  // The error-code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string FileProgramsTest::path_of(std::string_view code) { return "C:\\OQUZ\\DATOS\\" + file_part(code); }

// Code at 0, path at 8, record length at 166 and page size at 170, the last two as four digits;
// the bytes between stay spaces. A second call for the same code replaces the entry.
void FileProgramsTest::set_dictionary_entry(std::string_view code, std::string_view path, std::uint16_t record_length,
                                            std::uint16_t page_size) {
  std::string entry(174, ' ');
  Area area(entry);
  core::write_text(area.subspan(0, 8), code);
  core::write_text(area.subspan(8, 44), path);
  core::write_digits(area.subspan(166, 4), record_length);
  core::write_digits(area.subspan(170, 4), page_size);
  dictionary_[std::string(code)] = entry;
}

// The common area is the fixture's own, so what one run leaves in it is seen by the next.
std::int32_t FileProgramsTest::call(std::string_view program, Access& access) {
  const std::vector<Area> params = access.params(Area(common_));
  return runtime_->run(program, params);
}

// PROGRAM must be in the file table, as the result of the lookup is used unchecked. A key size of
// 0 becomes an 11-byte buffer: sizes 21 and 0 give 21 and 11.
Access FileProgramsTest::access_for(std::string_view program) const {
  const FileDefinition* file = find_file(program);
  std::vector<std::size_t> keys;
  for (std::size_t size : file->key_areas) keys.push_back(size == 0 ? 11 : size);
  return Access(file->record_length, keys);
}

void FileProgramsTest::fault(std::string_view code, std::uint16_t operation, recman::Status status, int count) {
  store_->inject_fault(recman::FaultRule{file_part(code), operation, status, count});
}

// Looks at the default path, not at one a test has put in the dictionary; a path that cannot be
// mapped counts as absent.
bool FileProgramsTest::file_exists(std::string_view code) {
  const auto mapped = paths_.map(path_of(code));
  return mapped && store_->exists(mapped->canonical);
}

std::vector<std::string> FileProgramsTest::take_trace() {
  std::vector<std::string> trace;
  trace.swap(trace_);
  return trace;
}

// Clears the full call records too, so inspect btrv_calls_ before taking the operations.
std::vector<std::uint16_t> FileProgramsTest::take_operations() {
  std::vector<std::uint16_t> operations;
  for (const BtrvCall& call : btrv_calls_) operations.push_back(call.operation);
  btrv_calls_.clear();
  return operations;
}

std::size_t FileProgramsTest::count_in_trace(std::string_view name) const {
  return static_cast<std::size_t>(std::count(trace_.begin(), trace_.end(), name));
}

// The values are the same whatever was sent: a read entered with "00005" and "00r" also comes back
// as "00002" and "000".
void FileProgramsTest::expect_fields_handed_back(const Access& access) {
  EXPECT_EQ(access.op(), "00002");
  EXPECT_EQ(access.key_number(), "0000");
  EXPECT_EQ(access.mode(), "000");
}

void FileProgramsTest::register_stand_ins() {
  host::Runtime& rt = *runtime_;
  const auto add = [&](std::string name, std::vector<std::size_t> sizes, Recording::Body body) {
    rt.register_program(
        name,
        [this, name, sizes, body](host::Runtime& r) -> std::unique_ptr<host::Program> {
          return std::make_unique<Recording>(r, sizes, [this, name, body](host::Program& self, host::Params p) {
            trace_.push_back(name);
            if (body) body(self, p);
          });
        },
        false);
  };
  const std::size_t ca = core::ca::kSize;

  // The record manager itself, each call noted before it runs.
  add("_BTRV", {2, 2, 128, 0, 2, 0, 2, 15, 2}, [this](host::Program&, host::Params p) {
    const std::uint16_t operation = core::read_u16(p[0].first(2));
    const std::int16_t key_number = core::read_i16(p[6].first(2));
    std::uint16_t data_length = core::read_u16(p[4].first(2));
    // Copied before the call, as the same buffer also takes the answer. The declared length is
    // limited to the area: 512 declared over 97 bytes copies 97.
    std::string sent = text_of(p[3].first(std::min<std::size_t>(data_length, p[3].size())));
    const recman::Status status =
        store_->call(operation, p[2].first<128>(), p[3], data_length, p[5], key_number);
    core::write_u16(p[1].first(2), static_cast<std::uint16_t>(status));
    core::write_u16(p[4].first(2), data_length);
    btrv_calls_.push_back({operation, key_number, p[3].data(), p[5].data(), p[5].size(),
                           static_cast<std::uint16_t>(status), std::move(sent)});
  });
  // Keeps a transaction left open by one run from reaching into the next.
  rt.add_run_end_hook([this] { store_->abort_open_transaction(); });

  // The dictionary: get-equal on the code in the entry's first 8 bytes.
  add("SVEBA02", {ca, 5, 174, 7, 4, 3}, [this](host::Program&, host::Params p) {
    const std::string code(core::read_text_trimmed(p[2].first(8)));
    const auto found = dictionary_.find(code);
    // An unknown code answers "0000004" and leaves the caller's entry as it was.
    if (found == dictionary_.end()) {
      core::write_text(p[3], "0000004");
      return;
    }
    std::copy(found->second.begin(), found->second.end(), p[2].begin());
    core::write_text(p[3], "0000000");
  });
  add("SVEBR995", {ca, 8, 44, 44}, nullptr);
  add("SVEBR991", {ca, 174}, nullptr);
  // The folder differs from the dictionary's DATOS, so a test can tell which of the two paths a
  // program used.
  add("SVEBR01", {ca, 8, 44, 2, 2, 2}, [](host::Program&, host::Params p) {
    core::write_text(p[2], "C:\\OQUZ\\DEFECTO\\" + std::string(core::read_text_trimmed(p[1])) + ".DAT");
  });
  add("SVEBR31", {ca, 8, 2, 2}, [this](host::Program&, host::Params p) {
    reports_.push_back({text_of(p[1].first(8)), core::read_u16(p[2].first(2)), core::read_u16(p[3].first(2))});
  });
  add("SVEBR974", {ca, 325}, [this](host::Program&, host::Params p) { process_logs_.push_back(text_of(p[1].first(325))); });
  add("SKORA04", {ca, 5, 325, 60, 7, 4, 3},
      [this](host::Program&, host::Params p) { skora_statuses_.push_back(text_of(p[4].first(7))); });
  // A path that cannot be mapped answers "01", just like a missing file.
  add("EXIST", {44, 2}, [this](host::Program&, host::Params p) {
    const auto mapped = paths_.map(ConstArea(p[0].first(44)));
    core::write_text(p[1], mapped && store_->exists(mapped->canonical) ? "00" : "01");
  });
  add("QUITA", {ca, 4096, 4}, [this](host::Program&, host::Params p) {
    const std::uint32_t length = core::read_u32(p[2].first(4));
    // Noted before the cleaning below, so the test sees the control characters as they were sent.
    cleans_.push_back({length, text_of(p[1].first(length))});
    for (char& c : p[1].first(length)) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
      // blanked too; 0x0A becomes a space, 0xE9 stays.
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    if (on_quita_) on_quita_();
  });
  // The suite's creator: the file's create specification from the table.
  const auto creator = [this](std::string program) {
    return [this, program](host::Program&, host::Params p) {
      CreateCall request{program,
                         text_of(p[1].first(8)),
                         text_of(p[2].first(8)),
                         text_of(p[3].first(44)),
                         core::read_u16(p[4].first(2)),
                         core::read_u16(p[5].first(2))};
      creates_.push_back(request);
      // Makes no file: it gives the answer the test chose and, if asked, clears the flag in the
      // caller's common area.
      if (program == "SVEBR776") {
        core::write_text(p[6], svebr776_result_);
        if (svebr776_clears_delegate_flag_) core::write_text(core::at(p[0], core::ca::kCreateDelegateFlag), " ");
        return;
      }
      const FileDefinition* file = find_file(request.name);
      // A name the table does not have is answered "00" although nothing is made.
      if (file == nullptr) {
        core::write_text(p[6], "00");
        return;
      }
      std::string file_spec = create_spec(*file);
      std::array<char, 128> position{};
      std::uint16_t length = static_cast<std::uint16_t>(file_spec.size());
      // Goes straight to the store, so this create appears neither in the trace as "_BTRV" nor in
      // btrv_calls_. The path travels as the key buffer and the specification as the data; any
      // status but kOk becomes "09".
      const recman::Status status =
          store_->call(14, std::span<char, 128>(position), Area(file_spec), length, p[3].first(44), 0);
      core::write_text(p[6], status == recman::Status::kOk ? "00" : "09");
    };
  };
  add("OMYZR01", {ca, 8, 8, 44, 2, 2, 2}, creator("OMYZR01"));
  add("SVEBR776", {ca, 8, 8, 42, 2, 2, 2}, creator("SVEBR776"));
}

}  // namespace oquz::programs::testing
