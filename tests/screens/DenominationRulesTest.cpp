/*
 * Tests the denomination rules as plain functions, plus the currency factor read through the
 * controller fixture. shownDenomination divides a stored minor-unit amount by the factor;
 * storedAmount multiplies a typed whole amount by it and gives nullopt when the product leaves 32
 * bits. Both treat a factor of 0 as 100, read leading digits after blanks, and give 0 for text
 * with no digits or a minus sign. The field filters, the repeated-denomination check and the
 * failure message are tested separately.
 */
#include "suite/screens/DenominationRules.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "tests/links/controller/ControllerFixture.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

TEST(DenominationRules, StoredDenominationsShowInWholeUnits) {
  struct Row {
    const char* stored;
    std::uint32_t factor;
    const char* shown;
  };
  // Worked rows: 1050 / 100 gives 10 and 50 / 100 gives 0, the remainder dropped; "12a" with
  // factor 1 keeps only its leading 12.
  const Row rows[] = {
      {"500", 100, "5"},   {"1000", 100, "10"}, {"50", 100, "0"},        {"1050", 100, "10"},
      {"500", 0, "5"},     {"500", 1, "500"},   {"", 100, "0"},          {"abc", 100, "0"},
      {" 700", 100, "7"},  {"-500", 100, "0"},  {"12a", 1, "12"},        {"4294967295", 1, "4294967295"},
      {"99999999999", 100, "999999999"},
  };
  for (const Row& row : rows) EXPECT_EQ(shownDenomination(row.stored, row.factor), row.shown) << row.stored << '/' << row.factor;
}

