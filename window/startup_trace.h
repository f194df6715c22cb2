// KVONDACI_TRACE_STARTUP=1: the milliseconds from the start of the process to the first frame
// the program presents, said once on standard error.
#pragma once

#include <string>

namespace kvondaci {

class StartupTrace {
 public:
  // Armed when the environment asks for the trace.
  StartupTrace();

  // True until the first presented frame has been reported, while the trace is asked for.
  bool Waiting() const { return waiting_; }
  // Says how long the first frame took, once; `way` names how it was presented.
  void FirstFramePresented(const std::string& title, const char* way, int scale);

 private:
  bool waiting_ = false;
};

}  // namespace kvondaci
