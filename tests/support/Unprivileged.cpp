/*
 * Lets fault paths that rest on file modes run without root's rights. As root, folders and steps
 * go to fixed unprivileged ids; otherwise nothing changes.
 */
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

void giveToNobody(const std::filesystem::path& path) {
  // lchown changes a symbolic link itself, not its target.
  if (lchown(path.c_str(), kNobody, kNoGroup) != 0) ADD_FAILURE() << "cannot hand " << path << " to nobody";
}

}  // namespace

bool runsAsRoot() { return geteuid() == 0; }

void handToUnprivilegedUser(const std::filesystem::path& folder) {
  if (!runsAsRoot()) return;
  giveToNobody(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) giveToNobody(entry.path());
}

int runUnprivileged(const std::function<int()>& step) {
  // Flushes before fork, so buffered output is not written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Drops groups, then the group id before the user id, since after setuid the group can no
    // longer change; exits with 125 on any failure.
    if (runsAsRoot() && (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)) _exit(125);
    const int result = step();
    std::fflush(nullptr);
    // _exit skips the inherited atexit handlers and static destructors.
    _exit(result);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> unprivilegedCommand(std::vector<std::string> command) {
  // When not root, the command is returned unchanged.
  if (!runsAsRoot()) return command;
  std::vector<std::string> run = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNoGroup),
                                  "--clear-groups", "--"};
  run.insert(run.end(), command.begin(), command.end());
  return run;
}
