/*
 * Converts denominations between the stored minor units and the whole units a screen shows,
 * through a currency factor in which 0 stands for 100. It also filters what denomination and
 * currency fields keep, and checks slots for repeated denominations. `NoteCurrencyFactor` takes
 * its factor from `machineState` after an accepted command 86.
 */
#include "suite/screens/DenominationRules.h"

#include <limits>

#include "suite/links/machine/FieldRecord.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"

namespace {

constexpr std::size_t kCurrencyLetters = 3;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Turns a factor of 0 into 100, so no division or product here ever uses 0.
std::uint32_t usableFactor(std::uint32_t factor) { return factor ? factor : NoteCurrencyFactor::kWithoutReply; }

}  // namespace

// An empty code returns false without touching `machineState`. The factor changes only when the
// sync is accepted.
bool NoteCurrencyFactor::Sync(const std::string& code) {
  if (code.empty() || !machineState.syncCurrency(code)) return false;
  Take(machineState.currencyFactor);
  return true;
}

std::string shownDenomination(std::string_view stored, std::uint32_t factor) {
  return std::to_string(nonNegativeValue(stored) / usableFactor(factor));
}

// At factor 100, `largest` is 4294967295 / 100 = 42949672, so typing "42949672" gives 4294967200
// and "42949673" gives nothing. Checking against `largest` before multiplying keeps the product
// within 32 bits.
std::optional<std::uint32_t> storedAmount(std::string_view typed, std::uint32_t factor) {
  const std::uint64_t value = nonNegativeValue(typed);
  const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max() / usableFactor(factor);
  if (value > largest) return std::nullopt;
  return static_cast<std::uint32_t>(value * usableFactor(factor));
}

std::string keptDigits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// Letters past the third are skipped while the scan goes on, so "a1b2c3d" keeps "abc".
std::string keptCurrencyLetters(std::string_view text) {
  std::string letters;
  for (const char c : text) {
    if (isAsciiLetter(c) && letters.size() < kCurrencyLetters) letters.push_back(c);
  }
  return letters;
}

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Slots are numbered from 1, and a slot outside 1..4 gives false. The last slot has no later slot
// to repeat.
bool repeatsLaterDenomination(const SlotDenominationTexts& texts, int slot) {
  const int slots = static_cast<int>(texts.size());
  if (slot < 1 || slot > slots) return false;
  for (const std::string& own : texts[static_cast<std::size_t>(slot - 1)]) {
    for (int later = slot + 1; later <= slots; ++later) {
      for (const std::string& other : texts[static_cast<std::size_t>(later - 1)]) {
        if (own == other) return true;
      }
    }
  }
  return false;
}

// With `which` neither 1 nor 2, the prefix stays empty and only the slot number sits between the
// two texts.
wxString denominationValueMessage(int slot, int which) {
  wxString prefix;
  if (which == 1) prefix = GetText("pnlQZPlus", "configBilleter4", "La primera denominación del billetero Nº");
  if (which == 2) prefix = GetText("pnlQZPlus", "configBilleter5", "La segunda denominación del billetero Nº");
  return GetText("pnlQZPlus", "configBilleter3", "La configuración del billetero no se ha efectuado con éxito.") +
         "\n " + prefix + wxString::Format("%i", slot) + " " +
         GetText("pnlQZPlus", "configBilleter6", "es incorrecta.");
}
