#include "tests/support/UnprivilegedRun.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// This process's environment, less the report file the parent writes itself.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (!std::string_view(*variable).starts_with("GTEST_OUTPUT=")) variables.emplace_back(*variable);
  }
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The exit status of the test program run again as `user` on the current test alone.
int runAgainAs(const passwd& user) {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> arguments = {"unprivileged-run", std::string("--gtest_filter=") + test.test_suite_name() +
                                                                "." + test.name()};
  std::vector<std::string> environment = childEnvironment();
  const std::vector<char*> argv = pointersTo(arguments);
  const std::vector<char*> envp = pointersTo(environment);
  // Opened while still root: the build folder may be closed to the other user.
  const int program = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (program < 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0 &&
        ::chdir("/") == 0) {
      ::fexecve(program, argv.data(), envp.data());
    }
    ::_exit(127);
  }
  ::close(program);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ranAsUnprivilegedUser() {
  if (::geteuid() != 0) return false;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) {
    ADD_FAILURE() << "there is no user nobody to run the test as";
    return true;
  }
  EXPECT_EQ(runAgainAs(*nobody), 0) << "the test, run again as nobody, failed: its output stands above";
  return true;
}
