#pragma once

#include <wx/string.h>

/// Shows an analyser's notice to the person at the screen (a message box over the main
/// window); analysers know no windows, so the screen that creates one hands it this.
class AnalysisNotifier {
 public:
  virtual ~AnalysisNotifier() = default;
  /// Shows the notice and returns once it has been read.
  virtual void ShowNotice(const wxString& title, const wxString& text) = 0;
};
