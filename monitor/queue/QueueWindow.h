#pragma once

#include <string>

// What the queue processor asks of the main window, which implements it beside the
// foundation's MainWindowServices (Conectado, minimise, maximise, the settings file).
class QueueWindow {
 public:
  virtual ~QueueWindow() = default;

  /// Pauses the window: disables the queue timer, the footer's action buttons and the grid
  /// (each only when enabled) and, with the access button on, takes its always-on-top state.
  /// Not counted: one Desbloquear undoes any number of Bloquear.
  virtual void Bloquear() = 0;
  /// Resumes the window: the opposite of Bloquear.
  virtual void Desbloquear() = 0;
  /// Brings a minimised window forward: maximised, shown, topmost and at once not topmost
  /// again, with the access button made topmost above it. Nothing when not minimised.
  virtual void PonerEncima() = 0;
  virtual bool estaMaximizada() const = 0;
  /// Reloads the grid from the queue.
  virtual void CargarCola() = 0;
  /// Shows each order whose row changed since the grid was loaded as it stands now, the grid
  /// staying where it is; nothing when none did. What an order's Enviar does is read from its
  /// row: a booking that changes it without changing the queue's orders is shown too.
  virtual void ActualizarFilas() = 0;
  /// The grid's row count, the header row included: the orders of the last CargarCola + 1.
  virtual int filasGrid() const = 0;
  /// The counter and status lines, applying WorkingMode::statusUpdate.
  virtual void ActualizarEstado(bool allowAuto) = 0;
  /// Enables the action buttons when true.
  virtual void MostrarConexion(bool enable) = 0;
  /// The machine's level lights.
  virtual void MostrarNivel() = 0;
  /// Disconnects and connects the machine again; true when it is connected.
  virtual bool IntentarReconnectar() = 0;
  /// Tells the cashier a message (Mensaje, one button) once the pass that raised it is over,
  /// from the event loop, in its turn: the queue's timer goes on while it is read.
  virtual void avisar(const std::string& title, const std::string& text) = 0;
  /// A box of the program waits for its answer, or a message waits its turn to show: no pass
  /// calls the machine or opens a box until it is answered.
  virtual bool boxAwaitsAnswer() const = 0;
};
