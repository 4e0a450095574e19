/*
 * Test support that answers the application's modal dialogs from a script. ScriptedDialogs makes
 * itself the platform's modal responder for its lifetime and describes each dialog shown. It
 * checks each box's text against its shown buttons and its line wrapping, then runs the next
 * queued DialogAnswer after the handler returns. File choosers take their answers from a second
 * queue, and both queues must be used up by destruction. A guard installed at static
 * initialisation describes and cancels any dialog outside a script. The DialogAnswer factories
 * press a message-box button by its tag, press a control by name, or type an amount into the cash
 * keypad.
 */
#include "tests/monitor/foundation/dialogs/DialogAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "platform/Cp1252.h"
#include "tests/support/UnexpectedDialogs.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// A reference dynamic_cast throws std::bad_cast for a dialog of any other type.
monitor::TessivaneDialog& tessivaneDialog(wxDialog& dialog) { return dynamic_cast<monitor::TessivaneDialog&>(dialog); }

// Ends the dialog as a person giving up would: its cancel button, else the end of its loop.
void cancel(monitor::TessivaneDialog& dialog) {
  // Deferred, so it acts inside the dialog's own loop. EndModal runs only if the dialog is still
  // modal after the cancel button, which also covers a dialog with no cancel button.
  dialog.CallAfter([&dialog] {
    if (ZezurEvIveza* button = dialog.cancelButton()) button->Press();
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
}

std::string described(monitor::TessivaneDialog& dialog) {
  const SeenDialog seen = describe(dialog);
  return "dialog " + seen.form + " \"" + seen.title + "\": " + seen.text;
}

// Linked as an object library into every window test that uses it, so the guard against
// unexpected dialogs is in force before the first test runs.
[[maybe_unused]] const bool guardInstalled =
    installUnexpectedDialogs([](wxDialog& dialog) { return described(tessivaneDialog(dialog)); },
                             [](wxDialog& dialog) { cancel(tessivaneDialog(dialog)); });

}  // namespace

// Presses the first of the box's two buttons that is shown and tagged with value. If no button
// matches, only a value of 2 is accepted, and it is answered with the cancel button.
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
    // On failure ASSERT_EQ returns from the lambda, so no button is pressed.
    ASSERT_EQ(value, 2) << "the message box has no button answering " << value;
    box.cancelButton()->Press();
  }};
}

DialogAnswer typeAmount(const char* amount) {
  return DialogAnswer::Doing([amount](monitor::TessivaneDialog& keypad) {
    auto* cash = dynamic_cast<frmCash*>(&keypad);
    ASSERT_NE(cash, nullptr) << "the amount keypad was expected";
    // ChangeValue sets the text without emitting a text event; key 11 is then pressed to take the
    // amount.
    cash->amountBox()->ChangeValue(amount);
    cash->teci(11)->Press();
  });
}

DialogAnswer DialogAnswer::Press(std::string name, std::optional<int> index) {
  return {[name, index](monitor::TessivaneDialog& dialog) {
    auto* button = dialog.controls().get<ZezurEvIveza>(name, index);
    ASSERT_NE(button, nullptr) << "no button " << name;
    button->Press();
  }};
}

SeenDialog describe(monitor::TessivaneDialog& dialog) {
  // The title, shown text, message text and buttons stay empty unless their control is found. When
  // both lbTexto and lbImporte exist, lbImporte's label wins.
  SeenDialog seen{dialog.controls().formName(), "", "", {}, ""};
  if (auto* title = dialog.controls().get<wxStaticText>("lbTitulo")) seen.title = utf8(title->GetLabelText());
  for (const char* text : {"lbTexto", "lbImporte"}) {
    if (auto* shown = dialog.controls().get<wxStaticText>(text)) seen.shown = utf8(shown->GetLabel());
  }
  // Only message boxes supply a text and buttons; only shown buttons are listed, in index order.
  if (auto* box = dynamic_cast<frmMensaje*>(&dialog)) {
    seen.text = utf8(box->text());
    for (int index = 0; index < 2; ++index) {
      auto* button = dialog.controls().get<ZezurEvIveza>("boton", index);
      if (button && button->IsShown()) seen.buttons.push_back(utf8(button->Caption()));
    }
  }
  return seen;
}

