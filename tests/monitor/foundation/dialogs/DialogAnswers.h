#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "platform/gui/ModalResponder.h"
#include "tests/support/Waiting.h"

// Answers Tessivane's modal dialogs in window tests, through the modal-dialog seam both
// programs share (platform/gui/ModalResponder.h). Any test that links
// monitor_dialogs_test_support starts with a responder that fails the test on a dialog or a
// file chooser it did not expect (and cancels it). A test that expects dialogs makes a
// ScriptedDialogs, which answers them in order while it lives, each through the dialog's own
// controls:
//
//   ScriptedDialogs dialogs({DialogAnswer::Button(6)});
//   EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Seguro?", 4), 6);
//   EXPECT_EQ(dialogs.seen().at(0).title, "Monitor - Usuarios");

/// One scripted answer: the steps a person takes on the shown dialog (which must end it).
struct DialogAnswer {
  std::function<void(monitor::TessivaneDialog&)> steps;

  /// Presses the message box's button that answers `value`; 2 with no such button closes it.
  static DialogAnswer Button(int value);
  /// Presses the named button (an element of an array when `index` is given).
  static DialogAnswer Press(std::string name, std::optional<int> index = std::nullopt);
  /// The test's own steps.
  static DialogAnswer Doing(std::function<void(monitor::TessivaneDialog&)> steps) { return {std::move(steps)}; }
};

/// Types `amount` into the amount keypad and presses "Entrar".
DialogAnswer typeAmount(const char* amount);

/// What a test saw of one dialog.
struct SeenDialog {
  std::string form;                  // the window's name: "frmMensaje"
  std::string title;                 // the caption of lbTitulo
  std::string text;                  // the message box's text
  std::vector<std::string> buttons;  // the message box's buttons in sight, as they read
  std::string shown;                 // its text or prompt as it shows it, its lines broken where it wraps
};

/// Where the text the box shows breaks an amount from its currency's sign (the user's): each
/// break, with the line's end and the next line's start; empty when every amount keeps its sign.
std::vector<std::string> amountsCutFromTheirSign(const SeenDialog& box);

/// The answer buttons a message box's text names that it does not show ("pulse No" over
/// "Aceptar" and "Cancelar"); empty when its text names only buttons it has.
std::vector<std::string> buttonsNamedButNotShown(const SeenDialog& box);

SeenDialog describe(monitor::TessivaneDialog& dialog);

/// Answers dialogs from a script while it lives, and records what they showed.
class ScriptedDialogs : public platform::ModalResponder {
 public:
  explicit ScriptedDialogs(std::vector<DialogAnswer> answers = {});
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  /// The next answer, after those given so far.
  void then(DialogAnswer answer) { answers_.push_back(std::move(answer)); }
  /// How many answers are still to be given: a box told after a handler is over comes later.
  std::size_t waiting() const { return answers_.size(); }
  /// The next file chooser returns these paths; nothing means the person cancels.
  void answerChooser(std::optional<std::vector<std::string>> paths) { choices_.push_back(std::move(paths)); }
  /// How long a dialog may stay open before the test fails; by default only a hang's
  /// (kWaitSeconds), as a dialog left to end by itself can take long on a loaded machine.
  void setPatience(std::chrono::milliseconds patience) { patience_ = patience; }

  const std::vector<SeenDialog>& seen() const { return seen_; }
  const std::vector<platform::FileRequest>& choosers() const { return choosers_; }

  void OnShown(wxDialog& dialog) override;
  void OnUnanswered(wxDialog& dialog) override;
  std::optional<wxString> ChooseFolder(const wxString& message, const wxString& startFolder) override;
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest& request) override;
  std::chrono::milliseconds Patience() const override { return patience_.value_or(kWaitSeconds); }

 private:
  std::deque<DialogAnswer> answers_;
  std::deque<std::optional<std::vector<std::string>>> choices_;
  std::vector<SeenDialog> seen_;
  std::vector<platform::FileRequest> choosers_;
  std::optional<std::chrono::milliseconds> patience_;
  platform::ModalResponder* previous_;
};
