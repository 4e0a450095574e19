#include "monitor/queue/Connector.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>
extern "C" {
#include <sys/pidfd.h>  // glibc 2.36 declares these without C linkage of their own
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <wx/process.h>
#include <wx/utils.h>

#include "monitor/foundation/ConnectorProgram.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"

namespace {

constexpr std::size_t kCommandNameLength = 15;  // the kernel keeps this much of a process's name

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process's state letter from /proc/<pid>/stat ('Z' for a child not yet reaped).
char processState(const std::filesystem::path& process) {
  const std::string stat = readWhole(process / "stat");
  const std::size_t name = stat.rfind(')');
  return name == std::string::npos || name + 2 >= stat.size() ? '?' : stat[name + 2];
}

std::vector<std::string> arguments(const std::filesystem::path& process) {
  std::vector<std::string> parts;
  const std::string line = readWhole(process / "cmdline");
  for (std::size_t start = 0; start < line.size();) {
    const std::size_t end = line.find('\0', start);
    parts.push_back(line.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

bool runs(const std::filesystem::path& process, const std::string& name) {
  if (processState(process) == 'Z') return false;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink(process / "exe", error);
  if (!error && executable.filename() == name) return true;
  std::string command = readWhole(process / "comm");
  if (!command.empty() && command.back() == '\n') command.pop_back();
  if (command != name.substr(0, kCommandNameLength)) return false;
  const std::vector<std::string> argv = arguments(process);
  for (std::size_t index = 0; index < argv.size() && index < 2; ++index) {
    if (modTessivane::NombreFichero(argv[index]) == name) return true;
  }
  return false;
}

// A process held by a process file descriptor: a signal sent through it reaches that process or
// none, even once its id has gone to another.
class HeldProcess {
 public:
  HeldProcess(long pid, int descriptor) : pid_(pid), descriptor_(descriptor) {}
  HeldProcess(HeldProcess&& other) noexcept : pid_(other.pid_), descriptor_(std::exchange(other.descriptor_, -1)) {}
  HeldProcess& operator=(HeldProcess&&) = delete;
  ~HeldProcess() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  long pid() const { return pid_; }
  void signal(int number) const { ::pidfd_send_signal(descriptor_, number, nullptr, 0); }

  /// Whether it has ended, waiting for that until `deadline` at most.
  bool endsBy(std::chrono::steady_clock::time_point deadline) const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ending{descriptor_, POLLIN, 0};
    return ::poll(&ending, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) > 0;
  }

 private:
  long pid_;
  int descriptor_;
};

std::optional<HeldProcess> hold(long pid) {
  const int descriptor = ::pidfd_open(static_cast<pid_t>(pid), 0);
  if (descriptor < 0) return std::nullopt;
  return HeldProcess(pid, descriptor);
}

// The process's real user ("Uid:" of its status: real, effective, saved, file system).
std::optional<uid_t> owner(const std::filesystem::path& process) {
  std::ifstream status(process / "status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Uid:")) return static_cast<uid_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
  }
  return std::nullopt;
}

// This user's processes whose executable is the program's file itself, each held before it is
// checked, so that the process checked is the one signalled.
std::vector<HeldProcess> processesRunning(const std::filesystem::path& program) {
  std::vector<HeldProcess> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos || std::stol(id) == ::getpid()) continue;
    std::optional<HeldProcess> process = hold(std::stol(id));
    if (!process || owner(entry.path()) != ::getuid()) continue;
    std::error_code unreadable;
    if (std::filesystem::equivalent(entry.path() / "exe", program, unreadable)) found.push_back(std::move(*process));
  }
  return found;
}

void waitForEnd(const std::vector<HeldProcess>& processes, std::chrono::milliseconds longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  for (const HeldProcess& process : processes) process.endsBy(deadline);
}

// SIGTERM, then SIGKILL to those still alive after the grace time.
void end(const std::vector<HeldProcess>& processes, std::chrono::milliseconds grace) {
  for (const HeldProcess& process : processes) process.signal(SIGTERM);
  waitForEnd(processes, grace);
  const auto now = std::chrono::steady_clock::now();
  for (const HeldProcess& process : processes) {
    if (!process.endsBy(now)) process.signal(SIGKILL);
  }
  waitForEnd(processes, std::chrono::seconds(1));
}

}  // namespace

namespace modTessivane {

std::string NombreFichero(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CarpetaFichero(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ProcesoActivo(const std::string& name) {
  if (name.empty()) return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    if (runs(entry.path(), name)) return true;
  }
  return false;
}

}  // namespace modTessivane

// The started child: told by the toolkit when it has been reaped, it forgets the id.
class Connector::Child : public wxProcess {
 public:
  explicit Child(std::shared_ptr<long> pid) : pid_(std::move(pid)) {}

  void OnTerminate(int, int) override {
    *pid_ = 0;
    delete this;
  }

 private:
  std::shared_ptr<long> pid_;
};

Connector::Connector(std::chrono::milliseconds grace) : grace_(grace), pid_(std::make_shared<long>(0)) {}

// A child still running is left to run: the monitor's shutdown ends it explicitly.
Connector::~Connector() = default;

long Connector::pid() const { return *pid_; }

void Connector::IniciarConector(const Configuracio& settings) {
  if (!settings.ConectorActive || settings.pathConector.empty()) return;
  const std::string file = monitor::connectorProgram(settings.pathConector).string();
  if (modTessivane::ProcesoActivo(modTessivane::NombreFichero(file))) return;
  if (!modQZ::ExisteFichero(file)) {
    modQZ::Mensaje(ModIdi::TextoComun("conectorNoCargado", "Conector no cargado"),
                   ModIdi::TextoComun("conectorNoDisponible",
                                      "El conector no está disponible en la ruta especificada en la configuración. "
                                      "Consulte con su técnico"),
                   0);
    return;
  }
  wxExecuteEnv environment;
  environment.cwd = wxString::FromUTF8(modTessivane::CarpetaFichero(file));
  const char* const argv[] = {file.c_str(), nullptr};
  pid_ = std::make_shared<long>(0);  // a child stopped before keeps its own cell
  const long pid = wxExecute(argv, wxEXEC_ASYNC, new Child(pid_), &environment);
  if (pid > 0) *pid_ = pid;
  modQZ::EscribirLog("CONECTOR_INICIADO_" + std::to_string(pid));
}

void Connector::CerrarConector(const std::string& configured) {
  std::vector<HeldProcess> connectors;
  // Until the toolkit reaps the child (on this thread, in its event loop) its id stays ours, a
  // zombie at worst.
  const long child = *pid_;
  if (child > 0) {
    if (std::optional<HeldProcess> started = hold(child)) connectors.push_back(std::move(*started));
  }
  if (!configured.empty()) {
    for (HeldProcess& process : processesRunning(monitor::connectorProgram(configured))) {
      if (process.pid() != child) connectors.push_back(std::move(process));
    }
  }
  pid_ = std::make_shared<long>(0);
  end(connectors, grace_);
  for (const HeldProcess& process : connectors) modQZ::EscribirLog("CONECTOR_CERRADO_" + std::to_string(process.pid()));
}
