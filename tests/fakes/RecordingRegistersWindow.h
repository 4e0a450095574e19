#pragma once

#include <string>
#include <vector>

#include "monitor/foundation/RegistersWindow.h"

/// The registers window for tests: installed while it lives, it records how it was filled
/// and shown.
class RecordingRegistersWindow : public RegistersWindow {
 public:
  std::vector<std::string> calls;

  RecordingRegistersWindow();
  ~RecordingRegistersWindow() override;
  RecordingRegistersWindow(const RecordingRegistersWindow&) = delete;
  RecordingRegistersWindow& operator=(const RecordingRegistersWindow&) = delete;

  void RellenaGrdQz(std::int16_t kind) override;
  void MostrarModal() override;

 private:
  RegistersWindow* previous_;
};
