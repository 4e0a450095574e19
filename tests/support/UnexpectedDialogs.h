#pragma once

#include <functional>
#include <string>

#include "platform/gui/ModalResponder.h"

/// The responder every window test starts with: a modal dialog or a chooser nobody expected
/// fails the test, and the dialog is cancelled at once, so it cannot wait for a person who is
/// not there. Each program's test support installs it with its own way to describe and
/// cancel its dialogs.
class UnexpectedDialogs : public platform::ModalResponder {
 public:
  using Describe = std::function<std::string(wxDialog&)>;
  using Cancel = std::function<void(wxDialog&)>;

  UnexpectedDialogs(Describe describe, Cancel cancel);

  void OnShown(wxDialog& dialog) override;
  void OnUnanswered(wxDialog&) override {}
  std::optional<wxString> ChooseFolder(const wxString& message, const wxString& startFolder) override;
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest& request) override;

 private:
  Describe describe_;
  Cancel cancel_;
};

/// Sets the guard for the rest of the run; for the initialiser of a test support unit, so
/// that it is in force before the first test runs.
bool installUnexpectedDialogs(UnexpectedDialogs::Describe describe, UnexpectedDialogs::Cancel cancel);
