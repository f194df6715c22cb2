// Sets an environment variable for one scope and puts the old value back; SDL reads its
// drivers' settings from the environment when a subsystem starts.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kvondaci::testing {

// setenv and unsetenv are POSIX; Windows' C library sets its own and the process's environment
// (which SDL reads) with _putenv_s, and an empty value removes the variable.
inline void SetEnv(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void UnsetEnv(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    SetEnv(name, value.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      SetEnv(name_, old_->c_str());
    } else {
      UnsetEnv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace kvondaci::testing
