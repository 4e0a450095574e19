#pragma once

#include <memory>

#include "monitor/foundation/SingleInstance.h"

/// The program's start, as far as the foundation goes, in this order: the default language
/// file is installed when missing; old day logs are deleted; a second copy of the program
/// ends here ("tessivaneYaEjecutado") before it logs anything; "INICIADO" is logged; the
/// settings are loaded (a missing file leaves the defaults; a number that cannot be read ends
/// the start, "errorDeInicio"); the database is created or completed, then opened (a failure
/// ends the start, "errorDeConfiguracion3"). The main window's load goes on from here.
class Arranque {
 public:
  Arranque();
  ~Arranque();
  Arranque(const Arranque&) = delete;
  Arranque& operator=(const Arranque&) = delete;

  /// Runs the steps; false when the program must end, after a message saying why. The
  /// single-instance lock is held while this object lives.
  bool ejecutar();

 private:
  std::unique_ptr<SingleInstance> instancia_;
};
