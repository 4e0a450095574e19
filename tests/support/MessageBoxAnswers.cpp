/*
 * Answers pnlMessageBox dialogs shown through the platform modal responder. ScriptedMessageBoxes
 * installs itself as the responder on construction and answers each shown box, and each folder or
 * file chooser, from its own queues in order. On destruction it restores the previous responder
 * and fails the test if any answers remain. Outside a script, the guard installed at load reports
 * any box as unexpected and cancels it. answer() queues its click with CallAfter, so the click
 * comes from the event loop and not from inside OnShown.
 */
#include "tests/support/MessageBoxAnswers.h"

#include <gtest/gtest.h>

#include "suite/controls/QZButton.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/UnexpectedDialogs.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Orbanex shows no other modal dialog through the seam.
pnlMessageBox& messageBoxOf(wxDialog& dialog) { return dynamic_cast<pnlMessageBox&>(dialog); }

std::optional<wxArrayString> oneFile(const std::optional<wxString>& choice) {
  if (!choice) return std::nullopt;
  // A chosen path becomes a one-element array; no choice stays nullopt, as for a cancelled
  // chooser.
  return wxArrayString(1, &*choice);
}

// This unit is linked into every window test that links shell_test_support (an object
// library), so the guard against unexpected message boxes is in force before the first test
// runs.
[[maybe_unused]] const bool guardInstalled = installUnexpectedDialogs(
    [](wxDialog& dialog) {
      const SeenMessageBox seen = describe(messageBoxOf(dialog));
      return "message box \"" + utf8(seen.title) + "\": " + utf8(seen.text);
    },
    [](wxDialog& dialog) { answer(messageBoxOf(dialog), MessageBoxAnswer::Cancel()); });

}  // namespace

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<MessageBoxAnswer> answers)
    : answers_(answers.begin(), answers.end()), previous_(platform::setModalResponder(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  platform::setModalResponder(previous_);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted message box answer(s) left unused";
  EXPECT_TRUE(choices_.empty()) << choices_.size() << " scripted chooser answer(s) left unused";
}

void ScriptedMessageBoxes::OnShown(wxDialog& shown) {
  pnlMessageBox& dialog = messageBoxOf(shown);
  seen_.push_back(describe(dialog));
  if (answers_.empty()) {
    ADD_FAILURE() << "message box \"" << utf8(seen_.back().title) << "\" beyond the script: " << utf8(seen_.back().text);
    // The box is answered with Cancel, so the dialog still ends and the test does not hang in its
    // modal loop.
    answer(dialog, MessageBoxAnswer::Cancel());
    return;
  }
  const MessageBoxAnswer next = answers_.front();
  answers_.pop_front();
  answer(dialog, next);
}

void ScriptedMessageBoxes::OnUnanswered(wxDialog& dialog) {
  ++unanswered_;
  ADD_FAILURE() << "message box \"" << utf8(messageBoxOf(dialog).GetTitleText()) << "\" still open after " << patience_.count()
                << " ms; ended as cancelled";
}

std::optional<wxString> ScriptedMessageBoxes::ChooseFolder(const wxString& message, const wxString& startFolder) {
  choosers_.push_back({message, startFolder, wxString()});
  return nextChoice();
}

std::optional<wxArrayString> ScriptedMessageBoxes::ChooseFiles(const platform::FileRequest& request) {
  choosers_.push_back({request.message, request.folder, request.wildcard});
  // The file chooser draws from the same queue of choices as the folder chooser, and its wildcard
  // is recorded as well.
  return oneFile(nextChoice());
}

std::optional<wxString> ScriptedMessageBoxes::nextChoice() {
  if (choices_.empty()) {
    ADD_FAILURE() << "chooser opened beyond the script";
    return std::nullopt;
  }
  std::optional<wxString> choice = choices_.front();
  choices_.pop_front();
  return choice;
}

SeenMessageBox describe(const pnlMessageBox& dialog) {
  SeenMessageBox box{dialog.GetMode(), dialog.GetTitleText(), dialog.GetBodyText(), {}};
  // Labels are recorded in the order cancel, second, OK, and buttons the dialog lacks are skipped.
  for (const QZButton* button : {dialog.CancelButton(), dialog.SecondButton(), dialog.OkButton()}) {
    if (button) box.buttons.push_back(button->GetLabelText());
  }
  return box;
}

void answer(pnlMessageBox& dialog, const MessageBoxAnswer& reply) {
  if (reply.steps) {
    reply.steps(dialog);
    return;
  }
  // Typed text is set before any button is pressed, and it is ignored when the dialog has no
  // field.
  if (reply.typed && dialog.Field()) dialog.Field()->SetValue(*reply.typed);
  QZButton* button = nullptr;
  switch (reply.reply) {
    case MessageBoxReply::Ok: button = dialog.OkButton(); break;
    case MessageBoxReply::Second: button = dialog.SecondButton(); break;
    case MessageBoxReply::Cancel: button = dialog.CancelButton(); break;
    // Closing is queued with CallAfter, like the clicks; Wait leaves the dialog open.
    case MessageBoxReply::CloseWindow: dialog.CallAfter([&dialog] { dialog.Close(); }); return;
    case MessageBoxReply::Wait: return;
  }
  if (!button) {
    ADD_FAILURE() << "message box \"" << utf8(dialog.GetTitleText()) << "\" has no such button; closing it";
    dialog.CallAfter([&dialog] { dialog.Close(); });
    return;
  }
  dialog.CallAfter([button] { sendClick(button); });
}
