#pragma once

#include "tests/soak/soak_run.h"

#include <string>
#include <vector>

namespace reliability {

// Bounds a soak run must meet; empty when it passed.
std::vector<std::string> soakFailures(const SoakReport& report, const SoakOptions& options);

}  // namespace reliability