TEST(DenominationRules, TypedDenominationsAreStoredInMinorUnitsWithin32Bits) {
  struct Row {
    const char* typed;
    std::uint32_t factor;
    std::optional<std::uint32_t> stored;
  };
  // 42949672 × 100 = 4294967200 fits in 32 bits, 42949673 × 100 = 4294967300 exceeds 4294967295
  // and gives nullopt; 65535 × 65535 = 4294836225 still fits. A leading blank and plus sign are
  // accepted, a minus gives 0.
  const Row rows[] = {
      {"5", 100, 500u},           {"10", 100, 1000u},           {"5", 0, 500u},
      {"5", 1, 5u},               {"12a", 100, 1200u},          {"-5", 100, 0u},
      {"", 100, 0u},              {"abc", 100, 0u},             {" +7", 100, 700u},
      {"999999", 65535, std::nullopt},                          {"65535", 65535, 4294836225u},
      {"42949672", 100, 4294967200u}, {"42949673", 100, std::nullopt}, {"99999999999999999999", 1, std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(storedAmount(row.typed, row.factor), row.stored) << row.typed << '*' << row.factor;
}

// The filters drop other characters and keep the order; currency letters are cut to three and only
// ASCII letters are kept, so non-ASCII bytes go.
TEST(DenominationRules, FieldFilters) {
  EXPECT_EQ(keptDigits("1a2"), "12");
  EXPECT_EQ(keptDigits("a"), "");
  EXPECT_EQ(keptDigits("007"), "007");
  EXPECT_EQ(keptCurrencyLetters("e1u"), "eu");
  EXPECT_EQ(keptCurrencyLetters("EURO"), "EUR");
  EXPECT_EQ(keptCurrencyLetters("\xE2\x82\xACuR1x"), "uRx") << "only ASCII letters";
  EXPECT_EQ(keptCurrencyLetters(""), "");
  EXPECT_EQ(upperCased("eUr"), "EUR");
}

TEST(DenominationRules, ASlotsDenominationsAreComparedWithTheLaterSlotsAsTexts) {
  struct Row {
    SlotDenominationTexts texts;
    int slot;
    bool repeats;
  };
  // Each row holds four slots of two texts, and slots are numbered from 1. A slot repeats when one
  // of its texts equals a text of a later slot, compared as text: "05" and "5" differ, equal texts
  // inside one slot do not count, earlier slots are not looked at, and neither the last slot nor
  // slot 0 repeats.
  const Row rows[] = {
      {{{{"5", "10"}, {"20", "50"}, {"0", "0"}, {"0", "0"}}}, 1, false},
      {{{{"5", "10"}, {"20", "50"}, {"0", "10"}, {"0", "0"}}}, 1, true},
      {{{{"5", "10"}, {"20", "50"}, {"0", "0"}, {"50", "0"}}}, 2, true},
      {{{{"05", "10"}, {"5", "50"}, {"0", "0"}, {"0", "0"}}}, 1, false},
      {{{{"5", "5"}, {"20", "50"}, {"0", "0"}, {"0", "0"}}}, 1, false},
      {{{{"5", "10"}, {"5", "50"}, {"0", "0"}, {"0", "0"}}}, 2, false},
      {{{{"5", "10"}, {"20", "50"}, {"7", "8"}, {"7", "8"}}}, 4, false},
      {{{{"5", "10"}, {"20", "50"}, {"7", "8"}, {"8", "9"}}}, 3, true},
      {{{{"5", "5"}, {"5", "5"}, {"5", "5"}, {"5", "5"}}}, 0, false},
  };
  for (const Row& row : rows) EXPECT_EQ(repeatsLaterDenomination(row.texts, row.slot), row.repeats) << "slot " << row.slot;
}

TEST(DenominationRules, TheValueMessageNamesTheSlotAndTheDenomination) {
  TestFolders folders;
  const std::string failed = "La configuración del billetero no se ha efectuado con éxito.\n ";
  // The first argument is the slot number and the second picks the ordinal word for the
  // denomination.
  EXPECT_EQ(utf8(denominationValueMessage(2, 1)), failed + "La primera denominación del billetero Nº2 es incorrecta.");
  EXPECT_EQ(utf8(denominationValueMessage(3, 2)), failed + "La segunda denominación del billetero Nº3 es incorrecta.");
  EXPECT_EQ(utf8(denominationValueMessage(1, 4)), failed + "1 es incorrecta.");
}

// Each call starts a new controller whose command 86 reply carries the given factor, connects, and
// syncs "EUR", which must succeed.
class CurrencyFactorTest : public ControllerTest {
 protected:
  /// Syncs "EUR" against a controller that answers command 86 with this factor.
  NoteCurrencyFactor syncedWith(const char* replied) {
    fakes::DoubleMachine machine;
    machine.currencyFactor = replied;
    startController(machine);
    connectLink();
    NoteCurrencyFactor factor;
    EXPECT_TRUE(factor.Sync("EUR"));
    return factor;
  }
};

TEST_F(CurrencyFactorTest, TheReplysFactorCountsWithZeroAs100) {
  // A replied 0 is taken as 100; other values are kept.
  EXPECT_EQ(syncedWith("0").Value(), 100u);
  EXPECT_EQ(syncedWith("1").Value(), 1u);
  EXPECT_EQ(syncedWith("1000").Value(), 1000u);
}

TEST_F(CurrencyFactorTest, WithoutAnAcceptedReplyTheFactorStays) {
  NoteCurrencyFactor factor = syncedWith("1");
  // A refused reply returns false and keeps the factor from before.
  controller->script({.command = 86, .refuse = "Moneda desconocida"});
  EXPECT_FALSE(factor.Sync("XXX"));
  EXPECT_EQ(factor.Value(), 1u);
  machineState.currencyFactor = 7;
  EXPECT_FALSE(factor.Sync("")) << "an empty code sends nothing";
  EXPECT_EQ(factor.Value(), 1u) << "and leaves a factor stored before unused";
  // StartShowing puts the value back at 100.
  factor.StartShowing();
  EXPECT_EQ(factor.Value(), 100u);
  // Only two command 86 frames, so the empty code sent none.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"86|EUR", "86|XXX"}));
}
