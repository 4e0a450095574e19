#pragma once

#include <chrono>
#include <optional>

#include <wx/string.h>

class pnlMessageBox;

/// Stands in for the person in front of the message box, so that window tests answer every
/// `pnlMessageBox` (and its folder and file choosers) without anyone at the screen, and a
/// modal dialog never hangs a test run.
///
/// While a responder is set (`setMessageBoxResponder`), every message box shown modally
/// calls `OnShown` once its modal loop runs; the responder answers through the dialog's own
/// controls (a click on OK, text typed into the field, a close request), exactly as a person
/// would. If the dialog is still open `Patience()` after it was shown, `OnUnanswered` is
/// called and the dialog is ended as cancelled. The choosers do not open at all: the
/// responder names the folder or file, or declines as a person cancelling would.
/// tests/support/MessageBoxAnswers.h has the helpers window tests use (ScriptedMessageBoxes);
/// linking shell_test_support sets a responder that fails any test which shows a message box
/// it did not expect. Without a responder (the program) nothing of this runs.
class MessageBoxResponder {
 public:
  virtual ~MessageBoxResponder() = default;

  /// The dialog is shown and its modal loop runs: answer it, or leave it to end by itself
  /// (a progress dialog ends with its job).
  virtual void OnShown(pnlMessageBox& dialog) = 0;
  /// The dialog was still open when the patience ran out; it is ended as cancelled next.
  virtual void OnUnanswered(pnlMessageBox& dialog) = 0;
  /// The folder chosen in the folder chooser, or nothing for Cancel.
  virtual std::optional<wxString> ChooseFolder(const wxString& message, const wxString& startFolder) = 0;
  /// The file chosen in the file chooser, or nothing for Cancel.
  virtual std::optional<wxString> ChooseFile(const wxString& message, const wxString& startFolder,
                                             const wxString& pattern) = 0;
  /// How long a shown dialog may stay open.
  virtual std::chrono::milliseconds Patience() const { return std::chrono::seconds(10); }
};

/// Sets the responder that answers every message box from now on; null restores the person.
/// Returns the responder that was set before, so a scope can put it back.
MessageBoxResponder* setMessageBoxResponder(MessageBoxResponder* responder);

/// The responder in force, or null.
MessageBoxResponder* messageBoxResponder();
