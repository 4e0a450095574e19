#include "tests/monitor/queue/ConnectorScripts.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <wx/utils.h>

ConnectorScripts::ConnectorScripts(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

ConnectorScripts::~ConnectorScripts() {
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (entry.path().extension() != ".started") continue;
    std::ifstream in(entry.path());
    for (long pid = 0; in >> pid;) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

std::string ConnectorScripts::connectorName() { return "conector" + std::to_string(::getpid()) + ".sh"; }

std::filesystem::path ConnectorScripts::script(const std::string& name, bool stubborn) {
  const std::filesystem::path file = folder_ / name;
  std::ofstream(file) << "#!/bin/sh\n"
                      << (stubborn ? "trap '' TERM\n" : "trap 'exit 0' TERM\n")
                      << "echo $$ >> " << name << ".started\n"
                      << "while :; do sleep 0.05; done\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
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
  for (int wait = 0; wait < 200; ++wait) {
    std::ifstream in(file);
    pids.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!pids.empty() && pids.back() == '\n') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pids;
}

bool ConnectorScripts::alive(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  return !line.empty() && line[line.rfind(')') + 2] != 'Z';
}
