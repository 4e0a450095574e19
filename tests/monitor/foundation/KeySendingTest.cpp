/*
 * Checks EnviarTeclas against a table. Each row gives a TextBoxEdit (text, caret, selection start,
 * selection length), the keys typed, and the box expected afterwards. A typed key replaces the
 * selection or goes in at the caret. Backspace deletes the selection or the character before the
 * caret. Positions count characters, and positions past the end are clamped. A second test checks
 * that any other key notation returns no result.
 */
#include "monitor/foundation/KeySending.h"

#include <gtest/gtest.h>

using GlobalVars::EnviarTeclas;
using GlobalVars::TextBoxEdit;

TEST(KeySendingTest, KeysTypeIntoTheBoxAtItsCaretOrOverItsSelection) {
  struct Case {
    const char* name;
    TextBoxEdit before;
    std::string keys;
    TextBoxEdit after;
  };
  // In "over a selection", start 1 and length 3 remove "234" from "12345" and insert 9, giving
  // "195" with the caret at 2. In "selection past the end", length 9 is cut at the text's end,
  // leaving "1" + "3".
  const Case cases[] = {
      {"digit at the end", {"12", 2, 0, 0}, "3", {"123", 3, 3, 0}},
      {"digit in the middle", {"13", 1, 0, 0}, "2", {"123", 2, 2, 0}},
      {"separator", {"12", 2, 0, 0}, ",", {"12,", 3, 3, 0}},
      {"over a selection", {"12345", 5, 1, 3}, "9", {"195", 2, 2, 0}},
      {"over everything", {"12,50", 0, 0, 5}, "7", {"7", 1, 1, 0}},
      {"backspace", {"123", 3, 0, 0}, "\b", {"12", 2, 2, 0}},
      {"backspace in the middle", {"123", 1, 0, 0}, "\b", {"23", 0, 0, 0}},
      {"backspace at the start", {"123", 0, 0, 0}, "\b", {"123", 0, 0, 0}},
      {"backspace deletes the selection only", {"12345", 5, 1, 2}, "\b", {"145", 1, 1, 0}},
      {"several keys", {"", 0, 0, 0}, "10\b5", {"15", 2, 2, 0}},
      {"characters, not bytes", {"1€5", 2, 0, 0}, "\b", {"15", 1, 1, 0}},
      {"caret past the end", {"12", 9, 0, 0}, "3", {"123", 3, 3, 0}},
      {"selection past the end", {"12", 0, 1, 9}, "3", {"13", 2, 2, 0}},
  };
  // ASSERT stops at the first refused row, so *after is read only when a result exists.
  for (const Case& row : cases) {
    const std::optional<TextBoxEdit> after = EnviarTeclas(row.keys, row.before);
    ASSERT_TRUE(after) << row.name;
    EXPECT_EQ(*after, row.after) << row.name << ": \"" << after->text << "\" caret " << after->caret;
  }
}

TEST(KeySendingTest, AnyOtherKeyNotationIsRefused) {
  const TextBoxEdit box{"12", 2, 0, 0};
  // Braces, the +, ^ and % modifiers, ~, parentheses, brackets, and control characters other than
  // backspace all yield an empty optional.
  for (const char* keys : {"{TAB}", "{BS}", "+a", "^c", "%f", "~", "(1)", "[", "\t", "\r", "\x1B"}) {
    EXPECT_FALSE(EnviarTeclas(keys, box)) << keys;
  }
}
