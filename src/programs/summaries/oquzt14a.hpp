// OQUZT14A: the accounting summary of the day's movements, from the run's company on, on the accounting summary engine.
#pragma once

#include <memory>

#include "host/runtime.hpp"
#include "programs/summaries/accounting_summary.hpp"

namespace oquz::programs {

const summary::Profile& oquzt14a_profile();
std::unique_ptr<host::Program> make_oquzt14a(host::Runtime& runtime);

}  // namespace oquz::programs
