#pragma once

/// The cash-box window as the main window's "Caja" button opens it (installed with
/// installService<CashBoxWindow>).
class CashBoxWindow {
 public:
  virtual ~CashBoxWindow() = default;
  /// Shows the window modally over the active window.
  virtual void MostrarModal() = 0;
};
