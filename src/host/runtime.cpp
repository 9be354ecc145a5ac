// The host run-time: the registry of programs by name, entry with the
// working storage created at the first call, calls by literal name (the
// resolved program cached in the call site until a cancel), by a name held
// in a field and with an exception branch, cancel, the second entry, the
// module's once-only hand-over of its entry list, and the end of a run.
#include "host/runtime.hpp"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "core/encoding.hpp"
#include "host/text_file.hpp"

namespace oquz::host {

// What the host keeps of one program: its factory, its live object (the
// working storage) while initialised, its generation (raised at every
// cancel, so call sites that cached it resolve again) and whether it is
// active now.
struct ProgramSlot {
  std::string name;
  Factory factory;
  bool module_program = true;
  std::mutex mutex;  // guards object against a cancel while it is created
  std::unique_ptr<Program> object;
  std::atomic<std::uint64_t> generation{1};
  std::atomic<bool> active{false};
};

namespace {

std::string trimmed_name(ConstArea field) {
  std::size_t length = field.size();
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string(field.data(), length);
}

// Clears the active flag of a slot when its activation ends, however it ends.
class Activation {
 public:
  explicit Activation(ProgramSlot& slot, std::string_view called_as) : slot_(slot) {
    bool expected = false;
    if (!slot_.active.compare_exchange_strong(expected, true))
      throw HostError(fmt::format("program {} is active and cannot be entered again", called_as));
  }
  ~Activation() { slot_.active.store(false); }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

 private:
  ProgramSlot& slot_;
};

}  // namespace

struct Runtime::Impl {
  Impl(Runtime& owner, Clock& clock, PathMapper& paths) : owner(owner), clock(clock), paths(paths) {}

  Runtime& owner;
  Clock& clock;
  PathMapper& paths;
  // Declared before the slots so that it outlives the programs' files.
  TextFiles text_files;
  SystemWaiter system_waiter;
  Waiter* waiter = &system_waiter;
  RetryPolicy retry_policy;

  mutable std::mutex registry_mutex;
  std::vector<std::unique_ptr<ProgramSlot>> slots;
  std::map<std::string, ProgramSlot*, std::less<>> names;

  std::mutex module_mutex;
  std::atomic<bool> module_handed_over{false};
  std::atomic<int> module_registrations{0};

  mutable std::mutex record_mutex;
  std::vector<std::string> preloads;
  std::vector<std::string> locates;

  std::mutex hooks_mutex;
  std::vector<std::function<void()>> run_end_hooks;
  std::function<void(std::string_view)> error_report;

  ProgramSlot* find(std::string_view name) const {
    std::lock_guard lock(registry_mutex);
    auto it = names.find(name);
    return it == names.end() ? nullptr : it->second;
  }

  ProgramSlot& resolve(std::string_view name) const {
    if (ProgramSlot* slot = find(name)) return *slot;
    throw HostError(fmt::format("program {} not found", name));
  }

  // The module's entry list goes to the host once per process, also when
  // two first entries race: test, lock, test again.
  void hand_over_module() {
    if (module_handed_over.load(std::memory_order_acquire)) return;
    std::lock_guard lock(module_mutex);
    if (module_handed_over.load(std::memory_order_relaxed)) return;
    module_registrations.fetch_add(1);
    module_handed_over.store(true, std::memory_order_release);
  }

  // Fills the working storage at the first call (and the first after a
  // cancel): the program object is made with its members' initial values.
  Program& initialise(ProgramSlot& slot) {
    std::lock_guard lock(slot.mutex);
    if (!slot.object) {
      if (slot.module_program) hand_over_module();
      slot.object = slot.factory(owner);
      if (!slot.object) throw HostError(fmt::format("program {} could not be made", slot.name));
    }
    return *slot.object;
  }

  std::int32_t enter(ProgramSlot& slot, std::string_view called_as, Params args) {
    Activation activation(slot, called_as);
    Program& program = initialise(slot);
    const auto sizes = program.parameter_sizes();
    if (args.size() < sizes.size())
      throw HostError(fmt::format("program {} called with {} arguments, it takes {}", called_as, args.size(),
                                  sizes.size()));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      if (sizes[i] != 0 && args[i].size() < sizes[i])
        throw HostError(fmt::format("program {}: argument {} has {} bytes, the parameter takes {}", called_as,
                                    i + 1, args[i].size(), sizes[i]));
    }
    program.main(args);
    return program.return_code();
  }

