#include "monitor/queue/Connector.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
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

bool stillAlive(long pid) {
  return processState(std::filesystem::path("/proc") / std::to_string(pid)) != 'Z' &&
         std::filesystem::exists(std::filesystem::path("/proc") / std::to_string(pid));
}

void waitForEnd(long pid, std::chrono::milliseconds longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  while (stillAlive(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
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

void Connector::CerrarConector() {
  const long pid = *pid_;
  if (pid <= 0) return;
  // Until the toolkit reaps the child (on this thread, in its event loop) the id stays ours,
  // a zombie at worst, so signalling it cannot reach another process.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  waitForEnd(pid, grace_);
  if (stillAlive(pid)) {
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    waitForEnd(pid, std::chrono::seconds(1));
  }
  modQZ::EscribirLog("CONECTOR_CERRADO_" + std::to_string(pid));
  pid_ = std::make_shared<long>(0);
}
