// The start-up trace, timed from the program's statics.
#include "window/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kvondaci {

namespace {
constexpr const char* kTraceStartupVariable = "KVONDACI_TRACE_STARTUP";

// Taken while the program's statics are built, before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();
}  // namespace

StartupTrace::StartupTrace() {
  const char* trace = std::getenv(kTraceStartupVariable);
  waiting_ = trace != nullptr && *trace != '\0';
}

void StartupTrace::FirstFramePresented(const std::string& title, const char* way, int scale) {
  if (!waiting_) return;
  waiting_ = false;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - kProcessStart);
  std::fprintf(stderr, "%s: first frame presented %lld ms after start (%s, scale %d)\n",
               title.c_str(), static_cast<long long>(ms.count()), way, scale);
}

}  // namespace kvondaci
