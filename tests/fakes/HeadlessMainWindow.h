#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/timer.h>

#include "monitor/foundation/MainWindowServices.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/QueueWindow.h"
#include "monitor/queue/WorkingMode.h"

/// The main window as the payment-road program plays it, without a window: its queue timer
/// (1 ms) runs the processor's passes, paused by Bloquear; the grid is the queue's row count;
/// status updates apply the working mode's rules and show a machine error in a message, and the
/// processor's messages come from the event loop; what
/// happens is reported on `report` when given ("STATUS ...", "RECONNECT ...").
class HeadlessMainWindow : public MainWindowServices, public QueueWindow {
 public:
  explicit HeadlessMainWindow(WorkingMode& mode, std::FILE* report = nullptr);
  ~HeadlessMainWindow() override;

  /// Starts the queue timer.
  void start(QueueProcessor& processor);

  bool Conectado() const override { return conectado_; }
  void setConectado(bool conectado) override { conectado_ = conectado; }
  void cobroManual(const std::string&, ManualChargeOrigin) override {}
  bool estaMinimizada() const override { return minimizada_; }
  void minimizar() override { minimizada_ = true; }
  void maximizar() override { minimizada_ = false; }
  std::filesystem::path FicheroIni() const override;

  void Bloquear() override;
  void Desbloquear() override;
  bool estaBloqueada() const override { return !queueTimer_.IsRunning(); }
  void PonerEncima() override;
  bool estaMaximizada() const override { return !minimizada_; }
  void CargarCola() override;
  void ActualizarFilas() override {}  // it shows no row: only how many orders are queued
  int filasGrid() const override { return rows_; }
  void ActualizarEstado(bool allowAuto) override;
  void MostrarConexion(bool) override {}
  void MostrarNivel() override {}
  bool IntentarReconnectar() override;
  void avisar(const std::string& title, const std::string& text) override;
  /// Its messages are answered as they are printed: none waits.
  bool boxAwaitsAnswer() const override { return false; }

  /// Connects the machine at the configured address, as start-up does.
  void Conectar();

 private:
  void say(const std::string& line);

  WorkingMode& mode_;
  std::FILE* report_;
  wxTimer queueTimer_;
  bool conectado_ = false;
  bool minimizada_ = false;
  int rows_ = 1;
};
