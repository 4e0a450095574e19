#include "monitor/foundation/dialogs/frmCash.h"

#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/dialogs/AmountRule.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

constexpr int kWidth = 4890;
constexpr int kMargin = 240;
constexpr int kPromptTop = 1140;
constexpr int kPromptLine = 360;
constexpr int kAmountHeight = 540;
// From the keypad's top to the window's bottom: four rows of keys, "Sin importe" and a margin.
constexpr int kKeypadToBottom = 4695;

// The digits, the decimal separator beside a "0" two keys wide, the right-hand keys, and
// "Sin importe" across the whole keypad, the keypad's top-left key at `top`.
std::vector<monitor::KeypadKey> keys(int top) {
  std::vector<monitor::KeypadKey> keys = monitor::digitKeys(kMargin, top, 2);
  keys.push_back({10, ",", monitor::keypadPlace(kMargin, top, 3, 2)});
  for (const monitor::KeypadKey& key :
       monitor::sideKeys(kMargin, top, {13, "Retroceso", {}}, {12, "Cancelar", {}}, 11)) {
    keys.push_back(key);
  }
  keys.push_back({14, "Sin importe", {kMargin, top + 3600, 3 * 900 + 1710, 855}});
  return keys;
}

monitor::WindowConventions conventions() {
  return {"frmCash", monitor::WindowConventions::Translation::OnActivate, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

// A key typed into the amount box as the keypad's keys name it: the character, the backspace or
// the delete key; nothing for a key that edits no text (a shortcut, an arrow, Tab).
std::optional<std::string> typedKey(const wxKeyEvent& event) {
  if (event.HasModifiers()) return std::nullopt;
  if (event.GetKeyCode() == WXK_BACK) return std::string(monitor::AmountEntry::kBackspace);
  if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) {
    return std::string(monitor::AmountEntry::kDelete);
  }
  const wxChar typed = event.GetUnicodeKey();
  if (typed == WXK_NONE || typed < WXK_SPACE) return std::nullopt;
  return std::string(wxString(typed).utf8_str());
}

}  // namespace

frmCash::frmCash(wxWindow* owner)
    : TessivaneDialog(owner, conventions(), {kWidth, kPromptTop}),  // as tall as layOut makes it
      conventions_(monitor::monetaryConventions()),
      entry_(conventions_) {
  addHeader(wxString::FromUTF8("Operación"));
  lbImporte_ = controls().add(monitor::newLabel(this, "Importe a pagar", look::label(), 12), "lbImporte");
  tbImporte_ = controls().add(monitor::newTextBox(this, wxTE_RIGHT), "tbImporte");
  tbImporte_->SetFont(look::font(18, true));
  tbImporte_->ChangeValue("0,00");
  lbAviso_ = controls().add(
      monitor::newLabel(this, wxString::FromUTF8("Importe no válido"), look::message(), 11, true), "lbAviso");
  lbAviso_->Hide();
  teci_ = addKeypad(keys(0), [this](int index) { pressKey(index); });
  const wxString separator = wxString::FromUTF8(conventions_.decimalSeparator);
  teci(10)->SetCaption(separator);
  teci(10)->SetTag(separator);
  teci(14)->Hide();

  tbImporte_->Bind(wxEVT_CHAR, &frmCash::OnAmountChar, this);
  tbImporte_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { tellRefused(false); });
  Bind(wxEVT_CHAR_HOOK, &frmCash::OnKey, this);
  showPrompt(lbImporte_->GetLabelText());
  loaded();
}

void frmCash::prepare(const std::string& title, const std::string& prompt, std::int64_t startingAmount,
                      bool withoutAmountAllowed) {
  monitor::setLabelText(*lbTitulo, wxString::FromUTF8(title));
  showPrompt(wxString::FromUTF8(prompt));
  tbImporte_->ChangeValue(wxString::FromUTF8(GlobalVars::FormatoImporte(startingAmount)));
  entry_.start();
  teci(14)->Show(withoutAmountAllowed);
}

void frmCash::showPrompt(const wxString& prompt) {
  monitor::setWrappedText(*lbImporte_, prompt, kWidth - 2 * kMargin);
  promptShown_ = lbImporte_->GetLabelText();
  layOut();
}

