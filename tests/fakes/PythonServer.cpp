/*
 * Runs a Python test server as a forked child, passing it its script path, "--folder" and the
 * caller's arguments, then polls until the child writes its port file or exits. The destructor
 * signals and reaps a child that is still known. Two helpers read the files such a server leaves
 * behind: one whole, and one as lines of tab-separated fields.
 */
#include "tests/fakes/PythonServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/Waiting.h"

// A missing file opens as a failed stream and reads as an empty string, which the startup poll
// takes as "not listening yet".
std::string wholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

PythonServer::PythonServer(const std::string& script, std::filesystem::path folder,
                           const std::vector<std::string>& arguments)
    : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  std::vector<std::string> words = {MORVANTILE_PYTHON, std::string(MORVANTILE_SOURCE_DIR) + "/tests/fakes/" + script,
                                    "--folder", folder_.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The argv pointers point into `words`, which stays alive in the child until execv replaces it.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  child_ = fork();
  if (child_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a test that crashed
    execv(MORVANTILE_PYTHON, argv.data());
    // If execv fails, _exit leaves without running the parent's destructors or flushing its
    // buffers in the child.
    _exit(127);
  }
  // However slowly python starts (and makes its certificate) on a loaded machine.
  waitUntil([&] {
    // child_ is -1 when fork failed or when the child has already been reaped, so there is nothing
    // to wait for.
    if (child_ <= 0) return true;
    if (const std::string port = wholeFile(folder_ / "port"); !port.empty()) {
      port_ = std::atoi(port.c_str());
      return true;
    }
    // A child that exited before writing its port is reaped here and marked -1, so port_ stays 0
    // and the destructor does nothing.
    if (waitpid(child_, nullptr, WNOHANG) == child_) child_ = -1;
    return child_ <= 0;
  });
}

PythonServer::~PythonServer() {
  if (child_ <= 0) return;
  kill(child_, SIGTERM);
  waitpid(child_, nullptr, 0);
}

std::vector<std::vector<std::string>> tabSeparatedLines(const std::filesystem::path& file) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(wholeFile(file));
  // An empty line still adds an empty field list, and a trailing tab adds no empty field: "a\tb"
  // gives {"a","b"}, while "a\t" gives {"a"}.
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string>& fields = lines.emplace_back();
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
  }
  return lines;
}
