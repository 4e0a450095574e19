#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gui/ModalResponder.h"
#include "suite/shell/pnlMessageBox.h"
#include "tests/support/Waiting.h"

// Answers Orbanex's message boxes in window tests, through the modal-dialog seam that both
// programs share (platform/gui/ModalResponder.h). Any window test that links
// shell_test_support starts with a responder that fails the test on a message box or chooser
// it did not expect (and cancels it); a test that expects message boxes makes a
// ScriptedMessageBoxes, which answers them in order while it lives:
//
//   ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Typing("A1B2")});
//   screen->OnConnect(...);                      // shows two message boxes
//   EXPECT_EQ(boxes.seen().at(0).title, "ERROR");
//
// A message box left open longer than the patience fails the test and is ended as cancelled.

/// How the stand-in person closes a message box.
enum class MessageBoxReply { Ok, Second, Cancel, CloseWindow, Wait };

/// One scripted answer: optionally text typed into the field, then a reply; or a test's own
/// steps, run on the shown dialog (which they must end, or leave to end by itself).
struct MessageBoxAnswer {
  MessageBoxReply reply = MessageBoxReply::Ok;
  std::optional<wxString> typed;
  std::function<void(pnlMessageBox&)> steps;

  static MessageBoxAnswer Ok() { return {MessageBoxReply::Ok, std::nullopt, {}}; }
  static MessageBoxAnswer Second() { return {MessageBoxReply::Second, std::nullopt, {}}; }
  static MessageBoxAnswer Cancel() { return {MessageBoxReply::Cancel, std::nullopt, {}}; }
  static MessageBoxAnswer CloseWindow() { return {MessageBoxReply::CloseWindow, std::nullopt, {}}; }
  /// Leaves the dialog to end by itself (a progress dialog).
  static MessageBoxAnswer Wait() { return {MessageBoxReply::Wait, std::nullopt, {}}; }
  /// Replaces the field's text (as a paste does, through the field's filter), then `reply`.
  static MessageBoxAnswer Typing(const wxString& text, MessageBoxReply reply = MessageBoxReply::Ok) {
    return {reply, text, {}};
  }
  static MessageBoxAnswer Doing(std::function<void(pnlMessageBox&)> steps) {
    return {MessageBoxReply::Wait, std::nullopt, std::move(steps)};
  }
};

/// What a test saw of one message box.
struct SeenMessageBox {
  MessageBoxMode mode;
  wxString title;
  wxString text;
  std::vector<wxString> buttons;  // labels in the order Cancel, second, OK, where present
};

/// What a chooser was opened with.
struct ChooserRequest {
  wxString message;
  wxString startFolder;
  wxString pattern;  // empty for the folder chooser
};

/// Answers message boxes from a script while it lives, and records what they showed.
class ScriptedMessageBoxes : public platform::ModalResponder {
 public:
  explicit ScriptedMessageBoxes(std::vector<MessageBoxAnswer> answers = {});
  ~ScriptedMessageBoxes() override;
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  /// The next chooser (folder or file) returns this; nothing means the person cancels.
  void answerChooser(std::optional<wxString> choice) { choices_.push_back(std::move(choice)); }
  /// How long a dialog may stay open before the test fails; by default only a hang's
  /// (kWaitSeconds), as a progress dialog left to end by itself can take long on a loaded machine.
  void setPatience(std::chrono::milliseconds patience) { patience_ = patience; }

  const std::vector<SeenMessageBox>& seen() const { return seen_; }
  const std::vector<ChooserRequest>& choosers() const { return choosers_; }
  int unanswered() const { return unanswered_; }

  void OnShown(wxDialog& dialog) override;
  void OnUnanswered(wxDialog& dialog) override;
  std::optional<wxString> ChooseFolder(const wxString& message, const wxString& startFolder) override;
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest& request) override;
  std::chrono::milliseconds Patience() const override { return patience_; }

 private:
  std::optional<wxString> nextChoice();

  std::deque<MessageBoxAnswer> answers_;
  std::deque<std::optional<wxString>> choices_;
  std::vector<SeenMessageBox> seen_;
  std::vector<ChooserRequest> choosers_;
  std::chrono::milliseconds patience_ = kWaitSeconds;
  int unanswered_ = 0;
  platform::ModalResponder* previous_;
};

/// What the message box shows, as a test reads it.
SeenMessageBox describe(const pnlMessageBox& dialog);

/// Gives the dialog the answer through its own controls: the text into the field, then a
/// click on the button (queued, so the field's filter runs first).
void answer(pnlMessageBox& dialog, const MessageBoxAnswer& answer);