  void end_of_run() {
    std::vector<std::function<void()>> hooks;
    {
      std::lock_guard lock(hooks_mutex);
      hooks = run_end_hooks;
    }
    for (auto& hook : hooks) {
      try {
        hook();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "oquz: at the end of the run: %s\n", core::terminal_safe(error.what()).c_str());
      } catch (const RunEnded&) {
      }
    }
    text_files.close_all();
  }
};

Runtime::Runtime(Clock& clock, PathMapper& paths) : impl_(std::make_unique<Impl>(*this, clock, paths)) {}

// The programs go first, the last registered first, while the registry,
// the text files and the hooks they may still use are all there.
Runtime::~Runtime() {
  for (auto it = impl_->slots.rbegin(); it != impl_->slots.rend(); ++it) (*it)->object.reset();
}

void Runtime::register_program(std::string name, Factory factory, bool module_program) {
  if (name.empty() || !factory) throw std::invalid_argument("register_program: a name and a factory are needed");
  std::lock_guard lock(impl_->registry_mutex);
  if (impl_->names.count(name) != 0)
    throw std::invalid_argument(fmt::format("program {} is registered already", name));
  auto slot = std::make_unique<ProgramSlot>();
  slot->name = name;
  slot->factory = std::move(factory);
  slot->module_program = module_program;
  impl_->names.emplace(std::move(name), slot.get());
  impl_->slots.push_back(std::move(slot));
}

void Runtime::register_alias(std::string alias, std::string_view name) {
  std::lock_guard lock(impl_->registry_mutex);
  auto it = impl_->names.find(name);
  if (it == impl_->names.end()) throw std::invalid_argument(fmt::format("alias {}: program {} is not registered", alias, name));
  if (impl_->names.count(alias) != 0)
    throw std::invalid_argument(fmt::format("program {} is registered already", alias));
  ProgramSlot* slot = it->second;
  impl_->names.emplace(std::move(alias), slot);
}

std::int32_t Runtime::run(std::string_view name, Params args) {
  std::int32_t return_code = 0;
  try {
    ProgramSlot& slot = impl_->resolve(name);
    // The exit check answers zero for the first program: its return ends the run.
    return_code = impl_->enter(slot, name, args);
  } catch (const RunEnded& end) {
    return_code = end.return_code;
  } catch (const HostError& error) {
    std::fprintf(stderr, "oquz: %s\n", core::terminal_safe(error.what()).c_str());
    return_code = kHostErrorReturnCode;
  } catch (...) {
    impl_->end_of_run();
    throw;
  }
  impl_->end_of_run();
  return return_code;
}

void Runtime::end_run(std::int32_t return_code) { throw RunEnded{return_code}; }

std::int32_t Runtime::alternate_entry(std::string_view name) {
  ProgramSlot& slot = impl_->resolve(name);
  Activation activation(slot, name);
  Program& program = impl_->initialise(slot);
  program.alternate_entry();
  return program.return_code();
}

void Runtime::cancel(std::string_view name) {
  ProgramSlot* slot = impl_->find(name);
  if (slot == nullptr) return;
  std::unique_ptr<Program> cancelled;
  {
    std::lock_guard lock(slot->mutex);
    if (slot->active.load()) throw HostError(fmt::format("program {} is active and cannot be cancelled", name));
    if (!slot->object) return;
    cancelled = std::move(slot->object);
    slot->generation.fetch_add(1);
  }
  // Destroyed outside the lock: its members (open text files) close now.
}

void Runtime::set_error_report(std::function<void(std::string_view text)> report) {
  std::lock_guard lock(impl_->hooks_mutex);
  impl_->error_report = std::move(report);
}

void Runtime::show_message(std::string_view text) {
  std::function<void(std::string_view)> report;
  {
    std::lock_guard lock(impl_->hooks_mutex);
    report = impl_->error_report;
  }
  if (report) return report(text);
  std::fprintf(stderr, "oquz: %s\n", core::terminal_safe(text).c_str());
}

void Runtime::preload(std::string_view library) {
  std::lock_guard lock(impl_->record_mutex);
  impl_->preloads.emplace_back(library);
}

