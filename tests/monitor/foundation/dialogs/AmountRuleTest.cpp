/*
 * Tests reading an amount's text into whole minor units under the monetary conventions of the
 * running locale, which each block switches with a TestLocale. A table fixes the Spanish rules
 * case by case. British, C and a locale without thousands grouping check the other separators. A
 * round trip checks that amounts shown by FormatoImporte read back to the same units.
 * typedIntoAmount is checked to turn a typed thousands separator into the decimal one.
 */
#include "monitor/foundation/dialogs/AmountRule.h"

#include "monitor/foundation/Amounts.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/foundation/TestLocale.h"

// glibc's newlocale loses its copy of LOCPATH's search list on every call while LOCPATH is
// set, which these tests do.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

class AmountRuleTest : public FoundationTest {
 protected:
  // Uses the conventions of whichever TestLocale is alive at the call, so it only means anything
  // inside such a block.
  std::optional<std::int32_t> read(const char* text, std::uint8_t factor = 100) {
    return monitor::amountInMinorUnits(text, monitor::monetaryConventions(), factor);
  }
};

// amountInMinorUnits refuses a text by returning no value.
constexpr std::optional<std::int32_t> kRefused = std::nullopt;

}  // namespace

TEST_F(AmountRuleTest, SpanishAmounts) {
  TestLocale spanish("es_ES.UTF-8");
  const monitor::MonetaryConventions conventions = monitor::monetaryConventions();
  EXPECT_EQ(conventions.decimalSeparator, ",");
  EXPECT_EQ(conventions.thousandsSeparator, ".");
  EXPECT_EQ(conventions.currencySymbol, "€");
  struct Case {
    const char* text;
    std::uint8_t factor;
    std::optional<std::int32_t> amount;
  };
  // Worked rows: "1.234,56 €" at factor 100 is 1234 × 100 + 56 = 123456. "1,25" at factor 4 is 1 ×
  // 4 + 0.25 × 4 = 5. "21.474.836,48" would be 2^31 and is refused, one past the int32 maximum
  // that the row before reaches. "5,00 €" passes at factor 1 because its decimals are zero, while
  // "5,5" is refused.
  const Case cases[] = {
      {"12", 100, 1200},
      {"12,5", 100, 1250},
      {"12,50", 100, 1250},
      {"1.234,56 €", 100, 123456},
      {"  -1.234,56 € ", 100, -123456},
      {"€ 7", 100, 700},
      {"+0,01", 100, 1},
      {"1234567", 100, 123456700},
      {",5", 100, 50},
      {"12,", 100, 1200},
      {"12,500", 100, 1250},
      {"5,00 €", 1, 5},
      {"21.474.836,47", 100, 2147483647},
      {"-21.474.836,48", 100, -2147483647 - 1},
      {"21.474.836,48", 100, kRefused},  // beyond 32 bits
      {"12,345", 100, kRefused},         // finer than a cent
      {"5,5", 1, kRefused},              // a currency without minor units
      {"1.5", 100, kRefused},            // groups of three only
      {"1.23.456", 100, kRefused},
      {"1234.567", 100, kRefused},
      {"1.234.567,1", 100, 123456710},
      {"12.5", 100, kRefused},
      {"", 100, kRefused},
      {"€", 100, kRefused},
      {"-", 100, kRefused},
      {"abc", 100, kRefused},
      {"12a", 100, kRefused},
      {"1 2", 100, kRefused},
      {"--5", 100, kRefused},
      {"5 € €", 100, kRefused},
      {"0,07", 0, 7},  // a factor of 0 counts as 100
      {"1,25", 4, 5},  // a quarter per minor unit
  };
  for (const Case& row : cases) {
    EXPECT_EQ(monitor::amountInMinorUnits(row.text, conventions, row.factor), row.amount)
        << "\"" << row.text << "\" factor " << int(row.factor);
  }
}

TEST_F(AmountRuleTest, BritishAndPlainAmounts) {
  {
    TestLocale british("en_GB.UTF-8");
    // Under British conventions the pound sign may come before the digits, and after a minus.
    EXPECT_EQ(read("£1,234.56"), 123456);
    EXPECT_EQ(read("-£12.50"), -1250);
    EXPECT_EQ(read("1.234,56"), kRefused);
    EXPECT_EQ(read("12,5"), kRefused);
  }
  {
    TestLocale plain("C");
    const monitor::MonetaryConventions conventions = monitor::monetaryConventions();
    EXPECT_EQ(conventions.decimalSeparator, ".");
    EXPECT_EQ(conventions.thousandsSeparator, "");
    EXPECT_EQ(read("1234.56"), 123456);
    // The C locale has no thousands separator, so any comma makes the text unreadable.
    EXPECT_EQ(read("1,234.56"), kRefused);
  }
  {
    TestLocale ungrouped("xx_XX.UTF-8");
    const monitor::MonetaryConventions conventions = monitor::monetaryConventions();
    EXPECT_EQ(conventions.decimalSeparator, ",");
    EXPECT_EQ(conventions.thousandsSeparator, "") << "a locale that groups no thousands has no separator";
    EXPECT_EQ(read("1234,56 €"), 123456);
    EXPECT_EQ(read("1.234,56"), kRefused);
  }
}

TEST_F(AmountRuleTest, EveryAmountShownIsReadBackToTheSameMinorUnits) {
  const std::int32_t amounts[] = {0, 1, 99, 1250, -1250, 123456, 100000000, 2147483647};
  for (const char* locale : {"es_ES.UTF-8", "en_GB.UTF-8", "xx_XX.UTF-8", "C"}) {
    TestLocale user(locale);
    for (std::uint8_t factor : {100, 10, 1}) {
      machine.machine().factor = factor;
      for (std::int32_t amount : amounts) {
        // With factor 1 the amount is cut to whole units first, so 1250 becomes 12 and 99 becomes
        // 0. Only whole units are expected to round-trip.
        const std::int32_t whole = factor == 1 ? amount / 100 : amount;
        const std::string shown = GlobalVars::FormatoImporte(whole);
        EXPECT_EQ(read(shown.c_str(), factor), whole) << locale << " factor " << int(factor) << ": " << shown;
      }
    }
  }
}

TEST_F(AmountRuleTest, ATypedThousandsSeparatorBecomesTheDecimalSeparator) {
  {
    TestLocale spanish("es_ES.UTF-8");
    const monitor::MonetaryConventions conventions = monitor::monetaryConventions();
    // Spain groups with a point, so a typed point comes in as the decimal comma; the comma itself
    // and digits pass as typed.
    EXPECT_EQ(monitor::typedIntoAmount(".", conventions), ",");
    EXPECT_EQ(monitor::typedIntoAmount(",", conventions), ",");
    EXPECT_EQ(monitor::typedIntoAmount("7", conventions), "7");
  }
  {
    TestLocale british("en_GB.UTF-8");
    EXPECT_EQ(monitor::typedIntoAmount(",", monitor::monetaryConventions()), ".");
  }
  {
    TestLocale ungrouped("xx_XX.UTF-8");
    // This locale groups no thousands, so a point is not mapped and passes as typed.
    EXPECT_EQ(monitor::typedIntoAmount(".", monitor::monetaryConventions()), ".");
  }
}
