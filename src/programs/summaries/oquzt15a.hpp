// OQUZT15A: the preliminary accounting summary ("PREVIO") of every company in the movement file, on the accounting summary engine.
#pragma once

#include <memory>

#include "host/runtime.hpp"
#include "programs/summaries/accounting_summary.hpp"

namespace oquz::programs {

const summary::Profile& oquzt15a_profile();
std::unique_ptr<host::Program> make_oquzt15a(host::Runtime& runtime);

}  // namespace oquz::programs
