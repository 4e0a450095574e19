/*
 * Tests the rules of a six-field barcode form: the code's length, the ticket code's start and end,
 * the amount's start and end, and its decimals. keyInBarcodeField checks one field on a key and
 * returns where the focus goes next. A refused field is emptied and marked. Accepting some
 * positions zeroes the fields after them. storeBarcode runs those rules field by field and writes
 * the Configuracio settings only when every field passes. barcodeFormOf turns settings back into
 * the form's texts. Every call passes 2 as the machine's number of decimals.
 */
#include "monitor/foundation/dialogs/BarcodeRules.h"

#include "monitor/foundation/Configuracio.h"
#include "tests/monitor/foundation/FoundationFixture.h"

using monitor::BarcodeForm;
using monitor::BarcodeKey;

namespace {

class BarcodeRulesTest : public FoundationTest {
 protected:
  // Sets only the six texts and the ticket-code flag; the refused marks are left as the type gives
  // them.
  BarcodeForm form(std::array<std::string, 6> texts, bool ticketCode = true) {
    BarcodeForm result;
    result.texts = texts;
    result.ticketCode = ticketCode;
    return result;
  }
};

}  // namespace

TEST_F(BarcodeRulesTest, EachFieldsRuleRefusesMovesOrClearsTheFieldsAfterIt) {
  // Each row presses one key in one field and gives the focus, the six texts and the single
  // refused mark expected afterwards.
  struct Case {
    const char* what;
    std::array<std::string, 6> texts;
    bool ticketCode;
    int field;
    BarcodeKey key;
    int focus;                            // where the focus is afterwards
    std::array<std::string, 6> after;     // the texts afterwards
    int refused;                          // the field marked, or -1
  };
  using K = BarcodeKey;
  // Read across the rows: the length lies in 0 to 255, a negative one comes back as "0" and a
  // larger one empties. The ticket start lies in 1 to the length and its end between the start and
  // the length. The amount start lies past the ticket end and within the length. The amount end
  // lies between the amount start and the length. A refused field keeps the focus. Accepting a
  // ticket end with Down zeroes fields 3 to 5 and moves to 3, and "+1" is read as 1.
  const Case cases[] = {
      {"length accepted", {"13", "1", "6", "7", "12", "2"}, true, 0, K::Enter, 1, {"13", "1", "6", "7", "12", "2"}, -1},
      {"length 0 clears the rest", {"0", "1", "6", "7", "12", "2"}, true, 0, K::Down, 1, {"0", "0", "0", "0", "0", "0"}, -1},
      {"negative length", {"-3", "1", "6", "7", "12", "2"}, true, 0, K::Enter, 0, {"0", "1", "6", "7", "12", "2"}, 0},
      {"length over 255", {"256", "1", "6", "7", "12", "2"}, true, 0, K::Enter, 0, {"", "1", "6", "7", "12", "2"}, 0},
      {"up in the first field", {"13", "1", "6", "7", "12", "2"}, true, 0, K::Up, 0, {"13", "1", "6", "7", "12", "2"}, -1},
      {"letters", {"13", "abc", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"an empty field", {"13", "", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"a fraction", {"13", "1.5", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"ticket start 0", {"13", "0", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"ticket start past the length", {"13", "14", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"ticket start clears the rest", {"13", "+1", "6", "7", "12", "2"}, true, 1, K::Enter, 2, {"13", "+1", "0", "0", "0", "0"}, -1},
      {"ticket start, up", {"13", "1", "6", "7", "12", "2"}, true, 1, K::Up, 0, {"13", "1", "0", "0", "0", "0"}, -1},
      {"ticket end before its start", {"13", "3", "2", "7", "12", "2"}, true, 2, K::Enter, 2, {"13", "3", "", "7", "12", "2"}, 2},
      {"ticket end past the length", {"13", "1", "14", "7", "12", "2"}, true, 2, K::Enter, 2, {"13", "1", "", "7", "12", "2"}, 2},
      {"ticket end clears the amount", {"13", "1", "6", "7", "12", "2"}, true, 2, K::Down, 3, {"13", "1", "6", "0", "0", "0"}, -1},
      {"no ticket code: start", {"13", "4", "6", "7", "12", "2"}, false, 1, K::Enter, 2, {"13", "0", "0", "0", "0", "0"}, -1},
      {"no ticket code: end", {"13", "4", "6", "7", "12", "2"}, false, 2, K::Enter, 3, {"13", "4", "0", "0", "0", "0"}, -1},
      {"amount start on the ticket end", {"13", "1", "6", "6", "12", "2"}, true, 3, K::Enter, 3, {"13", "1", "6", "", "12", "2"}, 3},
      {"amount start after the ticket end", {"13", "1", "6", "7", "12", "2"}, true, 3, K::Enter, 4, {"13", "1", "6", "7", "12", "2"}, -1},
      {"amount start past the length", {"13", "1", "6", "14", "12", "2"}, true, 3, K::Enter, 3, {"13", "1", "6", "", "12", "2"}, 3},
      {"amount end before its start", {"13", "1", "6", "7", "6", "2"}, true, 4, K::Enter, 4, {"13", "1", "6", "7", "", "2"}, 4},
      {"amount end past the length", {"13", "1", "6", "7", "14", "2"}, true, 4, K::Enter, 4, {"13", "1", "6", "7", "", "2"}, 4},
      {"amount end clears the decimals, stays", {"13", "1", "6", "7", "12", "2"}, true, 4, K::Down, 4, {"13", "1", "6", "7", "12", "0"}, -1},
      {"amount end, up", {"13", "1", "6", "7", "12", "2"}, true, 4, K::Up, 3, {"13", "1", "6", "7", "12", "0"}, -1},
      {"decimals equal to the machine's", {"13", "1", "6", "7", "12", "2"}, true, 5, K::Enter, 5, {"13", "1", "6", "7", "12", "2"}, -1},
      {"negative decimals", {"13", "1", "6", "7", "12", "-1"}, true, 5, K::Enter, 5, {"13", "1", "6", "7", "12", ""}, 5},
      {"decimals, up", {"13", "1", "6", "7", "12", "0"}, true, 5, K::Up, 4, {"13", "1", "6", "7", "12", "0"}, -1},
      {"negative ticket start", {"13", "-5", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
      {"negative ticket end", {"13", "-5", "-3", "7", "12", "2"}, true, 2, K::Enter, 2, {"13", "-5", "", "7", "12", "2"}, 2},
      {"negative amount start", {"13", "-5", "-3", "-2", "12", "2"}, true, 3, K::Enter, 3, {"13", "-5", "-3", "", "12", "2"}, 3},
      {"negative amount end", {"13", "1", "6", "-9", "-2", "2"}, true, 4, K::Enter, 4, {"13", "1", "6", "-9", "", "2"}, 4},
      {"ticket start over 255", {"13", "256", "6", "7", "12", "2"}, true, 1, K::Enter, 1, {"13", "", "6", "7", "12", "2"}, 1},
  };
  // Without a ticket code, a key in its start or end zeroes that field and every one after it. Up
  // in the first field and Enter in the last keep the focus where it is.
  for (const Case& row : cases) {
    BarcodeForm edited = form(row.texts, row.ticketCode);
    const int focus = monitor::keyInBarcodeField(edited, row.field, row.key, 2);
    EXPECT_EQ(focus, row.focus) << row.what;
    EXPECT_EQ(edited.texts, row.after) << row.what;
    // Each field is checked, so a row also fails if a field other than the expected one is marked.
    for (int i = 0; i < monitor::kBarcodeFields; ++i) {
      EXPECT_EQ(edited.refused[static_cast<std::size_t>(i)], i == row.refused) << row.what << ", field " << i;
    }
  }
}

TEST_F(BarcodeRulesTest, DecimalsBeyondTheMachinesAreToldAndRefused) {
  // The message is expected before the key; decimals of 3 exceed the machine's 2, so the person is
  // told and the field is emptied.
  messages.expect("", "El numero de decimales tiene que ser inferior a 2");
  BarcodeForm edited = form({"13", "1", "6", "7", "12", "3"});
  EXPECT_EQ(monitor::keyInBarcodeField(edited, 5, BarcodeKey::Enter, 2), 5);
  EXPECT_EQ(edited.texts[5], "");
  EXPECT_TRUE(edited.refused[5]);
  EXPECT_EQ(messages.shown().at(0).style, 0);
}

TEST_F(BarcodeRulesTest, AnAcceptedFieldLosesItsMark) {
  BarcodeForm edited = form({"13", "", "6", "7", "12", "2"});
  // The empty ticket start is refused and marked first; then the corrected "1" is accepted, the
  // mark is cleared and the focus moves to 2.
  monitor::keyInBarcodeField(edited, 1, BarcodeKey::Enter, 2);
  ASSERT_TRUE(edited.refused[1]);
  edited.texts[1] = "1";
  EXPECT_EQ(monitor::keyInBarcodeField(edited, 1, BarcodeKey::Enter, 2), 2);
  EXPECT_FALSE(edited.refused[1]);
}

TEST_F(BarcodeRulesTest, TheStoreRunsTheRulesOverEveryFieldAndStoresOnlyWhenAllPass) {
  Configuracio settings;
  BarcodeForm edited = form({"13", "1", "6", "7", "12", "2"});
  // A return of -1 means every field passed; each text is then stored as its number.
  EXPECT_EQ(monitor::storeBarcode(edited, settings, 2), -1);
  EXPECT_EQ(settings.EAN, 13);
  EXPECT_EQ(settings.CodTicketIni, 1);
  EXPECT_EQ(settings.CodTicketFin, 6);
  EXPECT_EQ(settings.CodImporteIni, 7);
  EXPECT_EQ(settings.CodImporteFin, 12);
  EXPECT_EQ(settings.NumDecimals, 2);
  EXPECT_EQ(edited.texts, (std::array<std::string, 6>{"13", "1", "6", "7", "12", "2"})) << "nothing is cleared";

  Configuracio untouched;
  BarcodeForm refused = form({"13", "1", "6", "6", "300", "x"});
  // Field 3 holds 6, which is not past the ticket end 6, so it is refused and returned. The amount
  // end of 300 and the decimals "x" are never checked, and nothing is written.
  EXPECT_EQ(monitor::storeBarcode(refused, untouched, 2), 3) << "the first refused field";
  EXPECT_TRUE(refused.refused[3]);
  EXPECT_EQ(refused.texts[3], "");
  EXPECT_FALSE(refused.refused[4]) << "later fields are not checked";
  EXPECT_EQ(untouched.EAN, 0);

  BarcodeForm badLength = form({"abc", "1", "6", "7", "12", "2"});
  // A length that is not a number empties at field 0, while a negative one comes back as "0", as
  // with the key rules; neither stores anything.
  EXPECT_EQ(monitor::storeBarcode(badLength, untouched, 2), 0);
  EXPECT_EQ(badLength.texts[0], "");
  BarcodeForm negative = form({"-1", "1", "6", "7", "12", "2"});
  EXPECT_EQ(monitor::storeBarcode(negative, untouched, 2), 0);
  EXPECT_EQ(negative.texts[0], "0");
  EXPECT_EQ(untouched.EAN, 0);
}

TEST_F(BarcodeRulesTest, NegativePositionsAreRefusedByTheStoreNotWrappedIntoBytes) {
  Configuracio settings;
  BarcodeForm edited = form({"13", "-5", "-3", "-2", "-1", "0"});
  // Positions of -5 are refused at field 1, so nothing reaches the settings.
  EXPECT_EQ(monitor::storeBarcode(edited, settings, 2), 1);
  EXPECT_TRUE(edited.refused[1]);
  EXPECT_EQ(edited.texts[1], "");
  EXPECT_EQ(settings.EAN, 0) << "nothing is stored";
  EXPECT_EQ(settings.CodTicketIni, 0);
}

TEST_F(BarcodeRulesTest, ALengthOfZeroStoresZerosEverywhere) {
  Configuracio settings;
  settings.EAN = 13;
  settings.CodImporteFin = 12;
  // A length of 0 zeroes every text before the later fields are judged, so "x", "" and "-4" pass
  // as zeros and overwrite the stored 13 and 12.
  BarcodeForm edited = form({"0", "9", "x", "", "-4", "7"});
  EXPECT_EQ(monitor::storeBarcode(edited, settings, 2), -1);
  EXPECT_EQ(edited.texts, (std::array<std::string, 6>{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(settings.EAN, 0);
  EXPECT_EQ(settings.CodImporteFin, 0);
  EXPECT_EQ(settings.NumDecimals, 0);
}

TEST_F(BarcodeRulesTest, WithoutATicketCodeItsPositionsAreStoredAsZero) {
  Configuracio settings;
  // Without a ticket code, "4" and "9" are not stored, and the amount start of 1 is accepted
  // though it is not past 9.
  BarcodeForm edited = form({"13", "4", "9", "1", "12", "2"}, false);
  EXPECT_EQ(monitor::storeBarcode(edited, settings, 2), -1);
  EXPECT_EQ(settings.CodTicketIni, 0);
  EXPECT_EQ(settings.CodTicketFin, 0);
  EXPECT_EQ(settings.CodImporteIni, 1);
  EXPECT_EQ(settings.CodImporteFin, 12);
}

TEST_F(BarcodeRulesTest, TheFormShowsTheSettings) {
  Configuracio settings;
  settings.EAN = 13;
  settings.IndicaCodigoTicket = true;
  settings.CodTicketIni = 1;
  settings.NumDecimals = 2;
  // Settings left at their defaults show as "0"; the decimals show as "2".
  const BarcodeForm shown = monitor::barcodeFormOf(settings);
  EXPECT_EQ(shown.texts, (std::array<std::string, 6>{"13", "1", "0", "0", "0", "2"}));
  EXPECT_TRUE(shown.ticketCode);
}