// The prompt at the top, on as many lines as it takes; the amount box under it, the notice
// under the box and the keypad below: a longer prompt makes the window taller.
void frmCash::layOut() {
  const int promptHeight = std::max(kPromptLine, monitor::twipsOf(lbImporte_->GetSize()).height);
  const int amountTop = kPromptTop + promptHeight + 60;
  monitor::placeInTwips(*lbImporte_, {kMargin, kPromptTop, kWidth - 2 * kMargin, promptHeight});
  monitor::placeInTwips(*tbImporte_, {kMargin, amountTop, kWidth - 2 * kMargin, kAmountHeight});
  const int noticeTop = amountTop + kAmountHeight + 30;
  const int noticeHeight = monitor::twipsOf(monitor::textSizeOf(*lbAviso_)).height;
  monitor::placeInTwips(*lbAviso_, {kMargin, noticeTop, kWidth - 2 * kMargin, noticeHeight});
  const int keypadTop = noticeTop + noticeHeight + 60;
  for (const monitor::KeypadKey& key : keys(keypadTop)) monitor::placeInTwips(*teci(key.index), key.place);
  SetClientSize(monitor::pixelsOf(monitor::TwipSize{kWidth, keypadTop + kKeypadToBottom}));
  Refresh();
}

// A language file may give the prompt another text as the window comes to the front.
void frmCash::onActivated() {
  cobroSinImporte = false;
  if (lbImporte_->GetLabelText() != promptShown_) showPrompt(lbImporte_->GetLabelText());
}

wxWindow* frmCash::keyboardField() const { return tbImporte_; }

std::optional<std::int32_t> frmCash::amount() const {
  return monitor::amountInMinorUnits(std::string(tbImporte_->GetValue().utf8_str()), conventions_,
                                     GlobalVars::amountFactor());
}

void frmCash::pressKey(int index) {
  switch (index) {
    case 11: enter(); break;
    case 12:
    case 14: leaveWithoutAmount(); break;
    case 13: typeIntoAmount(monitor::AmountEntry::kBackspace); break;
    default: typeIntoAmount(std::string(teci(index)->Tag().utf8_str())); break;
  }
}

// "Entrar": an amount ends the showing; a text that is none is told, and the box keeps the keys
// with the caret where it was, to mend the text (taking the focus again would select it whole).
void frmCash::enter() {
  if (amount()) {
    cobroSinImporte = false;
    hide();
    return;
  }
  tellRefused(true);
  if (wxWindow::FindFocus() != tbImporte_) tbImporte_->SetFocus();
}

void frmCash::typeIntoAmount(std::string_view key) {
  monitor::showEdit(*tbImporte_, entry_.type(key, monitor::editOf(*tbImporte_)));
}

void frmCash::tellRefused(bool refused) {
  if (lbAviso_->IsShown() == refused) return;
  lbAviso_->Show(refused);
  monitor::markRefused(*tbImporte_, refused);
}

void frmCash::leaveWithoutAmount() {
  cobroSinImporte = true;
  hide(wxID_CANCEL);
}

// Enter and Escape in the amount box press "Entrar" and "Cancelar".
void frmCash::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (wxWindow::FindFocus() == tbImporte_ && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
    teci(11)->Press();
  } else if (wxWindow::FindFocus() == tbImporte_ && key == WXK_ESCAPE) {
    teci(12)->Press();
  } else {
    event.Skip();
  }
}

// What is typed goes through the amount's own editing, as the keypad's keys do.
void frmCash::OnAmountChar(wxKeyEvent& event) {
  if (const std::optional<std::string> key = typedKey(event)) {
    typeIntoAmount(*key);
  } else {
    event.Skip();
  }
}

ImportePedido PedirImporte(wxWindow* owner, const std::string& title, const std::string& prompt, std::int64_t start,
                           bool offerNoAmount) {
  frmCash cash(owner);
  cash.prepare(title, prompt, start, offerNoAmount);
  cash.ShowModal();
  if (cash.cobroSinImporte) return {0, true};
  return {cash.amount().value_or(0), false};
}

std::function<std::optional<std::int64_t>(const std::string&, const std::string&, std::int64_t)> keypadOver(
    wxWindow* owner) {
  return [owner](const std::string& title, const std::string& prompt, std::int64_t start) -> std::optional<std::int64_t> {
    const ImportePedido pedido = PedirImporte(owner, title, prompt, start, false);
    if (pedido.cancelado) return std::nullopt;
    return pedido.importe;
  };
}
