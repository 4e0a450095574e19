/*
 * Declares a set of main-window services for tests whose getters return public fields that a test
 * sets directly. setConectado, minimizar and maximizar both change those fields and leave a text
 * in `calls`, so a test can check both the state and the order of the requests.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "monitor/foundation/MainWindowServices.h"

/// The main window's services for tests: installed while it lives, it records what it is
/// asked to do.
class RecordingMainWindow : public MainWindowServices {
 public:
  bool conectado = false;
  bool bloqueada = false;
  bool minimizada = false;
  // Returned by FicheroIni() as it stands; it is an empty path unless a test sets it.
  std::filesystem::path ficheroIni;
  // One text per recorded call, in call order; a boolean argument appears as " 1" or " 0".
  std::vector<std::string> calls;

  RecordingMainWindow();
  ~RecordingMainWindow() override;
  RecordingMainWindow(const RecordingMainWindow&) = delete;
  RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;

  bool Conectado() const override { return conectado; }
  void setConectado(bool value) override;
  void cobroManual(const std::string& concepto, ManualChargeOrigin origin) override;
  bool estaBloqueada() const override { return bloqueada; }
  bool estaMinimizada() const override { return minimizada; }
  void minimizar() override;
  void maximizar() override;
  std::filesystem::path FicheroIni() const override { return ficheroIni; }

 private:
  // The services installed before this object, restored by the destructor.
  MainWindowServices* previous_;
};
