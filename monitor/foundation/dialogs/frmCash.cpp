#include "monitor/foundation/dialogs/frmCash.h"

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/dialogs/AmountRule.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

constexpr int kWidth = 4890;
constexpr int kHeight = 6975;
constexpr int kKeypadLeft = 240;
constexpr int kKeypadTop = 2280;

// The digits, the decimal separator beside a "0" two keys wide, the right-hand keys, and
// "Sin importe" across the whole keypad.
std::vector<monitor::KeypadKey> keys() {
  std::vector<monitor::KeypadKey> keys = monitor::digitKeys(kKeypadLeft, kKeypadTop, 2);
  keys.push_back({10, ",", monitor::keypadPlace(kKeypadLeft, kKeypadTop, 3, 2)});
  for (const monitor::KeypadKey& key :
       monitor::sideKeys(kKeypadLeft, kKeypadTop, {13, "Retroceso", {}}, {12, "Cancelar", {}}, 11)) {
    keys.push_back(key);
  }
  keys.push_back({14, "Sin importe", {kKeypadLeft, kKeypadTop + 3600, 3 * 900 + 1710, 855}});
  return keys;
}

monitor::WindowConventions conventions() {
  return {"frmCash", monitor::WindowConventions::Translation::OnActivate, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

}  // namespace

frmCash::frmCash(wxWindow* owner)
    : TessivaneDialog(owner, conventions(), {kWidth, kHeight}), conventions_(monitor::monetaryConventions()) {
  addHeader(wxString::FromUTF8("Operación"));
  lbImporte_ = controls().add(monitor::newLabel(this, "Importe a pagar", look::label(), 12), "lbImporte");
  monitor::placeInTwips(*lbImporte_, {240, 1140, kWidth - 480, 360});
  tbImporte_ = controls().add(monitor::newTextBox(this, wxTE_RIGHT), "tbImporte");
  tbImporte_->SetFont(look::font(18, true));
  tbImporte_->ChangeValue("0,00");
  monitor::placeInTwips(*tbImporte_, {240, 1560, kWidth - 480, 540});
  teci_ = addKeypad(keys(), [this](int index) { pressKey(index); });
  const wxString separator = wxString::FromUTF8(conventions_.decimalSeparator);
  teci(10)->SetCaption(separator);
  teci(10)->SetTag(separator);
  teci(14)->Hide();

  // The whole amount is selected when the box takes the focus, so the first key replaces it.
  tbImporte_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    CallAfter([this] { tbImporte_->SelectAll(); });
  });
  tbImporte_->Bind(wxEVT_CHAR, &frmCash::OnAmountChar, this);
  Bind(wxEVT_CHAR_HOOK, &frmCash::OnKey, this);
  loaded();
}

void frmCash::prepare(const std::string& title, const std::string& prompt, std::int64_t startingAmount,
                      bool withoutAmountAllowed) {
  monitor::setLabelText(*lbTitulo, wxString::FromUTF8(title));
  monitor::setLabelText(*lbImporte_, wxString::FromUTF8(prompt));
  tbImporte_->ChangeValue(wxString::FromUTF8(GlobalVars::FormatoImporte(startingAmount)));
  teci(14)->Show(withoutAmountAllowed);
}

wxWindow* frmCash::keyboardField() const { return tbImporte_; }

std::optional<std::int32_t> frmCash::amount() const {
  return monitor::amountInMinorUnits(std::string(tbImporte_->GetValue().utf8_str()), conventions_,
                                     GlobalVars::amountFactor());
}

void frmCash::pressKey(int index) {
  switch (index) {
    case 11:
      if (amount()) {
        cobroSinImporte = false;
        hide();
      } else {
        tbImporte_->SetFocus();
      }
      break;
    case 12:
    case 14: leaveWithoutAmount(); break;
    case 13: monitor::typeIntoFocusedBox("\b"); break;
    default: monitor::typeIntoFocusedBox(std::string(teci(index)->Tag().utf8_str())); break;
  }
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

// A typed thousands separator arrives as the decimal separator.
void frmCash::OnAmountChar(wxKeyEvent& event) {
  const wxString typed(event.GetUnicodeKey());
  const std::string arriving = monitor::typedIntoAmount(std::string(typed.utf8_str()), conventions_);
  if (event.GetUnicodeKey() == WXK_NONE || arriving == std::string(typed.utf8_str())) {
    event.Skip();
    return;
  }
  monitor::typeIntoFocusedBox(arriving);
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
