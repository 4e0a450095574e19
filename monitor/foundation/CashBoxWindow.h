#pragma once

/// The cash-box window as the main window's "Caja" button opens it (installed with
/// installService<CashBoxWindow>).
class CashBoxWindow {
 public:
  virtual ~CashBoxWindow() = default;
  /// Shows the window modally over the active window.
  virtual void MostrarModal() = 0;
  /// Money was booked beneath the window while it is open: it shows the period, the machine's
  /// content and its buttons anew. Nothing while it is not open. A machine operation: the
  /// caller holds the machine's gate.
  virtual void Recargar() = 0;
};
