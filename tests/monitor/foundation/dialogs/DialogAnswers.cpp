#include "tests/monitor/foundation/dialogs/DialogAnswers.h"

#include <gtest/gtest.h>

#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

monitor::TessivaneDialog& tessivaneDialog(wxDialog& dialog) { return dynamic_cast<monitor::TessivaneDialog&>(dialog); }

// Ends the dialog as a person giving up would: its cancel button, else the end of its loop.
void cancel(monitor::TessivaneDialog& dialog) {
  dialog.CallAfter([&dialog] {
    if (ZezurEvIveza* button = dialog.cancelButton()) button->Press();
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
}

// In force whenever no test has set its own: a dialog nobody expected fails the test and is
// cancelled at once, so it cannot wait for a person who is not there.
class UnexpectedDialogs : public platform::ModalResponder {
 public:
  void OnShown(wxDialog& shown) override {
    monitor::TessivaneDialog& dialog = tessivaneDialog(shown);
    const SeenDialog seen = describe(dialog);
    ADD_FAILURE() << "unexpected dialog " << seen.form << " \"" << seen.title << "\": " << seen.text;
    cancel(dialog);
  }
  void OnUnanswered(wxDialog&) override {}
  std::optional<wxString> ChooseFolder(const wxString& message, const wxString&) override {
    ADD_FAILURE() << "unexpected folder chooser: " << utf8(message);
    return std::nullopt;
  }
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest& request) override {
    ADD_FAILURE() << "unexpected file chooser: " << utf8(request.message);
    return std::nullopt;
  }
};

UnexpectedDialogs unexpectedDialogs;
// Linked as an object library into every window test that uses it, so the guard is in force
// before the first test runs.
[[maybe_unused]] const bool guardInstalled = (platform::setModalResponder(&unexpectedDialogs), true);

}  // namespace

DialogAnswer DialogAnswer::Button(int value) {
  return {[value](monitor::TessivaneDialog& dialog) {
    auto& box = dynamic_cast<frmMensaje&>(dialog);
    for (int i = 0; i < 2; ++i) {
      ZezurEvIveza* button = box.boton(i);
      if (button->IsShown() && button->Tag() == wxString::Format("%d", value)) {
        button->Press();
        return;
      }
    }
    ASSERT_EQ(value, 2) << "the message box has no button answering " << value;
    box.cancelButton()->Press();
  }};
}

DialogAnswer DialogAnswer::Press(std::string name, std::optional<int> index) {
  return {[name, index](monitor::TessivaneDialog& dialog) {
    auto* button = dialog.controls().get<ZezurEvIveza>(name, index);
    ASSERT_NE(button, nullptr) << "no button " << name;
    button->Press();
  }};
}

SeenDialog describe(monitor::TessivaneDialog& dialog) {
  SeenDialog seen{dialog.controls().formName(), "", ""};
  if (auto* title = dialog.controls().get<wxStaticText>("lbTitulo")) seen.title = utf8(title->GetLabelText());
  if (auto* box = dynamic_cast<frmMensaje*>(&dialog)) seen.text = utf8(box->text());
  return seen;
}

ScriptedDialogs::ScriptedDialogs(std::vector<DialogAnswer> answers)
    : answers_(answers.begin(), answers.end()), previous_(platform::setModalResponder(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
  platform::setModalResponder(previous_);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted dialog answer(s) left unused";
  EXPECT_TRUE(choices_.empty()) << choices_.size() << " scripted chooser answer(s) left unused";
}

// The steps run once this handler has returned, as a person's would: a dialog they open runs
// its own modal loop.
void ScriptedDialogs::OnShown(wxDialog& shown) {
  monitor::TessivaneDialog& dialog = tessivaneDialog(shown);
  seen_.push_back(describe(dialog));
  if (answers_.empty()) {
    ADD_FAILURE() << "dialog " << seen_.back().form << " \"" << seen_.back().title
                  << "\" beyond the script: " << seen_.back().text;
    cancel(dialog);
    return;
  }
  DialogAnswer next = std::move(answers_.front());
  answers_.pop_front();
  dialog.CallAfter([&dialog, steps = std::move(next.steps)] { steps(dialog); });
}

void ScriptedDialogs::OnUnanswered(wxDialog& dialog) {
  const SeenDialog seen = describe(tessivaneDialog(dialog));
  ADD_FAILURE() << "dialog " << seen.form << " \"" << seen.title << "\" still open; ended as cancelled";
}

std::optional<wxString> ScriptedDialogs::ChooseFolder(const wxString& message, const wxString&) {
  ADD_FAILURE() << "unexpected folder chooser: " << utf8(message);
  return std::nullopt;
}

std::optional<wxArrayString> ScriptedDialogs::ChooseFiles(const platform::FileRequest& request) {
  choosers_.push_back(request);
  if (choices_.empty()) {
    ADD_FAILURE() << "file chooser opened beyond the script: " << utf8(request.message);
    return std::nullopt;
  }
  const std::optional<std::vector<std::string>> choice = choices_.front();
  choices_.pop_front();
  if (!choice) return std::nullopt;
  wxArrayString paths;
  for (const std::string& path : *choice) paths.Add(wxString::FromUTF8(path));
  return paths;
}
