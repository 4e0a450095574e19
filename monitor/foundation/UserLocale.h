#pragma once

#include <locale.h>

#include <string>

// The user's regional conventions, read from the environment (LC_ALL, LC_MONETARY,
// LC_NUMERIC, LANG) at each use, whatever locale the process itself runs in.
namespace monitor {

/// The user's locale for some categories (LC_MONETARY_MASK, LC_NUMERIC_MASK); the "C" locale
/// when the user's cannot be loaded.
class UserLocale {
 public:
  explicit UserLocale(int categoryMask);
  ~UserLocale();
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

  /// Null only when not even the "C" locale could be made.
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

/// How the user writes amounts of money (LC_MONETARY).
struct MonetaryConventions {
  std::string decimalSeparator = ".";  // "." where the locale names none (the "C" locale)
  std::string thousandsSeparator;      // empty when the locale groups no thousands
  std::string currencySymbol;
};

/// How the user writes plain numbers (LC_NUMERIC).
struct NumericConventions {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator;  // empty when the locale groups no thousands
};

MonetaryConventions monetaryConventions();
NumericConventions numericConventions();

}  // namespace monitor