const std::vector<std::string>& Runtime::preloads() const { return impl_->preloads; }

void Runtime::locate(std::string_view name) {
  std::lock_guard lock(impl_->record_mutex);
  impl_->locates.emplace_back(name);
}

const std::vector<std::string>& Runtime::locates() const { return impl_->locates; }

bool Runtime::has_program(std::string_view name) const { return impl_->find(name) != nullptr; }

std::optional<std::vector<std::size_t>> Runtime::declared_parameter_sizes(std::string_view name) {
  ProgramSlot* slot = impl_->find(name);
  if (slot == nullptr) return std::nullopt;
  const std::unique_ptr<Program> probe = slot->factory(*this);
  if (!probe) return std::nullopt;
  const auto sizes = probe->parameter_sizes();
  return std::vector<std::size_t>(sizes.begin(), sizes.end());
}

bool Runtime::is_active(std::string_view name) const {
  const ProgramSlot* slot = impl_->find(name);
  return slot != nullptr && slot->active.load();
}

const RetryPolicy& Runtime::retry_policy() const { return impl_->retry_policy; }
void Runtime::set_retry_policy(RetryPolicy policy) { impl_->retry_policy = policy; }
Waiter& Runtime::waiter() { return *impl_->waiter; }
void Runtime::set_waiter(Waiter& waiter) { impl_->waiter = &waiter; }

void Runtime::add_run_end_hook(std::function<void()> hook) {
  std::lock_guard lock(impl_->hooks_mutex);
  impl_->run_end_hooks.push_back(std::move(hook));
}

Clock& Runtime::clock() { return impl_->clock; }
PathMapper& Runtime::paths() { return impl_->paths; }
TextFiles& Runtime::text_files() { return impl_->text_files; }

int Runtime::module_registrations() const { return impl_->module_registrations.load(); }

Program* Runtime::find_initialised(std::string_view name) {
  ProgramSlot* slot = impl_->find(name);
  if (slot == nullptr) return nullptr;
  std::lock_guard lock(slot->mutex);
  return slot->object.get();
}

std::int32_t Runtime::call_site(CallSite& site, Params args) {
  ProgramSlot* slot = site.slot_;
  if (slot == nullptr || slot->generation.load() != site.generation_) {
    slot = &impl_->resolve(site.name_);
    site.slot_ = slot;
    site.generation_ = slot->generation.load();
  }
  return impl_->enter(*slot, site.name_, args);
}

bool Runtime::call_name(std::string_view name, Params args, bool missing_ok, std::int32_t& return_code) {
  ProgramSlot* slot = impl_->find(name);
  if (slot == nullptr) {
    if (missing_ok) return false;
    throw HostError(fmt::format("program {} not found", name));
  }
  return_code = impl_->enter(*slot, name, args);
  return true;
}

// Program: the calls a program makes through its host.

std::int32_t Program::call(CallSite& site, std::initializer_list<Area> args) {
  return call(site, Params(args.begin(), args.size()));
}

std::int32_t Program::call(CallSite& site, Params args) {
  return_code_ = runtime_.call_site(site, args);
  return return_code_;
}

bool Program::call_with_exception(std::string_view name, std::initializer_list<Area> args) {
  std::int32_t code = 0;
  const bool found = runtime_.call_name(name, Params(args.begin(), args.size()), true, code);
  return_code_ = found ? code : 0;
  return found;
}

std::int32_t Program::call_by_field(ConstArea name, std::initializer_list<Area> args) {
  return call_by_field(name, Params(args.begin(), args.size()));
}

std::int32_t Program::call_by_field(ConstArea name, Params args) {
  std::int32_t code = 0;
  runtime_.call_name(trimmed_name(name), args, false, code);
  return_code_ = code;
  return return_code_;
}

void Program::cancel(std::string_view name) { runtime_.cancel(name); }

void Program::preload(std::string_view library) { runtime_.preload(library); }

std::int32_t Program::locate(std::string_view name) {
  runtime_.locate(name);
  return 0;
}

void Program::locate_sql_run_time_once() {
  if (sql_run_time_located_) return;
  sql_run_time_located_ = true;
  locate("odbcrw32");
}

}  // namespace oquz::host
