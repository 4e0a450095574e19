#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "monitor/foundation/Configuracio.h"

// The connector program, a separate program the monitor may run beside itself.
namespace modTessivane {

/// The file-name part of a path: what follows its last '/' (the whole text without one).
std::string NombreFichero(const std::string& path);

/// The folder part of a path: everything up to and including its last '/' (empty without one).
std::string CarpetaFichero(const std::string& path);

/// A live process runs the executable `name`: its executable's file name is exactly `name`, or,
/// for a script, its command name and the script's file name are.
bool ProcesoActivo(const std::string& name);

}  // namespace modTessivane

/// Starts and stops the connector program. Stopping ends the connector this object started and
/// any other of this user that runs the configured program's very file (a connector left by an
/// earlier run), never a process found by its name alone: SIGTERM, then SIGKILL when it is still
/// alive after the grace time. Each is held by a process file descriptor while it is checked and
/// signalled, so an id given to another process meanwhile is never signalled.
class Connector {
 public:
  explicit Connector(std::chrono::milliseconds grace = std::chrono::seconds(3));
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  /// Starts the connector when the settings want it and no process of its name runs: from its
  /// file (a folder means its DEDiraravez.exe), without arguments or shell, in its folder. A
  /// missing file is shown ("conectorNoDisponible"); a start that fails is not.
  void IniciarConector(const Configuracio& settings);

  /// Ends the connector this object started, and every process of this user whose executable
  /// is the program `configured` names (a folder means its DEDiraravez.exe; empty: none).
  void CerrarConector(const std::string& configured);

  /// The id of the running connector this object started, 0 for none.
  long pid() const;

 private:
  class Child;
  std::chrono::milliseconds grace_;
  std::shared_ptr<long> pid_;
};
