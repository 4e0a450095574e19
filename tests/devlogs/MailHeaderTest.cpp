/*
 * Checks the mail header helpers. The tests cover which strings count as one plain address, how a
 * moment is written as a Date header in the local zone, the form of a new Message-ID, and how text
 * beyond ASCII becomes encoded words.
 */
#include "suite/devlogs/MailHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TimeZone.h"

TEST(MailHeader, ASingleAddressIsOneBareAsciiAddress) {
  struct Row {
    std::string text;
    bool single;
  };
  // Accepted: dots, plus, underscore, apostrophe, hyphenated labels, a bare host and a
  // 64-character local part. Rejected: a missing side, leading, trailing or doubled dots, a hyphen
  // at a label's edge, spaces, lists, display names, quotes, non-ASCII bytes, line breaks, a
  // 65-character local part and a 64-character domain label.
  const std::vector<Row> rows = {
      {"tecnico@example.com", true},
      {"a.b+c_d@sub.example-x.es", true},
      {"o'brien@example.ie", true},
      {"staff-a@morvantile.invalid", true},
      {"root@localhost", true},
      {std::string(64, 'l') + "@example.com", true},
      {"", false},
      {"@", false},
      {"tecnico@", false},
      {"@example.com", false},
      {"tecnico.example.com", false},
      {"a@b@example.com", false},
      {".a@example.com", false},
      {"a..b@example.com", false},
      {"a.@example.com", false},
      {"a@example..com", false},
      {"a@-example.com", false},
      {"a@example-.com", false},
      {"a@example.com.", false},
      {"a b@example.com", false},
      {"a@example.com, b@example.com", false},
      {"Soporte <a@example.com>", false},
      {"\"quoted\"@example.com", false},
      {"t\xC3\xA9" "cnico@example.com", false},
      {"soporte\xC2\x85@example.com", false},
      {"a@example.com\r\nBcc: x@example.com", false},
      {"a@example.com\n", false},
      {std::string(65, 'l') + "@example.com", false},
      {"a@" + std::string(64, 'd') + ".com", false},
  };
  // The row's text is printed on failure so the failing case is named.
  for (const Row& row : rows) EXPECT_EQ(IsSingleAddress(row.text), row.single) << row.text;
}

// 2024-03-07 09:00:00 UTC in zones east and west of Greenwich, one of them half an hour off.
TEST(MailHeader, ADateIsLocalTimeWithItsOffsetInEnglish) {
  const std::time_t moment = 1709802000;
  struct Row {
    const char* zone;
    const char* date;
  };
  // POSIX TZ strings give the offset west of Greenwich. CET-1 is therefore one hour ahead and
  // shows +0100, IST-5:30 shows +0530 and NST3:30 shows -0330.
  const std::vector<Row> rows = {
      {"UTC0", "Thu, 07 Mar 2024 09:00:00 +0000"},
      {"CET-1", "Thu, 07 Mar 2024 10:00:00 +0100"},
      {"EST5", "Thu, 07 Mar 2024 04:00:00 -0500"},
      {"IST-5:30", "Thu, 07 Mar 2024 14:30:00 +0530"},
      {"NST3:30", "Thu, 07 Mar 2024 05:30:00 -0330"},
  };
  for (const Row& row : rows) {
    // The zone stays set while HeaderDate runs, so the result shows that call reading the current
    // local zone.
    TimeZone zone(row.zone);
    EXPECT_EQ(HeaderDate(moment), row.date) << row.zone;
  }
}

TEST(MailHeader, AMessageIdIsRandomAtTheSendersDomain) {
  const std::string first = NewMessageId("logs@morvantile.test");
  const std::string second = NewMessageId("logs@morvantile.test");
  // The id is 32 lowercase hex digits at the domain of the sender's address; the dot is escaped in
  // the pattern.
  const std::regex form("<[0-9a-f]{32}@morvantile\\.test>");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  // Two calls with the same address differ, so the address alone does not determine the id.
  EXPECT_NE(first, second);
}

// Each word holds whole characters: "a" and twenty euro signs (three bytes each) cannot be cut
// at thirty bytes.
TEST(MailHeader, ATextBeyondAsciiBecomesEncodedWordsOfWholeCharacters) {
  // Plain ASCII passes through unchanged.
  EXPECT_EQ(HeaderText("LOGS Orbanex - PLEK A1234"), "LOGS Orbanex - PLEK A1234");
  // A single two-byte character becomes one base64 UTF-8 word.
  EXPECT_EQ(HeaderText("\xC3\xB1"), "=?UTF-8?B?w7E=?=");
  std::string euros = "a";
  for (int i = 0; i < 20; ++i) euros += "\xE2\x82\xAC";
  const std::string words = HeaderText(euros);
  EXPECT_EQ(words, "=?UTF-8?B?YeKCrOKCrOKCrOKCrOKCrOKCrOKCrOKCrOKCrA==?=\r\n"
                   " =?UTF-8?B?4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs?=\r\n"
                   " =?UTF-8?B?4oKs?=");
  // Each folded line is measured as if it followed "Subject: " and must stay within 76 characters.
  // start skips each CR LF, and the last line ends at the string's end because find returns npos
  // there.
  for (std::size_t start = 0, end = 0; start < words.size(); start = end + 2) {
    end = std::min(words.find("\r\n", start), words.size());
    EXPECT_LE(std::string("Subject: ").size() + end - start, 76u);
  }
}
