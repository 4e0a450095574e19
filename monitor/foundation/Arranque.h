#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monitor/foundation/SingleInstance.h"

/// The program's start, as far as the foundation goes, in this order: a program folder that
/// cannot be written ends the start ("carpetaNoEscribible"); the default language file is
/// installed when missing; old day logs are deleted; a second copy of the program ends here
/// before it logs anything, once it has called the running copy to the front, or, when that
/// copy does not answer, after its message ("tessivaneYaEjecutado"); a copy that can neither
/// lock the folder nor find it locked ends saying why ("carpetaNoBloqueable"); "INICIADO" is
/// logged; the settings are loaded (a missing file leaves the defaults for the first use; a file
/// that cannot be read or is not a settings file, or a number that cannot be read, ends the
/// start); the database is checked and created or completed, then opened (a file that is
/// damaged, in use by another program or cannot be opened ends the start, with one message
/// naming it and why). The main window's load goes on from here.
class Arranque {
 public:
  Arranque();
  ~Arranque();
  Arranque(const Arranque&) = delete;
  Arranque& operator=(const Arranque&) = delete;

  /// Runs the steps; false when the program must end, after a message saying why. The
  /// single-instance lock is held while this object lives, and from the lock on `comeForward`
  /// (when given) runs whenever a copy started later calls this one to the front.
  bool ejecutar(std::function<void()> comeForward = {});

 private:
  std::unique_ptr<SingleInstance> instancia_;
};

/// What loading the settings file found.
enum class SettingsLoad {
  Loaded,
  Missing,  // no file: the first use, on the defaults
  Refused,  // the file cannot be read or is not a settings file, or a value cannot be read
};

/// Loads Tessivane.ini into the program's settings. A refusal is told as a start failure is,
/// naming the file and the reason, or the value's key; the file is left as it is.
SettingsLoad cargarConfiguracion();

/// The title of the messages of a start that fails: "errorDeInicio".
std::string tituloErrorDeInicio();

/// Tells why the start cannot go on: in the message box, in the day log when one can be
/// written, and on standard error for whoever started the program.
void avisarFalloDeInicio(const std::string& title, const std::string& text);
