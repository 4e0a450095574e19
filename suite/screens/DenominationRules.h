#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

// Denominations on the note screens: the device records keep them in minor units (decimal
// text), the screens show and take them in whole currency units, through the currency factor
// (minor units per unit) that the controller returns to command 86.

/// The factor a note screen works with while it is shown: what the last command 86 it sent
/// in this showing returned (0 counting as 100), and 100 while none was accepted. A factor
/// left by an earlier showing or by another machine is never used.
class NoteCurrencyFactor {
 public:
  static constexpr std::uint32_t kWithoutReply = 100;

  /// A new showing: 100 until a command 86 is accepted.
  void StartShowing() { factor = kWithoutReply; }
  /// Sends the code with command 86 (an empty code sends nothing); when the controller
  /// accepts it, the factor of its reply becomes this screen's. True when accepted.
  bool Sync(const std::string& code);
  /// The factor a reply carried, 0 counting as 100.
  void Take(std::uint32_t replied) { factor = replied ? replied : kWithoutReply; }
  std::uint32_t Value() const { return factor; }

 private:
  std::uint32_t factor = kWithoutReply;
};

/// The whole units a stored denomination shows as: its value divided by the factor, any
/// remainder dropped ("1050" at 100 shows "10"); a text without digits shows "0".
std::string shownDenomination(std::string_view stored, std::uint32_t factor);

/// The minor units of a typed denomination: its value times the factor. Blanks and a '+'
/// may lead; reading stops at the first character that is not a digit; a text starting
/// with '-' or without digits is 0. Nothing when the product does not fit 32 bits.
std::optional<std::uint32_t> storedAmount(std::string_view typed, std::uint32_t factor);

/// The digits of a text, in order: what a denomination field keeps of what is typed.
std::string keptDigits(std::string_view text);

/// The first three ASCII letters of a text, in order and case: what a currency field keeps.
std::string keptCurrencyLetters(std::string_view text);

/// The text with its ASCII letters upper-cased.
std::string upperCased(std::string_view text);

/// Fields 1 and 2 of the four slots of the multi-device screen, as typed (slot s at s - 1).
using SlotDenominationTexts = std::array<std::array<std::string, 2>, 4>;

/// A denomination of `slot` has the same text as one of fields 1 and 2 of a later slot
/// ("05" and "5" differ); the later slots count whether or not they hold a device.
bool repeatsLaterDenomination(const SlotDenominationTexts& texts, int slot);

/// "... \n La primera denominación del billetero Nº2 es incorrecta.": the multi-device
/// screen's message for a denomination of a slot that cannot be saved; `which` 1 or 2 names
/// the first or the second, any other number neither.
wxString denominationValueMessage(int slot, int which);
