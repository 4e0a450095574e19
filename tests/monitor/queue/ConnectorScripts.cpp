#include "tests/monitor/queue/ConnectorScripts.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <wx/utils.h>

#include "tests/support/Waiting.h"

extern char** environ;

ConnectorScripts::ConnectorScripts(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

ConnectorScripts::~ConnectorScripts() {
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (entry.path().extension() != ".started") continue;
    std::ifstream in(entry.path());
    for (long pid = 0; in >> pid;) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
  // These are children of this process, so after being killed they are also reaped with waitpid.
  for (const long pid : otherUsers_) {
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
  }
}

std::string ConnectorScripts::connectorName(const std::string& stem) {
  // Adding this process's pid keeps the names of test processes that run at the same time apart.
  return stem + std::to_string(::getpid()) + ".sh";
}

std::filesystem::path ConnectorScripts::script(const std::string& name, bool stubborn) {
  const std::filesystem::path file = folder_ / name;
  std::ofstream(file) << "#!/bin/sh\n"
                      << (stubborn ? "trap '' TERM\n" : "trap 'exit 0' TERM\n")
                      << "echo $$ >> " << name << ".started\n"
                      << "while :; do sleep 0.05; done\n";
  // This replaces the whole mode with owner-only access; startAsAnotherUser widens it later.
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

std::filesystem::path ConnectorScripts::program(const std::string& name, bool stubborn) {
  const std::filesystem::path file = folder_ / name;
  std::filesystem::copy_file(CONNECTOR_DOUBLE, file, std::filesystem::copy_options::overwrite_existing);
  if (stubborn) std::ofstream(folder_ / (name + ".stubborn"));
  return file;
}

long ConnectorScripts::startAsAnotherUser(const std::filesystem::path& file) {
  const passwd* nobody = ::getpwnam("nobody");
  // Returning 0 means nothing was started, since switching user needs root and an account named
  // nobody.
  if (::geteuid() != 0 || !nobody) return 0;
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_all | perms::group_read | perms::group_exec |
                                         perms::others_read | perms::others_exec);
  // Run through a descriptor opened here: the test's folders are closed to that user.
  const int program = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string path = file.string();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // setgroups and setgid must come before setuid, which gives up the right to change them; any
    // failure ends the child with exit code 127.
    if (::chdir("/") == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
        ::setuid(nobody->pw_uid) == 0) {
      ::fexecve(program, argv, environ);
    }
    ::_exit(127);
  }
  ::close(program);
  otherUsers_.push_back(pid);
  // Until the exec happens, /proc shows this test's own program, and a link that cannot be read
  // counts as not ready yet.
  waitUntil([&] {
    std::error_code unreadable;
    return std::filesystem::equivalent("/proc/" + std::to_string(pid) + "/exe", file, unreadable);
  });
  return pid;
}

long ConnectorScripts::startDecoy(const std::filesystem::path& file) const {
  const std::string path = file.string();
  const char* const argv[] = {path.c_str(), nullptr};
  wxExecuteEnv environment;
  environment.cwd = folder_.string();
  return wxExecute(argv, wxEXEC_ASYNC, nullptr, &environment);
}

// The shell creates the file before it writes the line, so a whole line is waited for.
std::string ConnectorScripts::started(const std::string& name) const {
  const std::filesystem::path file = folder_ / (name + ".started");
  std::string pids;
  waitUntil([&] {
    std::ifstream in(file);
    pids.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !pids.empty() && pids.back() == '\n';
  });
  return pids;
}

bool ConnectorScripts::alive(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // rfind finds the parenthesis that closes the command name even when the name contains one. The
  // state letter follows it after a space, and a zombie or a missing process counts as not alive.
  return !line.empty() && line[line.rfind(')') + 2] != 'Z';
}
