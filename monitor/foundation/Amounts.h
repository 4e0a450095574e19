#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "monitor/foundation/UserLocale.h"

namespace GlobalVars {

/// Amounts as FormatoImporte writes them, with the user's currency form as the process keeps
/// it and the machine's amount factor as it stood when the format was made: a grid or a
/// print of many amounts asks the machine once. One thread's: it keeps what it wrote.
class AmountFormat {
 public:
  AmountFormat();

  /// The amount's text, written anew.
  std::string operator()(std::int64_t amount) const;
  /// The same text, for a column whose rows share few amounts (a price, the change given back):
  /// each amount is written once, then looked up. Where the amounts differ on nearly every row
  /// (a running balance, a closing's totals) keeping them costs more than writing them anew.
  std::string repeated(std::int64_t amount) const;

 private:
  std::shared_ptr<const monitor::UserLocale> monetary_;
  std::uint8_t factor_;
  mutable std::unordered_map<std::int64_t, std::string> texts_;
};

/// The amount, in whole minor units of the machine's currency, as the user's regional
/// currency text (LC_MONETARY: 1.234,56 € in Spain, £1,234.56 in Britain). The user's
/// conventions are read once and kept until rereadMonetaryConventions; the machine's amount
/// factor is asked at every call; a machine that cannot give one, or gives 0, counts as 100.
/// Never fails.
std::string FormatoImporte(std::int64_t amount);

/// Has FormatoImporte and the formats made from now on read the user's monetary conventions
/// anew, as after the settings window saved; formats already made keep theirs.
void rereadMonetaryConventions();

/// The machine's amount factor, asked now; 100 when the machine cannot give one or gives 0.
std::uint8_t amountFactor();

/// The amount divided by the factor, held to four decimals (rounded to the nearest
/// ten-thousandth), as the currency text is formatted from it.
double importeEnUnidades(std::int64_t amount, std::uint8_t factor);

}  // namespace GlobalVars
