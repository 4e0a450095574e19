/*
 * Checks that GlobalVars::FormatoImporte turns an integer amount and the machine's factor into
 * currency text in the user's locale, and that importeEnUnidades divides by that factor and holds
 * four decimals. It also checks that a machine without a usable factor divides by 100. Monetary
 * conventions are read once and kept until rereadMonetaryConventions is called, while an
 * AmountFormat keeps the conventions it was built with.
 */
#include "monitor/foundation/Amounts.h"

#include <cstdlib>

#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/foundation/TestLocale.h"

// glibc's newlocale loses its copy of LOCPATH's search list on every call while LOCPATH is
// set, which only these tests do.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

class AmountsTest : public FoundationTest {};

}  // namespace

TEST_F(AmountsTest, AmountsShowInTheUsersCurrencyFormat) {
  struct Case {
    std::int64_t amount;
    std::uint8_t factor;
    const char* spanish;
    const char* british;
  };
  // The shown value is amount divided by factor: 100 / 3 is 33.3333, shown as 33,33; 123456789 /
  // 200 is 617283.945, which the expected text rounds up to ,95.
  const Case cases[] = {
      {0, 100, "0,00 €", "£0.00"},
      {123456, 100, "1.234,56 €", "£1,234.56"},
      {-1250, 100, "-12,50 €", "-£12.50"},
      {1234, 1, "1.234,00 €", "£1,234.00"},
      {1234, 0, "12,34 €", "£12.34"},        // a factor of 0 counts as 100
      {12345, 7, "1.763,57 €", "£1,763.57"},  // 1763.5714 rounds to the currency's decimals
      {100, 3, "33,33 €", "£33.33"},
      {123456789, 200, "617.283,95 €", "£617,283.95"},
  };
  for (const Case& row : cases) {
    // The factor is set once per row, so both locales format the same value.
    machine.machine().factor = row.factor;
    {
      // Each TestLocale lives only for its block, so the Spanish and British checks run one after
      // the other.
      TestLocale spanish("es_ES.UTF-8");
      EXPECT_EQ(GlobalVars::FormatoImporte(row.amount), row.spanish) << row.amount << "/" << int(row.factor);
    }
    {
      TestLocale british("en_GB.UTF-8");
      EXPECT_EQ(GlobalVars::FormatoImporte(row.amount), row.british) << row.amount << "/" << int(row.factor);
    }
  }
}

TEST_F(AmountsTest, TheAmountIsHeldToFourDecimalsBeforeFormatting) {
  // Every result is cut to four decimals: 1 / 3 gives 0.3333, and -2 / 3 gives -0.6667, rounding
  // away from zero.
  EXPECT_DOUBLE_EQ(GlobalVars::importeEnUnidades(12345, 200), 61.725);
  EXPECT_DOUBLE_EQ(GlobalVars::importeEnUnidades(12345, 7), 1763.5714);
  EXPECT_DOUBLE_EQ(GlobalVars::importeEnUnidades(1, 3), 0.3333);
  EXPECT_DOUBLE_EQ(GlobalVars::importeEnUnidades(-2, 3), -0.6667);
  EXPECT_DOUBLE_EQ(GlobalVars::importeEnUnidades(5, 0), 0.05);
}

TEST_F(AmountsTest, AMachineWithoutAFactorCountsAsCents) {
  TestLocale spanish("es_ES.UTF-8");
  // With factorError set, the stored factor is not used and 1999 is read as cents.
  machine.machine().factorError = 1;
  EXPECT_EQ(GlobalVars::FormatoImporte(1999), "19,99 €");
  // With no machine object factory installed, there is no machine, and the result is still cents.
  installMachineObjectFactory({});
  EXPECT_EQ(GlobalVars::FormatoImporte(1999), "19,99 €");
}

TEST_F(AmountsTest, TheUsersConventionsAreKeptUntilARereadIsAsked) {
  TestLocale spanish("es_ES.UTF-8");
  // Built while es_ES is in effect, so it keeps the Spanish conventions.
  const GlobalVars::AmountFormat madeInSpain;
  EXPECT_EQ(GlobalVars::FormatoImporte(1999), "19,99 €");
  // Changing the environment alone does not change the conventions already read.
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(GlobalVars::FormatoImporte(1999), "19,99 €") << "kept";
  GlobalVars::rereadMonetaryConventions();
  EXPECT_EQ(GlobalVars::FormatoImporte(1999), "£19.99");
  EXPECT_EQ(madeInSpain(1999), "19,99 €") << "a format keeps what it was made with";
}
