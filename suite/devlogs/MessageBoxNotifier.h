#pragma once

#include "suite/devlogs/AnalysisNotifier.h"

class Plantilla;

/// Shows an analyser's notices as messages over the main window, each with one ACEPTAR button.
class MessageBoxNotifier : public AnalysisNotifier {
 public:
  explicit MessageBoxNotifier(Plantilla* mainWindow) : mainWindow_(mainWindow) {}

  void ShowNotice(const wxString& title, const wxString& text) override;

 private:
  Plantilla* mainWindow_;
};
