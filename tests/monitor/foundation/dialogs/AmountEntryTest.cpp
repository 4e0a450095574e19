#include "monitor/foundation/dialogs/AmountEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GlobalVars::TextBoxEdit;
using monitor::AmountEntry;

const monitor::MonetaryConventions kPlain{".", "", ""};
const monitor::MonetaryConventions kSpanish{",", ".", "€"};

constexpr std::string_view kBack = AmountEntry::kBackspace;
constexpr std::string_view kDelete = AmountEntry::kDelete;

// The field as a click or a tap leaves it: the caret at `caret`, nothing selected.
TextBoxEdit caretAt(std::string text, std::size_t caret) { return {std::move(text), caret, caret, 0}; }

TextBoxEdit selected(std::string text, std::size_t from, std::size_t length) {
  return {std::move(text), from + length, from, length};
}

struct Case {
  const char* what;
  monitor::MonetaryConventions conventions;
  TextBoxEdit opened;  // the starting amount, where the person left the caret or the selection
  std::vector<std::string_view> keys;
  TextBoxEdit shown;
};

}  // namespace

// However the field was reached (a click before the text, after it, a double click on a word, the
// whole selected by the focus), the first key replaces the starting amount; the rest edit at the
// caret. A thousands separator typed is the decimal separator.
TEST(AmountEntryTest, TheFirstKeyReplacesTheStartingAmountAndTheRestEditAtTheCaret) {
  const Case cases[] = {
      {"a tap before the text, 5", kPlain, caretAt("0.00", 0), {"5"}, caretAt("5", 1)},
      {"a tap after it, 5", kPlain, caretAt("0.00", 4), {"5"}, caretAt("5", 1)},
      {"a tap in it, 12.50", kPlain, caretAt("0.00", 2), {"1", "2", ".", "5", "0"}, caretAt("12.50", 5)},
      {"a double click on the decimals", kPlain, selected("0.00", 2, 2), {"7"}, caretAt("7", 1)},
      {"the whole selected by the focus", kPlain, selected("0.00", 0, 4), {"7"}, caretAt("7", 1)},
      {"Spain's starting amount, a point typed", kSpanish, caretAt("0,00 €", 0), {"1", "2", ".", "5"},
       caretAt("12,5", 4)},
      {"Spain's, the separator key", kSpanish, caretAt("12,50 €", 7), {"3", ","}, caretAt("3,", 2)},
      {"Retroceso first empties it", kPlain, caretAt("0.00", 0), {kBack}, caretAt("", 0)},
      {"Delete first empties it", kPlain, caretAt("0.00", 4), {kDelete}, caretAt("", 0)},
      {"then Retroceso takes the last", kPlain, caretAt("0.00", 0), {"1", "2", kBack, "5"}, caretAt("15", 2)},
      {"Retroceso on an empty field", kPlain, caretAt("0.00", 0), {kBack, kBack}, caretAt("", 0)},
      {"Delete at the end takes nothing", kPlain, caretAt("0.00", 0), {"4", kDelete}, caretAt("4", 1)},
  };
  for (const Case& test : cases) {
    AmountEntry entry(test.conventions);
    TextBoxEdit field = test.opened;
    for (std::string_view key : test.keys) field = entry.type(key, field);
    EXPECT_EQ(field, test.shown) << test.what << ": \"" << field.text << "\" caret " << field.caret;
  }
}

// Once edited, the field is the person's: a tap moves the caret, a selection is what a key
// replaces, and only a new starting amount is replaced whole again.
TEST(AmountEntryTest, AfterTheFirstKeyTheCaretAndTheSelectionAreThePersons) {
  AmountEntry entry(kPlain);
  TextBoxEdit field = entry.type("1", caretAt("0.00", 0));
  field = entry.type("2", field);
  field = entry.type("3", caretAt(field.text, 1));
  EXPECT_EQ(field, caretAt("132", 2)) << "a tap between the digits";
  field = entry.type(kDelete, caretAt(field.text, 0));
  EXPECT_EQ(field, caretAt("32", 0));
  field = entry.type("9", selected("32.75", 3, 2));
  EXPECT_EQ(field, caretAt("32.9", 4)) << "the decimals selected";
  entry.start();
  EXPECT_EQ(entry.type("8", caretAt("25.00", 5)), caretAt("8", 1)) << "a new starting amount";
}
