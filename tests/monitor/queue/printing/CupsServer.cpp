/*
 * Runs a private CUPS scheduler for a test, wholly inside the given folder. The constructor writes
 * both configuration files and spawns cupsd on a Unix socket there. Once lpstat reports the
 * scheduler running, it adds a raw printer that writes to /dev/null and makes it the default. Any
 * failed step leaves a message in failure_ and skips the rest. The destructor terminates and reaps
 * the process only when one was spawned. documents() waits for completed jobs, then returns the
 * spool files whose names begin with 'd', which PreserveJobFiles keeps after each job.
 */
#include "tests/monitor/queue/printing/CupsServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/TestFolders.h"
#include "tests/support/Waiting.h"

// Passed to posix_spawn so cupsd inherits the test's environment.
extern char** environ;

namespace {

constexpr const char* kScheduler = "/usr/sbin/cupsd";
// The queue's name, also searched for in lpstat's default-destination output.
constexpr const char* kPrinter = "Tessivane";

}  // namespace

CupsServer::CupsServer(std::filesystem::path folder) : folder_(std::move(folder)) {
  writeConfiguration();
  if (!start()) return;
  const std::string added = admin("-p " + std::string(kPrinter) + " -E -v file:///dev/null -m raw");
  const std::string chosen = admin("-d " + std::string(kPrinter));
  // lpstat -d names the default destination, so finding kPrinter here shows both lpadmin calls
  // took effect; lpadmin's merged stderr goes into failure_ otherwise.
  if (runCommand("lpstat -h '" + socket() + "' -d").find(kPrinter) == std::string::npos) {
    failure_ = "no default printer: " + added + chosen;
  }
}

CupsServer::~CupsServer() {
  // pid_ stays 0 when spawning failed, so no signal is sent then; waitpid reaps the scheduler
  // after SIGTERM.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

bool CupsServer::available() {
  // `command -v` prints nothing when the shell cannot find lpadmin, so empty output means it is
  // not installed.
  return ::geteuid() == 0 && ::access(kScheduler, X_OK) == 0 && !runCommand("command -v lpadmin").empty();
}

std::string CupsServer::socket() const { return (folder_ / "cups.sock").string(); }

// Every folder the scheduler writes to is the test's; documents are kept after their job.
void CupsServer::writeConfiguration() const {
  // cups-files.conf points into these subfolders, so they must exist before cupsd starts.
  for (const char* name : {"spool", "tmp", "cache", "state", "log"}) std::filesystem::create_directories(folder_ / name);
  const std::string folder = folder_.string();
  writeFile(folder_ / "cups-files.conf", "ServerRoot " + folder + "\nRequestRoot " + folder + "/spool\nTempDir " +
                                              folder + "/tmp\nCacheDir " + folder + "/cache\nStateDir " + folder +
                                              "/state\nErrorLog " + folder + "/log/error_log\nAccessLog " + folder +
                                              "/log/access_log\nPageLog " + folder + "/log/page_log\n");
  writeFile(folder_ / "cupsd.conf", "Listen " + socket() +
                                        "\nBrowsing No\nWebInterface No\nPreserveJobFiles Yes\nLogLevel info\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                        "</Policy>\n");
}

// -f keeps cupsd in the foreground, so pid_ is the scheduler itself and the destructor can signal
// and reap it.
bool CupsServer::start() {
  const std::string configuration = (folder_ / "cupsd.conf").string();
  const std::string files = (folder_ / "cups-files.conf").string();
  // posix_spawn takes char* const[]; configuration and files must outlive the call, which they do
  // as locals of this method.
  char* const arguments[] = {const_cast<char*>(kScheduler), const_cast<char*>("-f"),
                             const_cast<char*>("-c"),       const_cast<char*>(configuration.c_str()),
                             const_cast<char*>("-s"),       const_cast<char*>(files.c_str()),
                             nullptr};
  // pid_ is reset so the destructor does not kill or wait on a process that never ran.
  if (posix_spawn(&pid_, kScheduler, nullptr, nullptr, arguments, environ) != 0) {
    pid_ = 0;
    failure_ = "cupsd did not start";
    return false;
  }
  // lpstat -r reports that the scheduler is running only once it answers on the socket.
  const bool running = waitUntil([this] {
    return runCommand("lpstat -h '" + socket() + "' -r 2>&1").find("is running") != std::string::npos;
  });
  if (!running) failure_ = "cupsd does not answer: " + readFile(folder_ / "log" / "error_log");
  return running;
}

std::string CupsServer::admin(const std::string& arguments) const {
  // 2>&1 brings lpadmin's error text back in the result, which the constructor puts into failure_.
  return runCommand("lpadmin -h '" + socket() + "' " + arguments + " 2>&1");
}

std::vector<std::filesystem::path> CupsServer::documents(std::size_t count) const {
  // lpstat -W completed -o prints one line per completed job, so count lines means count jobs are
  // done; the wait's result is ignored, and the spool is read anyway.
  waitUntil([&] {
    const std::string completed = runCommand("lpstat -h '" + socket() + "' -W completed -o");
    return static_cast<std::size_t>(std::count(completed.begin(), completed.end(), '\n')) >= count;
  });
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "spool")) {
    const std::string name = entry.path().filename().string();
    if (name.front() == 'd') found.push_back(entry.path());
  }
  // Sorted by name, then cut to count: with count 1 and two data files, the lower-named one is
  // kept.
  std::sort(found.begin(), found.end());
  if (found.size() > count) found.resize(count);
  return found;
}
