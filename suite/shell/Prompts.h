#pragma once

#include <optional>

#include <wx/string.h>

#include "suite/shell/ScreenId.h"

/// What a sequence of steps asks of the technician, and where it leads: the window-free
/// sequences (connecting to a machine, ...) talk to the person through this alone. The
/// screens answer with message boxes and the main window (WindowPrompts); tests script the
/// answers.
class Prompts {
 public:
  virtual ~Prompts() = default;

  /// Shows a message with one button, and returns once it has been closed.
  virtual void Tell(const wxString& title, const wxString& text, const wxString& button) = 0;
  /// Asks for a machine serial (CANCELAR and `button`); nothing when it was cancelled.
  virtual std::optional<wxString> AskSerial(const wxString& title, const wxString& button) = 0;
  /// Shows screen `target`, recording `from` as the screen it came from.
  virtual void ShowScreen(ScreenId target, ScreenId from) = 0;
};
