#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/dialogs/AmountEntry.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The amount keypad: a title, a prompt (on as many lines as it needs), the amount box and a
/// numeric keypad whose separator key types the user's decimal separator. The first key, typed
/// or pressed, replaces the starting amount. "Entrar" accepts only an amount the amount rule
/// reads, and tells under the box when the text is none; "Cancelar", "Sin importe" (shown when
/// the caller allows it) and the close button leave without an amount.
class frmCash : public monitor::TessivaneDialog {
 public:
  explicit frmCash(wxWindow* owner);

  /// Fills the window as the amount prompt does: title, prompt, the starting amount (minor
  /// units) as currency text, and the "Sin importe" key when an operation may go without one.
  void prepare(const std::string& title, const std::string& prompt, std::int64_t startingAmount,
               bool withoutAmountAllowed);

  /// True when the window was left without an amount; false after "Entrar".
  bool cobroSinImporte = false;

  /// The amount the box names, in minor units, as "Entrar" reads it.
  std::optional<std::int32_t> amount() const;

  wxTextCtrl* amountBox() const { return tbImporte_; }
  ZezurEvIveza* teci(int index) const { return teci_[static_cast<std::size_t>(index)]; }

 private:
  void showPrompt(const wxString& prompt);
  void layOut();
  void pressKey(int index);
  void enter();
  void typeIntoAmount(std::string_view key);
  void tellRefused(bool refused);
  void leaveWithoutAmount();
  void onClose() override { leaveWithoutAmount(); }
  void onActivated() override;
  wxWindow* keyboardField() const override;
  void OnKey(wxKeyEvent& event);
  void OnAmountChar(wxKeyEvent& event);

  monitor::MonetaryConventions conventions_;
  monitor::AmountEntry entry_;
  wxStaticText* lbImporte_;
  wxString promptShown_;
  wxTextCtrl* tbImporte_;
  wxStaticText* lbAviso_;
  std::vector<ZezurEvIveza*> teci_;
};

/// What the amount prompt gave: the amount accepted (minor units, 0 when none), and whether
/// the keypad was left without one ("Cancelar", "Sin importe" or its close button).
struct ImportePedido {
  std::int32_t importe = 0;
  bool cancelado = false;
};

/// Asks for an amount on the keypad, shown modally over `owner`, starting from `start`; the
/// "Sin importe" key shows when `offerNoAmount`.
ImportePedido PedirImporte(wxWindow* owner, const std::string& title, const std::string& prompt, std::int64_t start,
                           bool offerNoAmount);

/// The keypad as a person's word on an amount is asked for over `owner`: the amount, starting
/// from `start`, or nothing when the keypad was left without one.
std::function<std::optional<std::int64_t>(const std::string& title, const std::string& prompt, std::int64_t start)>
keypadOver(wxWindow* owner);
