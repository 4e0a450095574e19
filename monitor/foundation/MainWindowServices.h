#pragma once

#include <filesystem>
#include <string>

/// Where a manual charge is started: the main window's "Cobro Manual" button, whose amount may
/// be negative (a refund, paid out), or the floating access button, which only charges.
enum class ManualChargeOrigin { MainWindow, AccessButton };

/// What the foundation's dialogs ask of the main window (installed with
/// installService<MainWindowServices>).
class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;
  /// The monitor counts as connected to the machine.
  virtual bool Conectado() const = 0;
  virtual void setConectado(bool conectado) = 0;
  /// Starts a manual charge with the concept (empty: ask for one when the settings say so).
  virtual void cobroManual(const std::string& concepto, ManualChargeOrigin origin) = 0;
  /// The window is paused for an operation (Bloquear until Desbloquear).
  virtual bool estaBloqueada() const = 0;
  virtual bool estaMinimizada() const = 0;
  virtual void minimizar() = 0;
  virtual void maximizar() = 0;
  /// The settings file the main window loads and the settings editor saves.
  virtual std::filesystem::path FicheroIni() const = 0;
};
