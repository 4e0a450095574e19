/*
 * Reads the user's money and number conventions through a locale object built from the
 * environment, independent of the locale the process has set. Each call builds and frees its own
 * locale object. Missing or empty fields fall back to "." for the decimal separator and to no
 * thousands separator or currency symbol.
 */
#include "monitor/foundation/UserLocale.h"

#include <langinfo.h>

#include <climits>

namespace monitor {

namespace {

// A grouping whose first group is 0 or CHAR_MAX groups nothing.
bool groupsThousands(const char* grouping) {
  // A first group of 0 or CHAR_MAX means no grouping; negative values are rejected too.
  return grouping && *grouping != 0 && *grouping != CHAR_MAX && *grouping > 0;
}

std::string orDefault(const char* text, const char* fallback) { return text && *text ? text : fallback; }

}  // namespace

UserLocale::UserLocale(int categoryMask) : locale_(newlocale(categoryMask, "", static_cast<locale_t>(0))) {
  // The empty name takes the categories from the environment. When that locale cannot be loaded,
  // the C locale leaves the conventions at their defaults.
  if (!locale_) locale_ = newlocale(categoryMask, "C", static_cast<locale_t>(0));
}

UserLocale::~UserLocale() {
  if (locale_) freelocale(locale_);
}

MonetaryConventions monetaryConventions() {
  MonetaryConventions conventions;
  const UserLocale user(LC_MONETARY_MASK);
  if (!user.get()) return conventions;
  conventions.decimalSeparator = orDefault(nl_langinfo_l(MON_DECIMAL_POINT, user.get()), ".");
  // The separator is read only when the locale actually groups digits, so a separator named by a
  // locale that groups nothing is never used.
  if (groupsThousands(nl_langinfo_l(MON_GROUPING, user.get()))) {
    conventions.thousandsSeparator = orDefault(nl_langinfo_l(MON_THOUSANDS_SEP, user.get()), "");
  }
  conventions.currencySymbol = orDefault(nl_langinfo_l(CURRENCY_SYMBOL, user.get()), "");
  return conventions;
}

NumericConventions numericConventions() {
  NumericConventions conventions;
  const UserLocale user(LC_NUMERIC_MASK);
  if (!user.get()) return conventions;
  conventions.decimalSeparator = orDefault(nl_langinfo_l(RADIXCHAR, user.get()), ".");
  if (groupsThousands(nl_langinfo_l(GROUPING, user.get()))) {
    conventions.thousandsSeparator = orDefault(nl_langinfo_l(THOUSEP, user.get()), "");
  }
  return conventions;
}

}  // namespace monitor
