#pragma once

#include <cstdlib>

#include "monitor/foundation/Amounts.h"

// Compiled locales for tests live in the build folder, so the machine needs only the locale
// sources. The target that includes this defines MONITOR_TEST_LOCPATH and depends on
// monitor_test_locales. glibc's newlocale loses its copy of LOCPATH's search list on every
// call while LOCPATH is set: such a test executable suppresses that leak
// ("leak:__argz_add_sep" in __lsan_default_suppressions).

/// Points the process at one of those locales (LC_ALL) while it lives; the amounts follow it,
/// as they follow a saved settings window.
class TestLocale {
 public:
  explicit TestLocale(const char* name) {
    setenv("LOCPATH", MONITOR_TEST_LOCPATH, 1);
    setenv("LC_ALL", name, 1);
    GlobalVars::rereadMonetaryConventions();
  }
  ~TestLocale() {
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    GlobalVars::rereadMonetaryConventions();
  }
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;
};