// Around each newline, takes the last non-space before it and the first non-space after it. The
// pair is flagged if a digit, possibly after '-', ends the line and the currency symbol starts the
// next, or the symbol ends the line and a digit starts the next. For "Total 12,50\n€" the newline
// at 11 has '0' at 10 and "€" at 12, so the whole text is returned.
std::vector<std::string> amountsCutFromTheirSign(const SeenDialog& box) {
  const std::string sign = monitor::monetaryConventions().currencySymbol;
  std::vector<std::string> cuts;
  // Without a currency symbol there is nothing an amount could be cut from.
  if (sign.empty()) return cuts;
  const std::string& shown = box.shown;
  const auto digitAt = [&shown](std::size_t at) {
    if (at < shown.size() && shown[at] == '-') ++at;
    return at < shown.size() && std::isdigit(static_cast<unsigned char>(shown[at]));
  };
  for (std::size_t cut = shown.find('\n'); cut != std::string::npos; cut = shown.find('\n', cut + 1)) {
    const std::size_t lineEnd = shown.find_last_not_of(' ', cut - 1);
    const std::size_t nextStart = shown.find_first_not_of(' ', cut + 1);
    // At a newline at 0, cut - 1 wraps to npos and the search would scan the whole text, so it is
    // skipped. So are newlines with only spaces before or after them.
    if (cut == 0 || lineEnd == std::string::npos || nextStart == std::string::npos) continue;
    const bool signAfter = digitAt(lineEnd) && shown.compare(nextStart, sign.size(), sign) == 0;
    // Checking lineEnd + 1 >= sign.size() first keeps the start of the compare from wrapping below
    // zero.
    const bool signBefore = lineEnd + 1 >= sign.size() &&
                            shown.compare(lineEnd + 1 - sign.size(), sign.size(), sign) == 0 && digitAt(nextStart);
    if (signAfter || signBefore) {
      // Returns the line before the newline together with the line after it, from the previous
      // newline, or the start, to the next newline, or the end.
      const std::size_t from = shown.rfind('\n', cut - 1);
      const std::size_t begin = from == std::string::npos ? 0 : from + 1;
      cuts.push_back(shown.substr(begin, shown.find('\n', cut + 1) - begin));
    }
  }
  return cuts;
}

// An answer is named when the text holds "pulse X", "Pulse X" or "Pulse 'X'". It is returned when
// no shown button has that exact caption.
std::vector<std::string> buttonsNamedButNotShown(const SeenDialog& box) {
  std::vector<std::string> missing;
  for (const char* answer : {"Aceptar", "Cancelar", "Sí", "No", "Reintentar"}) {
    const bool named = box.text.find("pulse " + std::string(answer)) != std::string::npos ||
                       box.text.find("Pulse " + std::string(answer)) != std::string::npos ||
                       box.text.find("Pulse '" + std::string(answer) + "'") != std::string::npos;
    if (named && std::find(box.buttons.begin(), box.buttons.end(), answer) == box.buttons.end()) {
      missing.push_back(answer);
    }
  }
  return missing;
}

ScriptedDialogs::ScriptedDialogs(std::vector<DialogAnswer> answers)
    : answers_(answers.begin(), answers.end()), previous_(platform::setModalResponder(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
  // The earlier responder is restored before leftovers are reported, so later dialogs are not
  // answered by a responder that is going away.
  platform::setModalResponder(previous_);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted dialog answer(s) left unused";
  EXPECT_TRUE(choices_.empty()) << choices_.size() << " scripted chooser answer(s) left unused";
}

// The steps run once this handler has returned, as a person's would: a dialog they open runs
// its own modal loop.
void ScriptedDialogs::OnShown(wxDialog& shown) {
  monitor::TessivaneDialog& dialog = tessivaneDialog(shown);
  seen_.push_back(describe(dialog));
  // A box that tells the person which button to press shows that button, as it reads.
  EXPECT_EQ(buttonsNamedButNotShown(seen_.back()), std::vector<std::string>{}) << seen_.back().text;
  // No amount breaks from its sign where the box wraps its text.
  EXPECT_EQ(amountsCutFromTheirSign(seen_.back()), std::vector<std::string>{}) << seen_.back().shown;
  // A dialog beyond the script is a failure and is cancelled so that its modal loop ends.
  if (answers_.empty()) {
    ADD_FAILURE() << described(dialog) << " beyond the script";
    cancel(dialog);
    return;
  }
  DialogAnswer next = std::move(answers_.front());
  answers_.pop_front();
  // The steps are moved into the deferred call, so each answer runs once; the dialog is captured
  // by reference and must still be open when the call runs.
  dialog.CallAfter([&dialog, steps = std::move(next.steps)] { steps(dialog); });
}

void ScriptedDialogs::OnUnanswered(wxDialog& dialog) {
  ADD_FAILURE() << described(tessivaneDialog(dialog)) << " still open; ended as cancelled";
}

// No folder chooser is scripted, so any that opens is a failure and is answered as cancelled.
std::optional<wxString> ScriptedDialogs::ChooseFolder(const wxString& message, const wxString&) {
  ADD_FAILURE() << "unexpected folder chooser: " << utf8(message);
  return std::nullopt;
}

std::optional<wxArrayString> ScriptedDialogs::ChooseFiles(const platform::FileRequest& request) {
  // Every request is recorded, even one beyond the script.
  choosers_.push_back(request);
  if (choices_.empty()) {
    ADD_FAILURE() << "file chooser opened beyond the script: " << utf8(request.message);
    return std::nullopt;
  }
  const std::optional<std::vector<std::string>> choice = choices_.front();
  choices_.pop_front();
  // A queued empty choice answers as a cancelled chooser; otherwise each path is turned into the
  // text a path field holds.
  if (!choice) return std::nullopt;
  wxArrayString paths;
  for (const std::string& path : *choice) paths.Add(platform::pathFieldText(path));
  return paths;
}
