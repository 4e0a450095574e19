#pragma once

#include <cstdint>

/// The registers window (charges 0, incidents 1, accesses 2) as the settings editor opens it
/// (installed with installService<RegistersWindow>).
class RegistersWindow {
 public:
  virtual ~RegistersWindow() = default;
  /// Fills the window's grid and title with the register of that kind.
  virtual void RellenaGrdQz(std::int16_t kind) = 0;
  /// Shows the window modally over the active window.
  virtual void MostrarModal() = 0;
};
