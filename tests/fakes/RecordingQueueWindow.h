#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/queue/QueueWindow.h"
#include "monitor/queue/WorkingMode.h"
#include "tests/fakes/RecordingMainWindow.h"

/// The main window for the payment road's tests: the foundation's main-window services and
/// the queue processor's window in one, installed while it lives. It records every call in
/// `calls`; its grid holds the queue's rows as of the last CargarCola; its status update
/// applies the working mode's rules and keeps what they said; its reconnection disconnects and
/// connects the program's machine (or answers `reconnectAnswer` when set).
class RecordingQueueWindow : public RecordingMainWindow, public QueueWindow {
 public:
  explicit RecordingQueueWindow(WorkingMode& mode);

  bool bloqueada = false;
  bool maximizada = false;
  int rows = 1;
  std::optional<bool> reconnectAnswer;
  bool boxOpen = false;  // a box of the program waits for its answer
  std::vector<WorkingMode::Status> statuses;

  void Bloquear() override;
  void Desbloquear() override;
  void PonerEncima() override;
  bool estaMaximizada() const override { return maximizada; }
  void CargarCola() override;
  void ActualizarFilas() override { calls.push_back("ActualizarFilas"); }
  int filasGrid() const override { return rows; }
  void ActualizarEstado(bool allowAuto) override;
  void MostrarConexion(bool enable) override;
  void MostrarNivel() override;
  bool IntentarReconnectar() override;
  /// Shows the message at once.
  void avisar(const std::string& title, const std::string& text) override;
  bool boxAwaitsAnswer() const override { return boxOpen; }

  /// The calls whose text starts with `prefix`.
  int count(const std::string& prefix) const;

 private:
  WorkingMode& mode_;
};
