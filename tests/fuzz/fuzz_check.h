// What every fuzz target needs: a check that stops the run with a message when a promise of the
// code under test is broken.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kvondaci::fuzz {

// libFuzzer takes the abort as a crash and saves the input that caused it.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace kvondaci::fuzz
