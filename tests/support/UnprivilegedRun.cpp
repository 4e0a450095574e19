#include "tests/support/UnprivilegedRun.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A home of the user's own for the child, removed with the run; it holds a copy of the
// display's authority, whose own file only root may read, so that a test that shows windows
// or starts a program that does runs as that user too.
class ChildHome {
 public:
  explicit ChildHome(const passwd& user) {
    std::string pattern = (fs::temp_directory_path() / "unprivileged-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder_ = pattern;
    if (const char* authority = std::getenv("XAUTHORITY")) {
      std::error_code failed;
      fs::copy_file(authority, folder_ / "Xauthority", failed);
      if (!failed) authority_ = folder_ / "Xauthority";
    }
    for (const fs::path& path : {folder_, authority_}) {
      if (!path.empty() && ::chown(path.c_str(), user.pw_uid, user.pw_gid) != 0) folder_.clear();
    }
  }
  ~ChildHome() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  ChildHome(const ChildHome&) = delete;
  ChildHome& operator=(const ChildHome&) = delete;

  bool made() const { return !folder_.empty(); }

  // This process's environment, less the report file the parent writes itself, with this
  // home and the copy of the display's authority.
  std::vector<std::string> environment() const {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
      const std::string_view text(*variable);
      if (!text.starts_with("GTEST_OUTPUT=") && !text.starts_with("HOME=") && !text.starts_with("XAUTHORITY=") &&
          !text.starts_with("XDG_RUNTIME_DIR=")) {
        variables.emplace_back(text);
      }
    }
    variables.push_back("HOME=" + folder_.string());
    if (!authority_.empty()) variables.push_back("XAUTHORITY=" + authority_.string());
    return variables;
  }

 private:
  fs::path folder_;
  fs::path authority_;
};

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
  const ChildHome home(user);
  if (!home.made()) return -1;
  std::vector<std::string> environment = home.environment();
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
