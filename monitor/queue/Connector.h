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

/// Starts and stops the connector program. Only a connector this object started is ever
/// stopped, by its process id: SIGTERM, then SIGKILL when it is still alive after the grace
/// time. The id is forgotten once the child has been reaped, so a reused id is never signalled.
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

  /// Ends the connector this object started, if it still runs.
  void CerrarConector();

  /// The id of the running connector this object started, 0 for none.
  long pid() const;

 private:
  class Child;
  std::chrono::milliseconds grace_;
  std::shared_ptr<long> pid_;
};
