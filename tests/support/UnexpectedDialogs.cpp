/*
 * Fails the running test on any dialog or chooser it did not script. Dialogs are described and
 * cancelled through the functions given at installation; choosers are answered as cancelled.
 */
#include "tests/support/UnexpectedDialogs.h"

#include <gtest/gtest.h>

UnexpectedDialogs::UnexpectedDialogs(Describe describe, Cancel cancel)
    : describe_(std::move(describe)), cancel_(std::move(cancel)) {}

void UnexpectedDialogs::OnShown(wxDialog& dialog) {
  ADD_FAILURE() << "unexpected " << describe_(dialog);
  cancel_(dialog);
}

std::optional<wxString> UnexpectedDialogs::ChooseFolder(const wxString& message, const wxString&) {
  ADD_FAILURE() << "unexpected folder chooser: " << message.utf8_str();
  return std::nullopt;
}

std::optional<wxArrayString> UnexpectedDialogs::ChooseFiles(const platform::FileRequest& request) {
  ADD_FAILURE() << "unexpected file chooser: " << request.message.utf8_str();
  return std::nullopt;
}

bool installUnexpectedDialogs(UnexpectedDialogs::Describe describe, UnexpectedDialogs::Cancel cancel) {
  // A function-local static, built once, lives for the rest of the run; a later call keeps the
  // first functions.
  static UnexpectedDialogs guard(std::move(describe), std::move(cancel));
  platform::setModalResponder(&guard);
  return true;
}
