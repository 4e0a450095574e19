#include "monitor/foundation/Amounts.h"

#include <langinfo.h>
#include <monetary.h>

#include <climits>
#include <cmath>
#include <mutex>

#include "monitor/foundation/MachineObject.h"
#include "platform/CLocaleFormat.h"

namespace GlobalVars {

namespace {

constexpr std::uint8_t kDefaultFactor = 100;

// The user's monetary conventions as the process keeps them: loading a locale costs a
// hundred times more than formatting an amount with it.
struct KeptConventions {
  std::mutex mutex;
  std::shared_ptr<const monitor::UserLocale> monetary;
};

KeptConventions& keptConventions() {
  static KeptConventions kept;
  return kept;
}

std::shared_ptr<const monitor::UserLocale> userMonetaryConventions() {
  KeptConventions& kept = keptConventions();
  const std::lock_guard lock(kept.mutex);
  if (!kept.monetary) kept.monetary = std::make_shared<const monitor::UserLocale>(LC_MONETARY_MASK);
  return kept.monetary;
}

}  // namespace

void rereadMonetaryConventions() {
  KeptConventions& kept = keptConventions();
  const std::lock_guard lock(kept.mutex);
  kept.monetary.reset();
}

std::uint8_t amountFactor() {
  try {
    const std::uint8_t factor = machineObject().AmountFactor();
    return factor == 0 ? kDefaultFactor : factor;
  } catch (...) {
    return kDefaultFactor;
  }
}

double importeEnUnidades(std::int64_t amount, std::uint8_t factor) {
  const double tenThousandths = std::nearbyint(static_cast<double>(amount) * 10000.0 / (factor == 0 ? 100 : factor));
  return tenThousandths / 10000.0;
}

// The amount rounded to the currency's decimals, half away from zero, on its decimal digits:
// left to the formatting, a half such as 617283.945 would round on its binary value, down.
double roundedToCurrency(double units, locale_t locale) {
  const int decimals = static_cast<unsigned char>(*nl_langinfo_l(FRAC_DIGITS, locale));
  if (decimals >= 4) return units;
  const double tenThousandths = std::nearbyint(units * 10000.0);
  const double step = std::pow(10.0, 4 - (decimals == CHAR_MAX ? 2 : decimals));
  return std::round(tenThousandths / step) * step / 10000.0;
}

AmountFormat::AmountFormat() : monetary_(userMonetaryConventions()), factor_(amountFactor()) {}

std::string AmountFormat::repeated(std::int64_t amount) const {
  auto known = texts_.find(amount);
  if (known == texts_.end()) known = texts_.emplace(amount, (*this)(amount)).first;
  return known->second;
}

std::string AmountFormat::operator()(std::int64_t amount) const {
  double units = importeEnUnidades(amount, factor_);
  char text[128];
  if (const locale_t monetary = monetary_->get()) {
    units = roundedToCurrency(units, monetary);
    const ssize_t length = strfmon_l(text, sizeof text, monetary, "%n", units);
    if (length >= 0) return std::string(text, static_cast<std::size_t>(length));
  }
  return platform::formatC("%.2f", units);
}

std::string FormatoImporte(std::int64_t amount) { return AmountFormat()(amount); }

}  // namespace GlobalVars
