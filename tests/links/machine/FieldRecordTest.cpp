/*
 * Tests FieldRecord, which splits one text at a separator into numbered fields and reads them as
 * text or as numbers. Texts of 256 characters or more, or splitting past 63 fields, hit fixed
 * limits that the tests pin down. Fields past the end read as empty or zero, and numbers are
 * parsed the way the C library's atoi/strtol and strtoul family parses them. Copies own their
 * text, and SplitString first converts a toolkit string to Windows-1252 bytes.
 */
#include "suite/links/machine/FieldRecord.h"

#include <gtest/gtest.h>

TEST(FieldRecord, SplitsAtEverySeparator) {
  struct Row {
    std::string text;
    char separator;
    std::vector<std::string> fields;
  };
  const std::vector<Row> rows = {
      {"a|b|c", '|', {"a", "b", "c"}},
      {"a||", '|', {"a", "", ""}},
      {"", '|', {""}},
      {"|", '|', {"", ""}},
      {"2.109.3", '.', {"2", "109", "3"}},
      {"no separator", '|', {"no separator"}},
  };
  for (const Row& row : rows) {
    const FieldRecord record = FieldRecord::Of(row.text, row.separator);
    ASSERT_EQ(record.count(), row.fields.size()) << row.text;
    for (std::size_t i = 0; i < row.fields.size(); ++i) EXPECT_EQ(record.field(i), row.fields[i]) << row.text;
    // Asking for the field one past the last one gives an empty string, not an error.
    EXPECT_EQ(record.field(row.fields.size()), "") << "an absent field reads empty";
  }
}

TEST(FieldRecord, Splits255CharactersButNot256) {
  // 254 characters plus the separator make 255 and split into two fields; one more character makes
  // 256, and the result has no fields.
  EXPECT_EQ(FieldRecord::Of(std::string(254, 'x') + "|", '|').count(), 2u);
  EXPECT_EQ(FieldRecord::Of(std::string(255, 'x') + "|", '|').count(), 0u);
}

TEST(FieldRecord, TooLongATextLeavesTheRecordAsItWas) {
  FieldRecord record = FieldRecord::Of("82|1|host", '|');
  // 300 characters are over the limit, so Split leaves the earlier three fields in place instead
  // of clearing them.
  record.Split(std::string(300, '|'), '|');
  EXPECT_EQ(record.count(), 3u);
  EXPECT_EQ(record.field(2), "host");
}

TEST(FieldRecord, KeepsTheRestOfTheTextInField62) {
  // With 70 separators, fields 0 to 61 are empty and use 62 of them; field 62 keeps the rest as it
  // is, 8 separators followed by tail.
  const FieldRecord record = FieldRecord::Of(std::string(70, '|') + "tail", '|');
  ASSERT_EQ(record.count(), 63u);
  for (std::size_t i = 0; i < 62; ++i) EXPECT_EQ(record.field(i), "");
  EXPECT_EQ(record.field(62), "||||||||tail");
}

TEST(FieldRecord, StopsAtAZeroByte) {
  // The text is built with an explicit length of 6 so that it holds the zero byte; splitting ends
  // there, giving a and b.
  const FieldRecord record = FieldRecord::Of(std::string("a|b\0|c", 6), '|');
  EXPECT_EQ(record.count(), 2u);
  EXPECT_EQ(record.field(1), "b");
}

TEST(FieldRecord, NumbersAreReadAsTheCLibraryReadsThem) {
  // Field 0 has a leading space and trailing letters, which are skipped and ignored; field 4 is
  // 2^32 and field 6 overflows an int.
  const FieldRecord record = FieldRecord::Of(" 42x|-7|abc||4294967296|-1|99999999999", '|');
  EXPECT_EQ(record.number(0), 42);
  EXPECT_EQ(record.number(1), -7);
  EXPECT_EQ(record.number(2), 0);
  EXPECT_EQ(record.number(3), 0);
  EXPECT_EQ(record.number(9), 0) << "absent";
  EXPECT_EQ(record.number(6), 2147483647) << "saturates";
  EXPECT_EQ(record.unsignedNumber(4), 4294967295u) << "saturates";
  // strtoul reads -1 as the negation of 1, which wraps to the largest unsigned long and is then
  // capped at 4294967295.
  EXPECT_EQ(record.unsignedNumber(5), 4294967295u) << "negated, as strtoul does";
  EXPECT_EQ(record.unsignedNumber(0), 42u);
}

TEST(FieldRecord, CopiesKeepTheirOwnText) {
  FieldRecord original = FieldRecord::Of("a|b", '|');
  // The copy is taken before the original is split again, so it must still hold the old fields
  // afterwards.
  const FieldRecord copy = original;
  original.Split("x|y|z", '|');
  EXPECT_EQ(copy.count(), 2u);
  EXPECT_EQ(copy.field(1), "b");
}

TEST(FieldRecord, SplitStringReadsTheToolkitStringAsWindows1252) {
  // The middle field is one multi-byte UTF-8 character, which must become the single byte 0x80.
  const FieldRecord record = FieldRecord::SplitString(wxString::FromUTF8("10.\xE2\x82\xAC.3"), '.');
  ASSERT_EQ(record.count(), 3u);
  EXPECT_EQ(record.field(1), "\x80");
}
